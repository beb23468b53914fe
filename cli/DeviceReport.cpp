/*
 * Turns one device image into the printed report: the panel display rules run on a copy of the
 * database whose label pointers lead to local labels, and the captions they leave are read back
 * into plain fields. Inputs get their type-specific codes from the module type, and fields a type
 * lacks stay -1. toText lays each module out as an aligned table with outside text escaped, toJson
 * writes the same fields as an indented object, and print sends one of them to stdout.
 */
#include "DeviceReport.h"

#include "DisplayTexts.h"
#include "ItemList.h"
#include "NumberText.h"
#include "TerminalText.h"
#include "TextLabel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <QCoreApplication>

namespace zelt::cli {

namespace {

using db::InputsPerModule;
using db::ModuleCount;

// The text of a code from a name list, or the bare code when the list has no entry for it.
QString listed(const QStringList &names, int code)
{
    // A negative code or one past the list's end prints as the bare code instead of indexing out
    // of range.
    return code >= 0 && code < names.size() ? names.at(code) : QCoreApplication::translate("cli", "код %1").arg(code);
}

// Scale type or sensor, signal, range and dead zone of one input, by module type.
void fillCodes(const db::TProgZELTClass &db, int m, int j, DeviceReport::Input &in)
{
    // Types 1, 2 and 4 share a scale type and a dead zone, and only 1 and 4 add a signal, each
    // from its own name list; type 3 has a sensor and range instead. Fields a type does not fill
    // keep -1, which toJson then leaves out.
    const int type = db.GetTipModul(m);
    QStringList words;
    switch (type) {
    case 1:
    case 2:
    case 4:
        in.scaleType = db.GetTipVh(m, j);
        in.deadZone = db.GetZona(m, j);
        words << QCoreApplication::translate("cli", "шкала ") + listed(db::scaleTypeNames(), in.scaleType);
        if (type != 2) {
            in.signal = db.GetSignal(m, j);
            words << QCoreApplication::translate("cli", "сигнал ")
                         + listed(type == 1 ? db::koraSignalNames() : db::piraSignalNames(), in.signal);
        }
        words << QCoreApplication::translate("cli", "зона %1").arg(in.deadZone);
        break;
    case 3: {
        in.sensor = db.GetTipVh(m, j);
        in.range = db.GetDiap(m, j);
        const auto table = db::TProgZELTClass::RangeTable(in.sensor);
        // The range index is checked against the sensor's table; past its end rangeText stays
        // empty. The note is added only when the table has entries, so a sensor with an empty
        // table shows only the bare range number.
        if (in.range < int(table.size()))
            in.rangeText = db::formatNumber(table[size_t(in.range)].Min) + QStringLiteral("..")
                           + db::formatNumber(table[size_t(in.range)].Max);
        words << QCoreApplication::translate("cli", "датчик ") + listed(db::fenoSensorNames(), in.sensor);
        QString range = QCoreApplication::translate("cli", "диапазон %1").arg(in.range);
        if (!in.rangeText.isEmpty())
            range += QStringLiteral(" (") + in.rangeText + u')';
        else if (!table.empty())
            range += QCoreApplication::translate("cli", " (нет в таблице датчика)");
        words << range;
        break;
    }
    // Record j's code bytes sit at offsets 2 and 3 past its start, RecordSize*j, so input 1 reads
    // RecordSize+2 and RecordSize+3, each printed as two hex digits.
    default:
        // A module type this program does not know: the two code bytes as they are.
        words << QCoreApplication::translate("cli", "коды %1 %2")
                     .arg(db.GetBlokByte(m, 2 + db::RecordSize * j), 2, 16, QLatin1Char('0'))
                     .arg(db.GetBlokByte(m, 3 + db::RecordSize * j), 2, 16, QLatin1Char('0'));
        break;
    }
    in.codeText = words.join(QStringLiteral(", "));
}

QString scaleText(const DeviceReport::Input &in)
{
    // If both ends are empty, no scale is shown; if only one is, the text still gets the ".." with
    // the other end.
    if (in.scaleMin.isEmpty() && in.scaleMax.isEmpty())
        return QString();
    return in.scaleMin + QStringLiteral("..") + in.scaleMax;
}

// Rows of cells printed as columns separated by two blanks; the last column is not padded.
// Cells carry texts of the device or the file: their control characters are shown escaped.
QString layoutTable(std::vector<QStringList> rows, const QString &indent)
{
    // Escaping comes first, so the widths measure what is printed: a \x1b takes four columns, not
    // one.
    for (QStringList &row : rows)
        for (QString &cell : row)
            cell = escapeControls(cell);
    std::vector<qsizetype> widths;
    for (const QStringList &row : rows) {
        // Rows may be of different lengths, since rows without a loaded block have fewer cells, so
        // the width list grows to the longest row seen.
        widths.resize(std::max<size_t>(widths.size(), size_t(row.size())), 0);
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[size_t(c)] = std::max(widths[size_t(c)], row.at(c).size());
    }
    QString out;
    for (const QStringList &row : rows) {
        QString line = indent;
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c)
                line += QStringLiteral("  ");
            // With widths 4 and 6, a row "1","T1","x" gives "1" padded to 4, "T1" padded to 6,
            // then "x" as it is, each separated by two blanks.
            line += c + 1 < row.size() ? row.at(c).leftJustified(widths[size_t(c)]) : row.at(c);
        }
        // An empty last cell would otherwise leave the separator and padding at the line's end.
        while (line.endsWith(u' '))
            line.chop(1);
        out += line + u'\n';
    }
    return out;
}

} // namespace

DeviceReport DeviceReport::fromDatabase(const db::TProgZELTClass &source, bool live,
                                        const std::array<bool, ModuleCount> &loaded,
                                        const std::array<QString, ModuleCount> &errors)
{
    // The display rules write into labels: give a copy of the database labels of our own,
    // so the texts are exactly those of the panels and the caller's image stays as it was.
    db::TProgZELTClass view = source;
    // The view points at these local labels, which live only as long as this function, and no
    // pointer outlives the copy. With no panel and the calibration references cleared, the rules
    // write only into labels read below. Clearing the hold state keeps it out of the shown texts.
    std::array<TextLabel, ModuleCount> modLabels;
    std::array<TextLabel, ModuleCount> tipLabels;
    std::array<TextLabel, db::InputCount> v, nv, rv, kv, av;
    for (int i = 0; i < ModuleCount; ++i) {
        view.PanelRef[size_t(i)] = nullptr;
        view.ModRef[size_t(i)] = &modLabels[size_t(i)];
        view.TipModRef[size_t(i)] = &tipLabels[size_t(i)];
    }
    for (size_t k = 0; k < size_t(db::InputCount); ++k) {
        view.VRef[k] = &v[k];
        view.NVRef[k] = &nv[k];
        view.RVRef[k] = &rv[k];
        view.KVRef[k] = &kv[k];
        view.AVRef[k] = &av[k];
    }
    view.KalVRef = {};
    view.KalNVRef = {};
    view.KalRVRef = {};
    view.KalKVRef = {};
    view.KalAVRef = {};
    view.HoldN = 0;
    view.HoldRV.clear();

    // razmChange starts empty and is filled by ShowRazmList; it serves as the device's own list
    // when RazmDefault is not 1.
    const db::ItemList razmDef(db::defaultUnitNames());
    db::ItemList razmChange;
    view.ShowRazmList(razmDef, razmChange);
    view.ShowModules();
    // Block labels are drawn only for slots whose block holds that slot's module, so other slots
    // keep empty captions.
    for (int m = 0; m < ModuleCount; ++m)
        if (loaded[size_t(m)])
            view.ShowBlokLabels(m, &razmDef, &razmChange);

    DeviceReport r;
    r.live = live;
    r.defaultUnits = view.RazmDefault == 1;
    r.units = r.defaultUnits ? razmDef.items() : razmChange.items();
    for (int m = 0; m < ModuleCount; ++m) {
        Module &mod = r.modules[size_t(m)];
        mod.slot = m + 1;
        mod.type = view.GetTipModul(m);
        mod.typeText = tipLabels[size_t(m)].caption();
        mod.blockLoaded = loaded[size_t(m)];
        mod.blockError = errors[size_t(m)];
        for (int j = 0; j < InputsPerModule; ++j) {
            // Flat input index: slot index 2, input index 3 gives k = 2*InputsPerModule + 3.
            const size_t k = size_t(InputsPerModule * m + j);
            Input &in = mod.inputs[size_t(j)];
            in.number = j + 1;
            // Live texts are taken only from slots with a module; an empty slot's inputs keep
            // their empty defaults.
            if (live && mod.type != 0) {
                in.value = v[k].caption().trimmed();
                in.stateByte = view.Sost[k];
                in.state = nv[k].caption();
                in.indicator = av[k].caption();
            }
            // Without a loaded block the configuration fields keep their defaults and the codes
            // stay -1.
            if (!mod.blockLoaded)
                continue;
            in.tag = kv[k].caption();
            in.unitCode = view.GetRazmKod(m, j);
            in.unit = rv[k].caption();
            in.scaleMin = view.GetMinSkText(m, j);
            in.scaleMax = view.GetMaxSkText(m, j);
            in.setpointTypeCode = view.GetTipUst(m, j);
            in.setpointType = listed(db::setpointTypeNames(), in.setpointTypeCode);
            in.setpoint1 = view.GetUst1Text(m, j);
            in.setpoint2 = view.GetUst2Text(m, j);
            fillCodes(view, m, j, in);
        }
    }
    return r;
}

QString DeviceReport::toText() const
{
    QString out;
    // A device number above 0 marks a device report; 0 means the data came from a file and its
    // size is shown.
    if (device > 0)
        out += QCoreApplication::translate("cli", "Устройство %1, порт %2\n").arg(device).arg(escapeControls(port));
    else
        out += QCoreApplication::translate("cli", "Файл конфигурации %1 (%2 байт)\n").arg(escapeControls(file)).arg(fileSize);

    QStringList names;
    // An empty unit name prints as "-" so the comma list keeps one entry per position.
    for (const QString &n : units)
        names << (n.isEmpty() ? QStringLiteral("-") : escapeControls(n));
    out += defaultUnits ? QCoreApplication::translate("cli", "Единицы измерения (устройство не хранит списка, взят список по умолчанию): ")
                        : QCoreApplication::translate("cli", "Единицы измерения: ");
    out += names.join(QStringLiteral(", ")) + u'\n';

    for (const Module &mod : modules) {
        out += u'\n' + QCoreApplication::translate("cli", "Модуль %1  %2\n").arg(mod.slot).arg(escapeControls(mod.typeText));
        if (!mod.blockError.isEmpty())
            out += QCoreApplication::translate("cli", "  Ошибка: ") + escapeControls(mod.blockError) + u'\n';
        // An empty slot with no block shows only its heading and, if set, its error.
        if (mod.type == 0 && !mod.blockLoaded)
            continue;
        if (!mod.blockLoaded && mod.blockError.isEmpty())
            out += QCoreApplication::translate("cli", "  Блок модуля не загружен\n");
        // With no block and no live values there are no cells to tabulate; a live read still shows
        // its live columns.
        if (!mod.blockLoaded && !live)
            continue;
        std::vector<QStringList> rows;
        QStringList head{QCoreApplication::translate("cli", "Вход"), QCoreApplication::translate("cli", "Позиция")};
        if (live)
            head << QCoreApplication::translate("cli", "Значение");
        head << QCoreApplication::translate("cli", "Ед.изм.");
        if (live)
            head << QCoreApplication::translate("cli", "Состояние") << QCoreApplication::translate("cli", "Инд.");
        head << QCoreApplication::translate("cli", "Шкала") << QCoreApplication::translate("cli", "Уст.") << QCoreApplication::translate("cli", "Уставка 1")
             << QCoreApplication::translate("cli", "Уставка 2") << QCoreApplication::translate("cli", "Параметры");
        rows.push_back(head);
        for (const Input &in : mod.inputs) {
            QStringList row{QString::number(in.number), in.tag};
            if (live)
                row << in.value;
            row << in.unit;
            if (live)
                row << in.state << in.indicator;
            // The configuration cells are added only with a loaded block, so these rows are
            // shorter than the heading and layoutTable pads by the widest row.
            if (mod.blockLoaded)
                row << scaleText(in) << in.setpointType << in.setpoint1 << in.setpoint2 << in.codeText;
            rows.push_back(row);
        }
        out += layoutTable(rows, QStringLiteral("  "));
    }
    return out;
}

QByteArray DeviceReport::toJson() const
{
    QJsonObject root;
    if (device > 0) {
        root.insert(QStringLiteral("device"), device);
        root.insert(QStringLiteral("port"), port);
    } else {
        root.insert(QStringLiteral("file"), file);
        root.insert(QStringLiteral("fileSize"), fileSize);
    }
    root.insert(QStringLiteral("live"), live);
    root.insert(QStringLiteral("defaultUnits"), defaultUnits);
    // Unlike the text layout, JSON keeps outside text unescaped, since JSON encoding escapes
    // control characters itself.
    root.insert(QStringLiteral("units"), QJsonArray::fromStringList(units));

    QJsonArray mods;
    for (const Module &mod : modules) {
        QJsonObject o;
        o.insert(QStringLiteral("slot"), mod.slot);
        o.insert(QStringLiteral("type"), mod.type);
        o.insert(QStringLiteral("typeText"), mod.typeText);
        o.insert(QStringLiteral("blockLoaded"), mod.blockLoaded);
        if (!mod.blockError.isEmpty())
            o.insert(QStringLiteral("error"), mod.blockError);
        QJsonArray inputs;
        // Same rule as the text layout: an empty slot with no block gets an empty inputs array.
        if (mod.blockLoaded || (live && mod.type != 0)) {
            for (const Input &in : mod.inputs) {
                QJsonObject i;
                i.insert(QStringLiteral("input"), in.number);
                if (live) {
                    i.insert(QStringLiteral("value"), in.value);
                    i.insert(QStringLiteral("stateByte"), in.stateByte);
                    i.insert(QStringLiteral("state"), in.state);
                    i.insert(QStringLiteral("indicator"), in.indicator);
                }
                if (mod.blockLoaded) {
                    i.insert(QStringLiteral("tag"), in.tag);
                    i.insert(QStringLiteral("unitCode"), in.unitCode);
                    i.insert(QStringLiteral("unit"), in.unit);
                    i.insert(QStringLiteral("scaleMin"), in.scaleMin);
                    i.insert(QStringLiteral("scaleMax"), in.scaleMax);
                    i.insert(QStringLiteral("setpointType"), in.setpointType);
                    i.insert(QStringLiteral("setpointTypeCode"), in.setpointTypeCode);
                    i.insert(QStringLiteral("setpoint1"), in.setpoint1);
                    i.insert(QStringLiteral("setpoint2"), in.setpoint2);
                    // Fields left at -1 are omitted, so each input lists only the codes its module
                    // type has.
                    auto code = [&](const char *key, int value) {
                        if (value >= 0)
                            i.insert(QString::fromLatin1(key), value);
                    };
                    code("scaleType", in.scaleType);
                    code("signal", in.signal);
                    code("deadZone", in.deadZone);
                    code("sensor", in.sensor);
                    code("range", in.range);
                    if (!in.rangeText.isEmpty())
                        i.insert(QStringLiteral("rangeText"), in.rangeText);
                    i.insert(QStringLiteral("codeText"), in.codeText);
                }
                inputs.append(i);
            }
        }
        o.insert(QStringLiteral("inputs"), inputs);
        mods.append(o);
    }
    root.insert(QStringLiteral("modules"), mods);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

void DeviceReport::print(bool json) const
{
    // The text is converted to UTF-8, and toJson already returns UTF-8. The bytes are written raw
    // and flushed so the whole report is out before the program continues.
    const QByteArray text = json ? toJson() : toText().toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

} // namespace zelt::cli
