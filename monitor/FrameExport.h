#pragma once
// Saving the monitor's rows: as plain text (one line a frame, with its bytes) or as CSV
// (UTF-8 with a byte order mark). Written atomically: a failed save leaves no half file.

#include <QString>

namespace zelt::monitor {

class FrameTableModel;

// The rows the model shows now, in order. False with the reason in *error.
bool SaveFramesText(const FrameTableModel &model, const QString &path, QString *error);
bool SaveFramesCsv(const FrameTableModel &model, const QString &path, QString *error);

} // namespace zelt::monitor
