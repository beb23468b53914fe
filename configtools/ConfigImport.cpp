/*
 * Checks a JSON configuration field by field and writes it into a TProgZELTClass through its
 * setters. importJson checks the format and device, then runs loadUnits, then loadModule for each
 * listed module, which loads every input with loadInput. Units come first because each input's
 * unit name is matched against the list just loaded. A failed check throws a Refusal naming the
 * place, and importJson turns it into ImportResult.error; values written before the refusal stay
 * in zelt. Slots missing from the modules list are left as zelt had them.
 */
#include "ConfigImport.h"

#include "ConfigFields.h"
#include "Cp1251.h"
#include "DisplayTexts.h"
#include "NumberText.h"
#include "Progzeltclass.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>

namespace zelt::configtools {

namespace {

constexpr int Kora = 1;
constexpr int Feno = 3;
constexpr int Pira = 4;
constexpr double NumberLimit = 32767.0; // what the programming dialog accepts
constexpr double ResistanceLimit = 200.0; // sensor types 14 and 15 ("100M", "50M")

// Thrown with the refusal text; caught once in importJson.
struct Refusal {
    QString text;
};

[[noreturn]] void refuse(const QString &where, const QString &why)
{
    throw Refusal{where.isEmpty() ? why : where + QStringLiteral(": ") + why};
}

QString fieldWhere(const QString &input, Field f)
{
    return input + QStringLiteral(", ") + fieldTitle(f);
}

// A missing key refuses only when required and otherwise yields an empty string; a present key of
// any non-string type, null included, always refuses.
QString stringOf(const QJsonObject &o, const QString &key, const QString &where, bool required = true)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined()) {
        if (required)
            refuse(where, QStringLiteral("поле \"%1\" не задано").arg(key));
        return QString();
    }
    if (!v.isString())
        refuse(where, QStringLiteral("поле \"%1\" должно быть текстом").arg(key));
    return v.toString();
}

// A missing key, a non-number, or a fraction such as 2.5 fails the check against its integer
// conversion; both bounds are inclusive.
int intOf(const QJsonObject &o, const QString &key, const QString &where, int min, int max)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble() || v.toDouble() != double(v.toInt()) || v.toInt() < min || v.toInt() > max)
        refuse(where, QStringLiteral("поле \"%1\" должно быть целым числом от %2 до %3").arg(key).arg(min).arg(max));
    return v.toInt();
}

int indexIn(const QStringList &list, const QString &value, const QString &where)
{
    const int i = int(list.indexOf(value));
    if (i < 0)
        refuse(where, QStringLiteral("\"%1\" нет в списке (%2)").arg(value, list.join(QStringLiteral(", "))));
    return i;
}

// A number as the programming dialog accepts it: at most 7 characters, ',' or '.' as the
// decimal separator, within -32767..32767.
double numberOf(const QString &text, const QString &where)
{
    // '.' becomes ',' before parsing, so "12.5" and "12,5" give the same value; the length is
    // checked on the text as given, and ±NumberLimit themselves pass.
    QString shown = text;
    shown.replace(QLatin1Char('.'), QLatin1Char(','));
    bool ok = false;
    const double v = db::parseNumber(shown, &ok);
    if (!ok || text.size() > db::NumberFieldSize || v > NumberLimit || v < -NumberLimit)
        refuse(where, QStringLiteral("\"%1\" не является допустимым числом").arg(text));
    return v;
}

// RazmDefault is set before the names are checked, so a refused device list leaves RazmDefault 0
// and the names already set.
void loadUnits(const QJsonObject &root, db::TProgZELTClass &zelt)
{
    const QString kind = stringOf(root, QStringLiteral("unit_list"), QStringLiteral("список размерностей"));
    if (kind == QLatin1String("default")) {
        zelt.RazmDefault = 1;
        for (int i = 0; i < db::RazmCount; ++i)
            zelt.SetRazmName(i, db::defaultUnitNames().value(i));
        return;
    }
    if (kind != QLatin1String("device"))
        refuse(QStringLiteral("список размерностей"), QStringLiteral("\"unit_list\" должно быть \"device\" или \"default\""));
    zelt.RazmDefault = 0;
    // A missing or non-array "units" becomes an empty array and is refused by the count check.
    const QJsonArray units = root.value(QStringLiteral("units")).toArray();
    if (units.size() != db::RazmCount)
        refuse(QStringLiteral("список размерностей"), QStringLiteral("нужно 16 названий"));
    for (int i = 0; i < db::RazmCount; ++i) {
        const QString where = QStringLiteral("размерность %1").arg(i);
        if (!units.at(i).isString())
            refuse(where, QStringLiteral("должна быть текстом"));
        const QString name = units.at(i).toString();
        // A blank ends a name when it is read back: the name would come back shorter.
        if (name.size() > db::RazmNameSize || name.contains(QLatin1Char(' ')))
            refuse(where, QStringLiteral("\"%1\": не более 6 знаков, без пробелов").arg(name));
        QString error;
        if (!zelt.SetRazmName(i, name, &error))
            refuse(where, error);
    }
}

// Reads only the keys that apply to the module type: LUMA inputs need no signal; FENO inputs need
// no scale, signal or dead zone; other inputs need no sensor or range. Scale and setpoint texts
// are stored only after their numbers pass, and they are stored as given.
void loadInput(const QJsonObject &in, db::TProgZELTClass &zelt, int m, int j, const QString &where)
{
    const int type = zelt.GetTipModul(m);
    const auto text = [&](Field f) { return stringOf(in, fieldKey(f), fieldWhere(where, f)); };
    QString error;

    const QString tag = text(Field::Tag);
    if (tag.size() > db::PozSize)
        refuse(fieldWhere(where, Field::Tag), QStringLiteral("\"%1\": не более 8 знаков").arg(tag));
    if (!zelt.SetPoz(tag, m, j, &error))
        refuse(fieldWhere(where, Field::Tag), error);

    // Unit: by its code when given (names may repeat), else the first entry of that name.
    const QString unit = text(Field::Unit);
    int code = -1;
    // With the same name at codes 3 and 9, leaving out unit_code picks 3, while unit_code 9 is
    // accepted only if its name matches the text.
    if (in.contains(QStringLiteral("unit_code"))) {
        code = intOf(in, QStringLiteral("unit_code"), fieldWhere(where, Field::Unit), 0, db::RazmCount - 1);
        if (unitName(zelt, code) != unit)
            refuse(fieldWhere(where, Field::Unit),
                   QStringLiteral("\"%1\" не совпадает с размерностью %2 (\"%3\")").arg(unit).arg(code).arg(unitName(zelt, code)));
    } else {
        for (int i = 0; i < db::RazmCount && code < 0; ++i)
            if (unitName(zelt, i) == unit)
                code = i;
        if (code < 0)
            refuse(fieldWhere(where, Field::Unit), QStringLiteral("\"%1\" нет в списке размерностей").arg(unit));
    }
    zelt.SetRazmKod(code, m, j);

    double min = 0;
    double max = 0;
    const QString minText = text(Field::Min);
    const QString maxText = text(Field::Max);
    if (type == Feno) {
        const int sensor = indexIn(db::fenoSensorNames(), text(Field::Sensor), fieldWhere(where, Field::Sensor));
        zelt.SetTipVh(sensor, m, j);
        min = numberOf(minText, fieldWhere(where, Field::Min));
        max = numberOf(maxText, fieldWhere(where, Field::Max));
        const auto table = db::TProgZELTClass::RangeTable(sensor);
        // A sensor without a range table has no range to choose, so the range index is set to 0
        // and min and max are only bounded by ±200.
        if (table.empty()) {
            zelt.SetDiap(0, m, j);
            if (min < -ResistanceLimit || min > ResistanceLimit)
                refuse(fieldWhere(where, Field::Min), QStringLiteral("для этого датчика от -200 до 200"));
            if (max < -ResistanceLimit || max > ResistanceLimit)
                refuse(fieldWhere(where, Field::Max), QStringLiteral("для этого датчика от -200 до 200"));
        } else {
            const QString range = text(Field::Range);
            int d = -1;
            // The match is exact text against rangeText, so a file must use that formatting, e.g.
            // "-50..200" and not "-50.0..200".
            for (size_t r = 0; r < table.size() && d < 0; ++r)
                if (rangeText(sensor, int(r)) == range)
                    d = int(r);
            if (d < 0)
                refuse(fieldWhere(where, Field::Range), QStringLiteral("\"%1\" нет в таблице диапазонов датчика").arg(range));
            zelt.SetDiap(d, m, j);
            // The dialog takes the scale from the range: a different scale would never be written.
            if (min != double(table[size_t(d)].Min) || max != double(table[size_t(d)].Max))
                refuse(fieldWhere(where, Field::Min), QStringLiteral("шкала %1..%2 не совпадает с диапазоном %3")
                                                          .arg(minText, maxText, range));
        }
    } else {
        zelt.SetTipVh(indexIn(db::scaleTypeNames(), text(Field::Scale), fieldWhere(where, Field::Scale)), m, j);
        if (type == Kora || type == Pira) {
            // KORA and PIRA choose their signal from different lists; LUMA reads no signal.
            const QStringList &signals_ = type == Kora ? db::koraSignalNames() : db::piraSignalNames();
            zelt.SetSignal(indexIn(signals_, text(Field::Signal), fieldWhere(where, Field::Signal)), m, j);
        }
        const QString zone = text(Field::DeadZone);
        bool ok = false;
        const int z = db::parseInteger(zone, &ok);
        // Only 0..3 pass; "4" is refused.
        if (!ok || z < 0 || z > 3)
            refuse(fieldWhere(where, Field::DeadZone), QStringLiteral("\"%1\": целое число от 0 до 3").arg(zone));
        zelt.SetZona(m, j, z);
        min = numberOf(minText, fieldWhere(where, Field::Min));
        max = numberOf(maxText, fieldWhere(where, Field::Max));
    }
    // The negated comparison refuses equal bounds as well: min 10 and max 10 give 0, which is not
    // above 0.
    if (!(max - min > 0))
        refuse(fieldWhere(where, Field::Max), QStringLiteral("max шкалы должен быть больше min шкалы"));

    const int setpointType = indexIn(db::setpointTypeNames(), text(Field::SetpointType), fieldWhere(where, Field::SetpointType));
    zelt.SetTipUst(setpointType, m, j);
    const QString u1Text = text(Field::Setpoint1);
    const QString u2Text = text(Field::Setpoint2);
    const double u1 = numberOf(u1Text, fieldWhere(where, Field::Setpoint1));
    const double u2 = numberOf(u2Text, fieldWhere(where, Field::Setpoint2));
    // A setpoint may sit on a scale end: with scale 0..100, 100 passes and 100,1 is refused.
    if (u1 < min || u1 > max)
        refuse(fieldWhere(where, Field::Setpoint1), QStringLiteral("%1 вне шкалы %2..%3").arg(u1Text, minText, maxText));
    if (u2 < min || u2 > max)
        refuse(fieldWhere(where, Field::Setpoint2), QStringLiteral("%1 вне шкалы %2..%3").arg(u2Text, minText, maxText));
    // LH and HH: setpoint 2 above setpoint 1; LL: below it. Equal setpoints never pass.
    const bool upward = setpointType != 1;
    // With setpoint type 0, values 20 and 80 pass and 80 and 20 are refused; type 1 needs the
    // reverse.
    if (upward ? !(u2 - u1 > 0) : !(u1 - u2 > 0))
        refuse(fieldWhere(where, Field::Setpoint2), QStringLiteral("несоответствие типа уставки %1 значениям уставок")
                                                        .arg(db::setpointTypeNames().value(setpointType)));

    // The || chain stops at the first setter that fails and uses its message as the refusal; the
    // setters before it have already stored their text.
    if (!zelt.SetMinSkText(minText, m, j, &error) || !zelt.SetMaxSkText(maxText, m, j, &error)
        || !zelt.SetUst1Text(u1Text, m, j, &error) || !zelt.SetUst2Text(u2Text, m, j, &error))
        refuse(where, error);
}

// seen spans calls because importJson passes one array for all modules, so a module number given
// twice is refused.
void loadModule(const QJsonObject &mo, db::TProgZELTClass &zelt, int devIndex, std::array<bool, 8> &seen)
{
    const int n = intOf(mo, QStringLiteral("module"), QStringLiteral("модуль"), 1, db::ModuleCount);
    const QString where = QStringLiteral("модуль %1").arg(n);
    if (seen[size_t(n - 1)])
        refuse(where, QStringLiteral("задан дважды"));
    seen[size_t(n - 1)] = true;
    const QString typeName = stringOf(mo, QStringLiteral("type"), where);
    const int type = moduleTypeCode(typeName);
    // moduleTypeCode gives 0 for "нет" and -1 for unknown names, so only the four module types
    // pass.
    if (type < 1)
        refuse(where + QStringLiteral(", тип"), QStringLiteral("\"%1\": KORA, LUMA, FENO или PIRA").arg(typeName));
    const int m = n - 1;
    zelt.SetTipModul(type, m);
    // A zeroed block is installed before any input is set, holding the module number in byte 0 and
    // the zero-based device index in byte 1.
    std::array<quint8, db::BlokSize> block{};
    block[0] = quint8(n);
    block[1] = quint8(devIndex);
    zelt.SetBlok(m, block.data(), qsizetype(block.size()));

    const QJsonArray inputs = mo.value(QStringLiteral("inputs")).toArray();
    // The count must match exactly, each input number must be in 1..InputsPerModule, and none may
    // repeat, so every input of the module is loaded exactly once.
    if (inputs.size() != db::InputsPerModule)
        refuse(where, QStringLiteral("нужно 6 входов"));
    std::array<bool, db::InputsPerModule> inputSeen{};
    for (const QJsonValue &v : inputs) {
        const QJsonObject in = v.toObject();
        const int j = intOf(in, QStringLiteral("input"), where + QStringLiteral(", вход"), 1, db::InputsPerModule) - 1;
        const QString inputWhere = where + QStringLiteral(", вход %1").arg(j + 1);
        if (inputSeen[size_t(j)])
            refuse(inputWhere, QStringLiteral("задан дважды"));
        inputSeen[size_t(j)] = true;
        loadInput(in, zelt, m, j, inputWhere);
    }
    // The block is parsed only after all inputs are set, and only then is the slot marked as read.
    zelt.ParseBlok(m);
    zelt.BlokRead[size_t(m)] = 1;
}

} // namespace

ImportResult importJson(const QByteArray &json, db::TProgZELTClass &zelt)
{
    ImportResult result;
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull() || !doc.isObject()) {
        result.error = QStringLiteral("файл не является конфигурацией JSON: %1 (позиция %2)")
                           .arg(parseError.errorString())
                           .arg(parseError.offset);
        return result;
    }
    const QJsonObject root = doc.object();
    try {
        if (root.value(QStringLiteral("format")).toString() != QLatin1String("zelt-config"))
            refuse(QString(), QStringLiteral("поле \"format\" должно быть \"zelt-config\""));
        // The device goes into result before the later checks, so a refused file still reports it.
        result.device = intOf(root, QStringLiteral("device"), QStringLiteral("устройство"), 1, 31);
        loadUnits(root, zelt);
        std::array<bool, 8> seen{};
        const QJsonValue modules = root.value(QStringLiteral("modules"));
        if (!modules.isArray())
            refuse(QString(), QStringLiteral("поле \"modules\" должно быть списком"));
        // A non-object entry becomes an empty object and is refused for its missing "module".
        for (const QJsonValue &v : modules.toArray())
            loadModule(v.toObject(), zelt, result.device - 1, seen);
    } catch (const Refusal &r) {
        result.error = r.text;
        return result;
    }
    // The device kind is set only after every module has loaded.
    zelt.TipPribor = db::IdentifiedZelt;
    result.ok = true;
    return result;
}

} // namespace zelt::configtools
