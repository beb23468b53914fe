#pragma once
// Texts from a device or a file on a terminal: control characters are shown escaped
// (ESC as \x1b), so that a tag cannot retitle the terminal, move the cursor or clear it.

#include <QString>

namespace zelt::cli {

// Every control character (C0, DEL, C1) as \xNN.
QString escapeControls(const QString &text);
// The same, but line breaks stay: for whole lines of output and messages.
QString escapeControlsKeepLines(const QString &text);

} // namespace zelt::cli
