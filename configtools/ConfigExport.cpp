/*
 * Turns one configuration into a table (tableHeader and tableRows) and writes it out in one of
 * three ways. It can be CSV in Windows-1251 with semicolons, CSV in a given CsvStyle with a
 * leading device column, or a JSON object. Only modules whose parameter block is loaded give table
 * rows. JSON also lists a typed module without a loaded block, with an empty inputs array.
 */
#include "ConfigExport.h"

#include "ConfigFields.h"
#include "Cp1251.h"
#include "Progzeltclass.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

namespace zelt::configtools {

namespace {

// A field is quoted only when it holds a semicolon, a quote or a line break, and inner quotes are
// doubled: a"b becomes "a""b".
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Loaded means the slot has a type and its module number byte equals the 1-based slot number, the
// same test compareModule applies.
bool blockLoaded(const db::TProgZELTClass &zelt, int m)
{
    return zelt.GetTipModul(m) != 0 && zelt.GetBlokNMod(m) == m + 1;
}

} // namespace

QStringList tableHeader()
{
    QStringList h{QCoreApplication::translate("configtools", "модуль"), QCoreApplication::translate("configtools", "тип"),
                  QCoreApplication::translate("configtools", "вход")};
    for (int f = 0; f < FieldCount; ++f)
        h << fieldTitle(Field(f));
    return h;
}

QList<QStringList> tableRows(const db::TProgZELTClass &zelt)
{
    QList<QStringList> rows;
    for (int m = 0; m < db::ModuleCount; ++m) {
        if (!blockLoaded(zelt, m))
            continue;
        // Each row holds the module number, type name and input number, followed by inputTexts,
        // whose entries the styled export indexes as row[3 + int(f)].
        for (int j = 0; j < db::InputsPerModule; ++j)
            rows.append(QStringList{QString::number(m + 1), moduleTypeName(zelt.GetTipModul(m)), QString::number(j + 1)}
                        + inputTexts(zelt, m, j));
    }
    return rows;
}

QByteArray exportCsv(const db::TProgZELTClass &zelt)
{
    QString text;
    const auto line = [&](const QStringList &fields) {
        QStringList quoted;
        for (const QString &f : fields)
            quoted << csvField(f);
        // Fields are joined with semicolons and each line ends in CRLF.
        text += quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    };
    line(tableHeader());
    for (const QStringList &row : tableRows(zelt))
        line(row);
    QByteArray bytes;
    // If encoding fails, the whole text is returned as UTF-8 instead, so this call can return
    // either encoding.
    if (!db::encode1251(text, &bytes)) {
        // Every text comes from Windows-1251 bytes; only a foreign character could fail.
        return text.toUtf8();
    }
    return bytes;
}

QByteArray exportCsv(const db::TProgZELTClass &zelt, const csv::CsvStyle &style, int device)
{
    const QStringList header = QStringList{QCoreApplication::translate("configtools", "устройство")} + tableHeader();
    const QString number = QString::number(device);
    QList<QStringList> rows;
    for (QStringList row : tableRows(zelt)) {
        for (const Field f : {Field::Min, Field::Max, Field::Setpoint1, Field::Setpoint2}) {
            // Field columns start after module, type and input, hence 3 + int(f). The device
            // column is prepended only afterwards, so the offset is still 3.
            QString &text = row[3 + int(f)];
            // Only min, max and the two setpoints are reformatted by style.Number; the other
            // columns pass through as they are.
            text = style.Number(text);
        }
        rows << (QStringList{number} + row);
    }
    return style.Document(header, rows);
}

QJsonObject exportJson(const db::TProgZELTClass &zelt, int device)
{
    QJsonObject root;
    root.insert(QStringLiteral("format"), QStringLiteral("zelt-config"));
    root.insert(QStringLiteral("version"), 1);
    root.insert(QStringLiteral("device"), device);
    // A RazmDefault of 1 is exported as "default", any other value as "device".
    root.insert(QStringLiteral("unit_list"), zelt.RazmDefault == 1 ? QStringLiteral("default") : QStringLiteral("device"));
    QJsonArray units;
    for (int i = 0; i < db::RazmCount; ++i)
        units.append(unitName(zelt, i));
    root.insert(QStringLiteral("units"), units);

    QJsonArray modules;
    for (int m = 0; m < db::ModuleCount; ++m) {
        if (zelt.GetTipModul(m) == 0)
            continue;
        QJsonObject module;
        module.insert(QStringLiteral("module"), m + 1);
        module.insert(QStringLiteral("type"), moduleTypeName(zelt.GetTipModul(m)));
        QJsonArray inputs;
        // blockLoaded sits in the loop condition, so a module whose block is not loaded still gets
        // its number and type but an empty inputs array.
        for (int j = 0; blockLoaded(zelt, m) && j < db::InputsPerModule; ++j) {
            QJsonObject input;
            input.insert(QStringLiteral("input"), j + 1);
            for (int f = 0; f < FieldCount; ++f) {
                const QString value = fieldText(zelt, m, j, Field(f));
                // A field that does not apply to the module type is left out; the tag and the
                // numbers are always there, also when empty.
                if (value.isEmpty() && Field(f) != Field::Tag && Field(f) != Field::Unit && Field(f) != Field::Min
                    && Field(f) != Field::Max && Field(f) != Field::Setpoint1 && Field(f) != Field::Setpoint2)
                    continue;
                input.insert(fieldKey(Field(f)), value);
            }
            // The raw unit code is added to every input alongside the unit field's text.
            input.insert(QStringLiteral("unit_code"), zelt.GetRazmKod(m, j));
            inputs.append(input);
        }
        module.insert(QStringLiteral("inputs"), inputs);
        modules.append(module);
    }
    root.insert(QStringLiteral("modules"), modules);
    return root;
}

QByteArray exportJsonBytes(const db::TProgZELTClass &zelt, int device)
{
    return QJsonDocument(exportJson(zelt, device)).toJson(QJsonDocument::Indented);
}

} // namespace zelt::configtools
