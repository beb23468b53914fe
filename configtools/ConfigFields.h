#pragma once
// A configuration in the program's words: every field of a module's inputs as the
// programming dialog names and shows it. The comparison, the exports and the printed sheet
// all read a configuration through this one description, so they never disagree.

#include <QString>
#include <QStringList>

namespace zelt::db {
class TProgZELTClass;
}

namespace zelt::configtools {

// The fields of one input, in table order. Fields that do not apply to a module type are
// empty (the input signal of a LUMA or FENO module, the dead zone of a FENO module ...).
enum class Field {
    Tag,          // технолог. позиция
    Signal,       // входной сигнал (KORA, PIRA)
    Scale,        // шкала: линейная / корневая (KORA, LUMA, PIRA)
    Sensor,       // датчик (FENO)
    Range,        // диапазон (FENO with a range table)
    Unit,         // размерность
    Min,          // min шкалы
    Max,          // max шкалы
    SetpointType, // тип уставки
    Setpoint1,    // уставка 1
    Setpoint2,    // уставка 2
    DeadZone,     // зона нечувст., %
};
inline constexpr int FieldCount = 12;

// Column title in the program's words ("уставка 1").
QString fieldTitle(Field f);
// Stable key for scripts and the JSON form ("setpoint1").
QString fieldKey(Field f);
// Title with the unit where the sheet needs one ("зона нечувст., %").
QString fieldHeading(Field f);

// "KORA", "LUMA", "FENO", "PIRA"; "нет" for an empty slot; "тип N" for an unknown code.
QString moduleTypeName(int type);
// A name as moduleTypeName gives it, in the program's language for showing ("нет" is "none"
// in English); the names of the types stay as they are.
QString shownTypeName(const QString &name);
// The type code of a name as moduleTypeName gives it (0 for "нет"); -1 when unknown.
int moduleTypeCode(const QString &name);

// Text of one field of input j (0..5) of module index m (0..7).
QString fieldText(const db::TProgZELTClass &zelt, int m, int j, Field f);
// Whether two texts of field f say the same: numbers as numbers ("20,0" and "20.00" are 20,
// "20,5" is not), every text without its padding.
bool sameFieldValue(Field f, const QString &a, const QString &b);

// All fields of an input, in Field order.
QStringList inputTexts(const db::TProgZELTClass &zelt, int m, int j);

// Unit name i (0..15) as the configuration uses it: the default list when RazmDefault is 1.
QString unitName(const db::TProgZELTClass &zelt, int i);

// A number text ("12,5") with the decimal mark of the program's language (QLocale's
// default): "12.5" in English, "12,5" otherwise. Any other text as it is. For what is shown
// and printed only.
QString localNumber(const QString &text);

// "-50..200" of a FENO range; empty when the sensor has no table or d is outside it.
QString rangeText(int sensor, int d);

} // namespace zelt::configtools
