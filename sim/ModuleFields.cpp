/*
 * Reads one module object and up to six input objects into a ModuleConfig, rejecting unknown or
 * misplaced fields. readModule extends the reader's place with the slot and then each input
 * number, and restores the outer place on return. readInput needs the module type first: FENO
 * inputs take sensor and range checked against FenoRanges, while the other types take scale type,
 * dead zone and signal. Default scale limits and setpoints are derived from that range or scale.
 */
#include "ModuleFields.h"

#include "FenoRanges.h"

#include <QJsonArray>

namespace zelt::sim::fields {

namespace {

// Setpoint defaults use one decimal. If that exceeds 7 characters, the value is rounded to an
// integer: 1234567.8 gives a 9-character text, so "1234568" is used. left(7) cuts anything still
// longer.
QByteArray formatSetting(double v)
{
    QByteArray t = QByteArray::number(v, 'f', 1);
    if (t.size() > 7)
        t = QByteArray::number(qRound(v));
    return t.left(7);
}

} // namespace

InputConfig readInput(FieldReader &r, const QJsonObject &o, int type)
{
    const bool feno = type == 3;
    QStringList allowed = {QStringLiteral("tag"),   QStringLiteral("unit"),  QStringLiteral("setpointType"),
                           QStringLiteral("min"),   QStringLiteral("max"),   QStringLiteral("sp1"),
                           QStringLiteral("sp2"),   QStringLiteral("value"), QStringLiteral("swing"),
                           QStringLiteral("flags")};
    if (feno)
        allowed << QStringLiteral("sensor") << QStringLiteral("range");
    else
        allowed << QStringLiteral("scaleType") << QStringLiteral("deadZone") << QStringLiteral("signal");
    // A key that belongs to the other kind of module gets a message saying so instead of the
    // generic unknown-field message.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!allowed.contains(it.key())) {
            const QStringList fenoOnly = {QStringLiteral("sensor"), QStringLiteral("range")};
            const QStringList otherOnly = {QStringLiteral("scaleType"), QStringLiteral("deadZone"),
                                           QStringLiteral("signal")};
            if (!feno && fenoOnly.contains(it.key()))
                r.fail(it.key(), QStringLiteral("is for FENO inputs only"));
            if (feno && otherOnly.contains(it.key()))
                r.fail(it.key(), QStringLiteral("is not used by FENO inputs (use sensor and range)"));
            r.fail(it.key(), QStringLiteral("unknown field (allowed: %1)").arg(allowed.join(QStringLiteral(", "))));
        }

    InputConfig in;
    if (o.contains(QStringLiteral("tag")))
        in.tag = r.text(o.value(QStringLiteral("tag")), QStringLiteral("tag"), 8);
    in.unit = r.integer(o, QStringLiteral("unit"), 0, 15, 0);

    const QJsonValue st = o.value(QStringLiteral("setpointType"));
    if (st.isString()) {
        const int i = QStringList{QStringLiteral("LH"), QStringLiteral("LL"), QStringLiteral("HH")}.indexOf(st.toString());
        if (i < 0)
            r.fail(QStringLiteral("setpointType"), QStringLiteral("expected \"LH\", \"LL\" or \"HH\""));
        in.setpointType = i;
    } else {
        in.setpointType = r.integer(o, QStringLiteral("setpointType"), 0, 2, 0);
    }

    double lo = 0, hi = 100;
    if (feno) {
        in.typeNibble = r.integer(o, QStringLiteral("sensor"), 0, 15, 0);
        const auto &ranges = FenoRanges::forSensor(in.typeNibble);
        // A sensor without a table accepts only range 0 and takes -200..200 as its default scale.
        if (ranges.empty()) {
            in.range = r.integer(o, QStringLiteral("range"), 0, 0, 0);
            lo = -200;
            hi = 200;
        } else {
            in.range = r.integer(o, QStringLiteral("range"), 0, int(ranges.size()) - 1, 0);
            lo = ranges[size_t(in.range)].first;
            hi = ranges[size_t(in.range)].second;
        }
    } else {
        const QJsonValue sc = o.value(QStringLiteral("scaleType"));
        if (sc.isString()) {
            const int i = QStringList{QStringLiteral("linear"), QStringLiteral("sqrt")}.indexOf(sc.toString());
            if (i < 0)
                r.fail(QStringLiteral("scaleType"), QStringLiteral("expected \"linear\", \"sqrt\", 0 or 1"));
            in.typeNibble = i;
        } else {
            in.typeNibble = r.integer(o, QStringLiteral("scaleType"), 0, 1, 0);
        }
        in.deadZone = r.integer(o, QStringLiteral("deadZone"), 0, 3, 0);
        in.signal = r.integer(o, QStringLiteral("signal"), 0, 7, 0);
    }
    // FENO defaults take the range's limits as integers, so sensor 4 with range 2 gives "0" and
    // "100". Other modules default to "0.0" and "100.0".
    in.min = r.numericText(o, QStringLiteral("min"), feno ? QByteArray::number(int(lo)) : QByteArray("0.0"));
    in.max = r.numericText(o, QStringLiteral("max"), feno ? QByteArray::number(int(hi)) : QByteArray("100.0"));
    bool okLo = false, okHi = false;
    const double mn = in.min.toDouble(&okLo), mx = in.max.toDouble(&okHi);
    if (okLo && okHi) {
        lo = mn;
        hi = mx;
    }
    // Default setpoints sit at 20 % and 80 % of the scale, and for LL the first setpoint is the
    // higher one, as alarmCode expects. Example: min 0, max 100 and LL give sp1 "80.0" and sp2
    // "20.0".
    const double low = lo + 0.2 * (hi - lo), high = lo + 0.8 * (hi - lo);
    const bool ll = in.setpointType == 1;
    in.sp1 = r.numericText(o, QStringLiteral("sp1"), formatSetting(ll ? high : low));
    in.sp2 = r.numericText(o, QStringLiteral("sp2"), formatSetting(ll ? low : high));

    in.value = r.number(o, QStringLiteral("value"));
    // With a fixed value the default swing is 2 % of the span, otherwise 45 %. An explicit swing
    // in 0..1 replaces either default.
    in.swing = in.value ? 0.02 : 0.45;
    if (const auto s = r.number(o, QStringLiteral("swing"))) {
        if (*s < 0 || *s > 1)
            r.fail(QStringLiteral("swing"), QStringLiteral("expected a fraction 0..1 of the scale"));
        in.swing = *s;
    }
    in.flags = r.integer(o, QStringLiteral("flags"), 0, 255, 0);
    // 0xD8 is bits 3, 4, 6 and 7, so any other bit fails this check.
    if (in.flags & ~0xD8)
        r.fail(QStringLiteral("flags"), QStringLiteral("only bits 3, 4, 6 and 7 (8, 16, 64, 128) may be set; "
                                                       "the others are the state code and the calibration mode"));
    return in;
}

ModuleConfig readModule(FieldReader &r, const QJsonObject &o)
{
    r.onlyKeys(o, {QStringLiteral("slot"), QStringLiteral("type"), QStringLiteral("inputs"),
                   QStringLiteral("coldJunction")});
    ModuleConfig m;
    if (!o.contains(QStringLiteral("slot")))
        r.fail(QStringLiteral("slot"), QStringLiteral("missing"));
    m.slot = r.integer(o, QStringLiteral("slot"), 1, 8, 0);
    const QString outer = r.place;
    r.place = outer + QStringLiteral(", slot %1").arg(m.slot);
    const QJsonValue t = o.value(QStringLiteral("type"));
    if (t.isUndefined())
        r.fail(QStringLiteral("type"), QStringLiteral("missing"));
    // A string starting with lower-case "0x" goes to integerValue as hex. Other strings are
    // matched by name after upper-casing, so "feno" gives type 3.
    if (t.isString() && !t.toString().startsWith(QStringLiteral("0x"))) {
        const int i = QStringList{QStringLiteral("KORA"), QStringLiteral("LUMA"), QStringLiteral("FENO"),
                                  QStringLiteral("PIRA")}.indexOf(t.toString().toUpper());
        if (i < 0)
            r.fail(QStringLiteral("type"), QStringLiteral("expected KORA, LUMA, FENO, PIRA or a number 1..255"));
        m.type = i + 1;
    } else {
        m.type = r.integerValue(t, QStringLiteral("type"), 1, 255);
    }
    if (const auto cj = r.number(o, QStringLiteral("coldJunction"))) {
        if (m.type != 3)
            r.fail(QStringLiteral("coldJunction"), QStringLiteral("only a FENO module has the extra channel"));
        m.coldJunction = *cj;
    }
    const QJsonValue ins = o.value(QStringLiteral("inputs"));
    if (!ins.isUndefined() && !ins.isArray())
        r.fail(QStringLiteral("inputs"), QStringLiteral("expected an array of at most 6 inputs"));
    const QJsonArray arr = ins.toArray();
    if (arr.size() > 6)
        r.fail(QStringLiteral("inputs"), QStringLiteral("a module has 6 inputs, got %1").arg(arr.size()));
    const QString moduleplace = r.place;
    // All six inputs are read, missing ones from an empty object, so each gets the defaults. An
    // entry that is not an object fails with that input's place.
    for (int j = 0; j < 6; ++j) {
        r.place = moduleplace + QStringLiteral(", input %1").arg(j + 1);
        if (j < arr.size() && !arr.at(j).isObject())
            r.fail(QString(), QStringLiteral("expected an object"));
        m.inputs[size_t(j)] = readInput(r, j < arr.size() ? arr.at(j).toObject() : QJsonObject(), m.type);
    }
    // The place goes back to the device's, so a later duplicate-slot message does not name this
    // slot.
    r.place = outer;
    return m;
}

} // namespace zelt::sim::fields
