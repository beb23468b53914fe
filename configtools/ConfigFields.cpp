/*
 * Turns the database's raw codes for one module input into the texts the programming dialog shows,
 * and maps module type names to codes and back. fieldText picks the getter on TProgZELTClass for
 * each Field and maps its code through a list from DisplayTexts. It leaves empty the fields a
 * module type does not have, and inputTexts gathers all twelve in Field order. Keys, titles and
 * headings come from one table indexed by the Field value, so the table's order must follow the
 * enum's.
 */
#include "ConfigFields.h"

#include "DisplayTexts.h"
#include "Progzeltclass.h"

#include "CsvStyle.h"

#include <QCoreApplication>
#include <QLocale>

#include <array>

namespace zelt::configtools {

namespace {

// Module type codes as GetTipModul returns them; moduleTypeName maps 0 and these four codes to
// names.
constexpr int Kora = 1;
constexpr int Luma = 2;
constexpr int Feno = 3;
constexpr int Pira = 4;

// The key stays untranslated for JSON; title and heading are only marked for translation here and
// are translated when fieldTitle or fieldHeading is called.
struct FieldName {
    const char *key;
    const char *title;
    const char *heading;
};

// Indexed by size_t(Field), so entry k must describe the k-th enumerator; an extra entry does not
// compile.
constexpr std::array<FieldName, FieldCount> Names{{
    {"tag", QT_TRANSLATE_NOOP("configtools", "технолог. позиция"), QT_TRANSLATE_NOOP("configtools", "позиция")},
    {"signal", QT_TRANSLATE_NOOP("configtools", "входной сигнал"), QT_TRANSLATE_NOOP("configtools", "вх. сигнал")},
    {"scale", QT_TRANSLATE_NOOP("configtools", "шкала"), QT_TRANSLATE_NOOP("configtools", "шкала")},
    {"sensor", QT_TRANSLATE_NOOP("configtools", "датчик"), QT_TRANSLATE_NOOP("configtools", "датчик")},
    {"range", QT_TRANSLATE_NOOP("configtools", "диапазон"), QT_TRANSLATE_NOOP("configtools", "диапазон")},
    {"unit", QT_TRANSLATE_NOOP("configtools", "размерность"), QT_TRANSLATE_NOOP("configtools", "размерн.")},
    {"min", QT_TRANSLATE_NOOP("configtools", "min шкалы"), QT_TRANSLATE_NOOP("configtools", "min шкалы")},
    {"max", QT_TRANSLATE_NOOP("configtools", "max шкалы"), QT_TRANSLATE_NOOP("configtools", "max шкалы")},
    {"setpoint_type", QT_TRANSLATE_NOOP("configtools", "тип уставки"), QT_TRANSLATE_NOOP("configtools", "тип уст.")},
    {"setpoint1", QT_TRANSLATE_NOOP("configtools", "уставка 1"), QT_TRANSLATE_NOOP("configtools", "уставка 1")},
    {"setpoint2", QT_TRANSLATE_NOOP("configtools", "уставка 2"), QT_TRANSLATE_NOOP("configtools", "уставка 2")},
    {"dead_zone", QT_TRANSLATE_NOOP("configtools", "зона нечувст."), QT_TRANSLATE_NOOP("configtools", "зона, %")},
}};

// An out-of-range code, negative ones included, is shown as "код N" instead of failing: code 7 in
// a three-item list gives "код 7".
QString listItem(const QStringList &list, int i)
{
    return i >= 0 && i < list.size() ? list.at(i) : QCoreApplication::translate("configtools", "код %1").arg(i);
}

} // namespace

QString fieldTitle(Field f)
{
    return QCoreApplication::translate("configtools", Names[size_t(f)].title);
}

QString fieldKey(Field f)
{
    return QString::fromUtf8(Names[size_t(f)].key);
}

QString fieldHeading(Field f)
{
    return QCoreApplication::translate("configtools", Names[size_t(f)].heading);
}

// These names stay untranslated because moduleTypeCode compares against them; shownTypeName makes
// the form for display.
QString moduleTypeName(int type)
{
    switch (type) {
    case 0: return QStringLiteral("нет");
    case Kora: return QStringLiteral("KORA");
    case Luma: return QStringLiteral("LUMA");
    case Feno: return QStringLiteral("FENO");
    case Pira: return QStringLiteral("PIRA");
    default: return QStringLiteral("тип %1").arg(type);
    }
}

// "тип 9" has no code, so only its prefix is translated and "9" is kept through mid(4); the four
// type names and any other unknown text come back unchanged.
QString shownTypeName(const QString &name)
{
    const int code = moduleTypeCode(name);
    if (code == 0)
        return QCoreApplication::translate("configtools", "нет");
    if (code < 0 && name.startsWith(QStringLiteral("тип ")))
        return QCoreApplication::translate("configtools", "тип %1").arg(name.mid(4));
    return name;
}

// Searches only codes 0..Pira, so "тип 5" also gives -1 even though moduleTypeName produced it.
int moduleTypeCode(const QString &name)
{
    for (int t = 0; t <= Pira; ++t)
        if (moduleTypeName(t) == name)
            return t;
    return -1;
}

// With RazmDefault 1 the device's own names are ignored; QList::value gives an empty name for an
// index outside the default list.
QString unitName(const db::TProgZELTClass &zelt, int i)
{
    if (zelt.RazmDefault == 1)
        return db::defaultUnitNames().value(i);
    return zelt.GetRazmName(i);
}

// The bounds are formatted with QString::arg(double), so whole numbers carry no decimals;
// ConfigImport finds a range by comparing against this exact text.
QString rangeText(int sensor, int d)
{
    const auto table = db::TProgZELTClass::RangeTable(sensor);
    if (d < 0 || size_t(d) >= table.size())
        return QString();
    return QStringLiteral("%1..%2").arg(double(table[size_t(d)].Min)).arg(double(table[size_t(d)].Max));
}

// The module type is read once and decides which fields stay blank; an unknown type takes the
// non-FENO branches and has no signal.
QString fieldText(const db::TProgZELTClass &zelt, int m, int j, Field f)
{
    const int type = zelt.GetTipModul(m);
    const bool feno = type == Feno;
    switch (f) {
    case Field::Tag: return zelt.GetPoz(m, j);
    case Field::Signal:
        if (type == Kora)
            return listItem(db::koraSignalNames(), zelt.GetSignal(m, j));
        if (type == Pira)
            return listItem(db::piraSignalNames(), zelt.GetSignal(m, j));
        return QString();
    case Field::Scale: return feno ? QString() : listItem(db::scaleTypeNames(), zelt.GetTipVh(m, j));
    case Field::Sensor: return feno ? listItem(db::fenoSensorNames(), zelt.GetTipVh(m, j)) : QString();
    // Empty unless the FENO sensor has a range table; a range index outside that table is shown as
    // an untranslated "код N".
    case Field::Range: {
        if (!feno || db::TProgZELTClass::RangeTable(zelt.GetTipVh(m, j)).empty())
            return QString();
        const QString text = rangeText(zelt.GetTipVh(m, j), zelt.GetDiap(m, j));
        return text.isEmpty() ? QStringLiteral("код %1").arg(zelt.GetDiap(m, j)) : text;
    }
    case Field::Unit: return unitName(zelt, zelt.GetRazmKod(m, j));
    case Field::Min: return zelt.GetMinSkText(m, j);
    case Field::Max: return zelt.GetMaxSkText(m, j);
    case Field::SetpointType: return listItem(db::setpointTypeNames(), zelt.GetTipUst(m, j));
    case Field::Setpoint1: return zelt.GetUst1Text(m, j);
    case Field::Setpoint2: return zelt.GetUst2Text(m, j);
    case Field::DeadZone: return feno ? QString() : QString::number(zelt.GetZona(m, j));
    }
    return QString();
}

bool sameFieldValue(Field f, const QString &a, const QString &b)
{
    const QString ta = a.trimmed();
    const QString tb = b.trimmed();
    if (ta == tb)
        return true;
    if (f != Field::Min && f != Field::Max && f != Field::Setpoint1 && f != Field::Setpoint2 && f != Field::DeadZone)
        return false;
    bool okA = false;
    bool okB = false;
    const double na = QString(ta).replace(u',', u'.').toDouble(&okA);
    const double nb = QString(tb).replace(u',', u'.').toDouble(&okB);
    // Both texts are short decimal numbers: the same value parses to the same double.
    return okA && okB && na == nb;
}

QStringList inputTexts(const db::TProgZELTClass &zelt, int m, int j)
{
    QStringList texts;
    for (int f = 0; f < FieldCount; ++f)
        texts << fieldText(zelt, m, j, Field(f));
    return texts;
}

QString localNumber(const QString &text)
{
    // The program speaks Russian unless it was switched to English.
    return csv::CsvStyle::ForLocale().Number(text);
}

} // namespace zelt::configtools
