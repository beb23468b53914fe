#pragma once
// The printed sheet of a configuration for acceptance records: A4 landscape, the device
// number, the date, the module types, a table per module (two modules a page at most) and a
// line for a signature. Paints on any paged device: a PDF file (QPdfWriter) or a printer.

#include <QDateTime>
#include <QString>

class QPagedPaintDevice;

namespace zelt::db {
class TProgZELTClass;
}

namespace zelt::configtools {

inline constexpr int ModulesPerPage = 2;

struct SheetInfo {
    int device = 1;       // 1..31
    QString source;       // where the configuration comes from (a file name, "устройство 3")
    QDateTime date = QDateTime::currentDateTime();
};

// Number of pages the sheet takes: one per two present modules, at least one.
int sheetPageCount(const db::TProgZELTClass &zelt);

// Sets A4 landscape on the device and paints every page. False when painting cannot begin
// (the device refused, e.g. a PDF file that cannot be written).
bool paintSheet(QPagedPaintDevice &device, const db::TProgZELTClass &zelt, const SheetInfo &info);

// The sheet as a PDF file; the reason of a failure in *why.
bool writeSheetPdf(const QString &path, const db::TProgZELTClass &zelt, const SheetInfo &info, QString *why);

} // namespace zelt::configtools
