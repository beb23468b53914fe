/*
 * Draws a configuration onto paged A4 landscape output and saves it as a PDF. paintSheet maps a
 * fixed logical page onto the device. For each page it draws the header, then the tables of up to
 * ModulesPerPage present modules in slot order, then the signature footer. paintModule returns the
 * next free y, so tables stack downward. Cell texts come from fieldText through localNumber, and
 * writeSheetPdf runs paintSheet on a QPdfWriter over a QSaveFile.
 */
#include "ConfigSheet.h"
#include <QLocale>
#include <QCoreApplication>

#include "ConfigFields.h"
#include "Progzeltclass.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <vector>

namespace zelt::configtools {

namespace {

// Logical coordinates: tenths of a millimetre of the printable area (A4 landscape less
// 10 mm margins).
constexpr int PageW = 2770;
constexpr int PageH = 1900;
// A read module's table takes 80 + HeadH + InputsPerModule × RowH units, and paintSheet adds a
// 60-unit gap after it.
constexpr int RowH = 62;
constexpr int HeadH = 90;

// Slots with type code 0 are empty and get no table; the rest keep slot order.
std::vector<int> presentModules(const db::TProgZELTClass &zelt)
{
    std::vector<int> list;
    for (int m = 0; m < db::ModuleCount; ++m)
        if (zelt.GetTipModul(m) != 0)
            list.push_back(m);
    return list;
}

QFont sheetFont(int pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// The columns of a module's table: the input number, then the fields that apply to its type.
std::vector<int> columnsFor(int type)
{
    // 3 and 2 are the codes that moduleTypeName names FENO and LUMA. FENO and LUMA keep 9 of the
    // 12 fields and KORA and PIRA keep 10, which are exactly the fields fieldText does not leave
    // empty.
    std::vector<int> fields;
    for (int f = 0; f < FieldCount; ++f) {
        const Field field = Field(f);
        const bool feno = type == 3;
        if (feno && (field == Field::Signal || field == Field::Scale || field == Field::DeadZone))
            continue;
        if (!feno && (field == Field::Sensor || field == Field::Range))
            continue;
        if (type == 2 && field == Field::Signal)
            continue;
        fields.push_back(f);
    }
    return fields;
}

int paintModule(QPainter &p, const db::TProgZELTClass &zelt, int m, int top)
{
    const int type = zelt.GetTipModul(m);
    p.setFont(sheetFont(44, true));
    p.drawText(QRect(0, top, PageW, 70), Qt::AlignLeft | Qt::AlignVCenter,
               QCoreApplication::translate("configtools", "Модуль %1 — %2").arg(m + 1).arg(moduleTypeName(type)));
    top += 80;
    // A present module whose block was not read gets a one-row note instead of a table.
    if (zelt.GetBlokNMod(m) != m + 1) {
        p.setFont(sheetFont(38));
        p.drawText(QRect(0, top, PageW, RowH), Qt::AlignLeft | Qt::AlignVCenter,
                   QCoreApplication::translate("configtools", "блок параметров не загружен"));
        return top + RowH;
    }
    const std::vector<int> fields = columnsFor(type);
    const int numberW = 120;
    // The columns share what the input-number column leaves: ten fields give (2770 − 120) / 10 =
    // 265 units and nine give 294; the remainder is left blank at the right edge.
    const int colW = (PageW - numberW) / int(fields.size());
    const auto cell = [&](int col, int y, int h, const QString &text, bool head) {
        // col −1 addresses the input-number column.
        const QRect r = col < 0 ? QRect(0, y, numberW, h) : QRect(numberW + col * colW, y, colW, h);
        if (head)
            p.fillRect(r, QColor(230, 230, 230));
        p.drawRect(r);
        if (head) {
            p.drawText(r.adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap, text);
            return;
        }
        // A long value (an input signal, a tag of 8 wide letters) gets a smaller font, never a
        // second line that the row cannot hold.
        const QFont normal = p.font();
        QFont f = normal;
        // Steps down 2 pixels at a time until the text fits inside the cell's 8-unit side padding,
        // stopping at 22; from 38 that is at most 8 steps.
        while (f.pixelSize() > 22 && QFontMetrics(f, p.device()).horizontalAdvance(text) > r.width() - 16)
            f.setPixelSize(f.pixelSize() - 2);
        p.setFont(f);
        p.drawText(r.adjusted(8, 0, -8, 0), Qt::AlignCenter, text);
        // Restores the row font so the next cell starts at full size.
        p.setFont(normal);
    };
    p.setFont(sheetFont(34, true));
    cell(-1, top, HeadH, QCoreApplication::translate("configtools", "вход"), true);
    for (size_t c = 0; c < fields.size(); ++c)
        cell(int(c), top, HeadH, fieldTitle(Field(fields[c])), true);
    top += HeadH;
    p.setFont(sheetFont(38));
    for (int j = 0; j < db::InputsPerModule; ++j) {
        cell(-1, top, RowH, QString::number(j + 1), false);
        for (size_t c = 0; c < fields.size(); ++c)
            cell(int(c), top, RowH, localNumber(fieldText(zelt, m, j, Field(fields[c]))), false);
        top += RowH;
    }
    return top;
}

// The title and the page count share one rect, aligned left and right. Every slot is listed, empty
// ones as "нет". The rule at 210 closes the header, and tables start below it at 240.
void paintHeader(QPainter &p, const db::TProgZELTClass &zelt, const SheetInfo &info, int page, int pages)
{
    p.setFont(sheetFont(60, true));
    p.drawText(QRect(0, 0, PageW, 80), Qt::AlignLeft | Qt::AlignVCenter,
               QCoreApplication::translate("configtools", "Конфигурация устройства № %1").arg(info.device));
    p.setFont(sheetFont(38));
    p.drawText(QRect(0, 0, PageW, 80), Qt::AlignRight | Qt::AlignVCenter,
               QCoreApplication::translate("configtools", "Лист %1 из %2").arg(page).arg(pages));
    QStringList types;
    for (int m = 0; m < db::ModuleCount; ++m)
        types << QStringLiteral("%1: %2").arg(m + 1).arg(moduleTypeName(zelt.GetTipModul(m)));
    const QString units = zelt.RazmDefault == 1 ? QCoreApplication::translate("configtools", "список размерностей по умолчанию")
                                                : QCoreApplication::translate("configtools", "список размерностей устройства");
    p.drawText(QRect(0, 90, PageW, 55), Qt::AlignLeft | Qt::AlignVCenter,
               QCoreApplication::translate("configtools", "Дата: %1    Источник: %2    %3")
                   .arg(QLocale().toString(info.date.date(), QLocale::ShortFormat) + QLatin1Char(' ') + info.date.toString(QStringLiteral("HH:mm")), info.source, units));
    p.drawText(QRect(0, 145, PageW, 55), Qt::AlignLeft | Qt::AlignVCenter,
               QCoreApplication::translate("configtools", "Модули: ") + types.join(QStringLiteral(", ")));
    p.drawLine(0, 210, PageW, 210);
}

void paintFooter(QPainter &p)
{
    p.setFont(sheetFont(40));
    const int y = PageH - 80;
    p.drawText(QRect(0, y, PageW, 70), Qt::AlignLeft | Qt::AlignVCenter,
               QCoreApplication::translate("configtools", "Проверил: ______________________________   Подпись: ____________________   "
                                                          "Дата: ____________"));
}

} // namespace

int sheetPageCount(const db::TProgZELTClass &zelt)
{
    const int present = int(presentModules(zelt).size());
    // Rounds up, so one module beyond a full page opens another page; with no modules there is
    // still one page holding the header and a note.
    return present == 0 ? 1 : (present + ModulesPerPage - 1) / ModulesPerPage;
}

bool paintSheet(QPagedPaintDevice &device, const db::TProgZELTClass &zelt, const SheetInfo &info)
{
    // The layout is set before begin, so the device size read for the viewport is the printable
    // area of A4 landscape.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                     QPageLayout::Millimeter));
    QPainter p;
    if (!p.begin(&device))
        return false;
    // Every drawing coordinate becomes a unit of the PageW × PageH window, whatever the device's
    // resolution.
    p.setWindow(0, 0, PageW, PageH);
    p.setViewport(0, 0, device.width(), device.height());
    p.setPen(QPen(Qt::black, 2));

    const std::vector<int> modules = presentModules(zelt);
    const int pages = sheetPageCount(zelt);
    for (int page = 0; page < pages; ++page) {
        // Every page after the first needs newPage before drawing; the one painter stays active
        // across pages.
        if (page > 0)
            device.newPage();
        paintHeader(p, zelt, info, page + 1, pages);
        int top = 240;
        if (modules.empty()) {
            p.setFont(sheetFont(44));
            p.drawText(QRect(0, top, PageW, 80), Qt::AlignLeft, QCoreApplication::translate("configtools", "Модули не установлены"));
        }
        for (int k = 0; k < ModulesPerPage; ++k) {
            const size_t at = size_t(page * ModulesPerPage + k);
            if (at >= modules.size())
                break;
            top = paintModule(p, zelt, modules[at], top) + 60;
        }
        paintFooter(p);
    }
    return p.end();
}

// why is written on every failure, so it must point to a string.
bool writeSheetPdf(const QString &path, const db::TProgZELTClass &zelt, const SheetInfo &info, QString *why)
{
    // The sheet goes to a temporary file first; an old sheet is replaced only by a whole one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *why = file.errorString();
        return false;
    }
    {
        // The writer lives in its own scope, so it is destroyed before commit.
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setTitle(QCoreApplication::translate("configtools", "Конфигурация устройства № %1").arg(info.device));
        writer.setCreator(QStringLiteral("zelt-service"));
        if (!paintSheet(writer, zelt, info)) {
            // Discards the temporary file, so any earlier sheet at path stays as it was.
            file.cancelWriting();
            *why = QCoreApplication::translate("configtools", "PDF не создан");
            return false;
        }
    }
    if (!file.commit()) {
        *why = file.errorString();
        return false;
    }
    return true;
}

} // namespace zelt::configtools
