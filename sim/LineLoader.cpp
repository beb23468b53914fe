#include "LineLoader.h"

#include "FenoRanges.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelt::sim {

namespace {

const char *const kDefaultUnits[16] = {"град.С", "%",     "МПа",   "КПа", "кг/cм2", "атм",
                                       "об/мин", "1/с",   "мм/с2", "м3/ч", "нм3/ч",  "кг/ч",
                                       "т/ч",    "м",     "резерв", "резерв"};

struct BadFile {
    QString message;
};

// Walks the document keeping the place (device, slot, input) for the messages.
class Reader {
public:
    QString place;

    [[noreturn]] void fail(const QString &field, const QString &what) const
    {
        QString where = place.isEmpty() ? QString() : place + QStringLiteral(": ");
        if (!field.isEmpty())
            where += QStringLiteral("field '%1': ").arg(field);
        throw BadFile{where + what};
    }

    void onlyKeys(const QJsonObject &o, const QStringList &allowed) const
    {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!allowed.contains(it.key()))
                fail(it.key(), QStringLiteral("unknown field (allowed: %1)").arg(allowed.join(QStringLiteral(", "))));
    }

    int integer(const QJsonObject &o, const QString &key, int lo, int hi, int def) const
    {
        if (!o.contains(key))
            return def;
        return integerValue(o.value(key), key, lo, hi);
    }

    int integerValue(const QJsonValue &v, const QString &key, int lo, int hi) const
    {
        double d = 0;
        if (v.isDouble()) {
            d = v.toDouble();
        } else if (v.isString() && v.toString().startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
            bool ok = false;
            d = v.toString().mid(2).toInt(&ok, 16);
            if (!ok)
                fail(key, QStringLiteral("'%1' is not a hexadecimal number").arg(v.toString()));
        } else {
            fail(key, QStringLiteral("expected an integer %1..%2").arg(lo).arg(hi));
        }
        if (d != std::floor(d) || d < lo || d > hi)
            fail(key, QStringLiteral("expected an integer %1..%2, got %3").arg(lo).arg(hi).arg(d));
        return int(d);
    }

    bool boolean(const QJsonObject &o, const QString &key) const
    {
        if (!o.contains(key))
            return false;
        if (!o.value(key).isBool())
            fail(key, QStringLiteral("expected true or false"));
        return o.value(key).toBool();
    }

    std::optional<double> number(const QJsonObject &o, const QString &key) const
    {
        if (!o.contains(key))
            return std::nullopt;
        if (!o.value(key).isDouble())
            fail(key, QStringLiteral("expected a number"));
        return o.value(key).toDouble();
    }

    QByteArray text(const QJsonValue &v, const QString &key, int maxBytes) const
    {
        if (!v.isString())
            fail(key, QStringLiteral("expected a text"));
        QByteArray bytes;
        if (!LineLoader::encode(v.toString(), &bytes))
            fail(key, QStringLiteral("\"%1\" has characters that Windows-1251 cannot carry").arg(v.toString()));
        if (bytes.size() > maxBytes)
            fail(key, QStringLiteral("\"%1\" is longer than %2 characters").arg(v.toString()).arg(maxBytes));
        return bytes;
    }

    // A numeric text of a block: a JSON text such as "-12.5" or a JSON number; empty is allowed.
    QByteArray numericText(const QJsonObject &o, const QString &key, const QByteArray &def) const
    {
        if (!o.contains(key))
            return def;
        const QJsonValue v = o.value(key);
        QByteArray t;
        if (v.isDouble())
            t = QByteArray::number(v.toDouble(), 'g', 7);
        else if (v.isString())
            t = v.toString().toLatin1();
        else
            fail(key, QStringLiteral("expected a numeric text such as \"12.5\""));
        static const QRegularExpression form(QStringLiteral("^(-?[0-9]+(\\.[0-9]+)?)?$"));
        if (!form.match(QString::fromLatin1(t)).hasMatch() || t.size() > 7)
            fail(key, QStringLiteral("\"%1\" is not a number of at most 7 characters with '.' as decimal point")
                          .arg(v.isString() ? v.toString() : QString::fromLatin1(t)));
        return t;
    }
};

QByteArray formatSetting(double v)
{
    QByteArray t = QByteArray::number(v, 'f', 1);
    if (t.size() > 7)
        t = QByteArray::number(qRound(v));
    return t.left(7);
}

InputConfig readInput(Reader &r, const QJsonObject &o, int type)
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
    in.min = r.numericText(o, QStringLiteral("min"), feno ? QByteArray::number(int(lo)) : QByteArray("0.0"));
    in.max = r.numericText(o, QStringLiteral("max"), feno ? QByteArray::number(int(hi)) : QByteArray("100.0"));
    bool okLo = false, okHi = false;
    const double mn = in.min.toDouble(&okLo), mx = in.max.toDouble(&okHi);
    if (okLo && okHi) {
        lo = mn;
        hi = mx;
    }
    const double low = lo + 0.2 * (hi - lo), high = lo + 0.8 * (hi - lo);
    const bool ll = in.setpointType == 1;
    in.sp1 = r.numericText(o, QStringLiteral("sp1"), formatSetting(ll ? high : low));
    in.sp2 = r.numericText(o, QStringLiteral("sp2"), formatSetting(ll ? low : high));

    in.value = r.number(o, QStringLiteral("value"));
    in.swing = in.value ? 0.02 : 0.45;
    if (const auto s = r.number(o, QStringLiteral("swing"))) {
        if (*s < 0 || *s > 1)
            r.fail(QStringLiteral("swing"), QStringLiteral("expected a fraction 0..1 of the scale"));
        in.swing = *s;
    }
    in.flags = r.integer(o, QStringLiteral("flags"), 0, 255, 0);
    if (in.flags & ~0xD8)
        r.fail(QStringLiteral("flags"), QStringLiteral("only bits 3, 4, 6 and 7 (8, 16, 64, 128) may be set; "
                                                       "the others are the state code and the calibration mode"));
    return in;
}

ModuleConfig readModule(Reader &r, const QJsonObject &o)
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
    for (int j = 0; j < 6; ++j) {
        r.place = moduleplace + QStringLiteral(", input %1").arg(j + 1);
        if (j < arr.size() && !arr.at(j).isObject())
            r.fail(QString(), QStringLiteral("expected an object"));
        m.inputs[size_t(j)] = readInput(r, j < arr.size() ? arr.at(j).toObject() : QJsonObject(), m.type);
    }
    r.place = outer;
    return m;
}

FaultConfig readFaults(Reader &r, const QJsonValue &v)
{
    FaultConfig f;
    if (v.isUndefined() || v.isNull())
        return f;
    if (!v.isObject())
        r.fail(QStringLiteral("faults"), QStringLiteral("expected an object"));
    const QJsonObject o = v.toObject();
    const QString outer = r.place;
    r.place += QStringLiteral(", faults");
    r.onlyKeys(o, {QStringLiteral("silent"), QStringLiteral("partialHeader"), QStringLiteral("partialBody"),
                   QStringLiteral("badCrcEvery"), QStringLiteral("foreignReply"), QStringLiteral("slowMs"),
                   QStringLiteral("functions"), QStringLiteral("count")});
    f.silent = r.boolean(o, QStringLiteral("silent"));
    f.partialHeader = r.boolean(o, QStringLiteral("partialHeader"));
    f.partialBody = r.boolean(o, QStringLiteral("partialBody"));
    f.foreignReply = r.boolean(o, QStringLiteral("foreignReply"));
    f.badCrcEvery = r.integer(o, QStringLiteral("badCrcEvery"), 0, 1000000, 0);
    f.slowMs = r.integer(o, QStringLiteral("slowMs"), 0, 60000, 0);
    f.count = r.integer(o, QStringLiteral("count"), 0, 1000000, 0);
    if (o.contains(QStringLiteral("functions"))) {
        if (!o.value(QStringLiteral("functions")).isArray())
            r.fail(QStringLiteral("functions"), QStringLiteral("expected an array of function codes"));
        for (const QJsonValue &c : o.value(QStringLiteral("functions")).toArray())
            f.functions << r.integerValue(c, QStringLiteral("functions"), 0, 255);
    }
    r.place = outer;
    return f;
}

DeviceConfig readDevice(Reader &r, const QJsonObject &o, int index)
{
    r.place = QStringLiteral("device #%1").arg(index + 1);
    r.onlyKeys(o, {QStringLiteral("number"), QStringLiteral("kind"), QStringLiteral("code"),
                   QStringLiteral("byteCount"), QStringLiteral("busyMs"), QStringLiteral("units"),
                   QStringLiteral("modules"), QStringLiteral("faults")});
    DeviceConfig d;
    if (!o.contains(QStringLiteral("number")))
        r.fail(QStringLiteral("number"), QStringLiteral("missing"));
    d.number = r.integer(o, QStringLiteral("number"), 1, 31, 0);
    r.place = QStringLiteral("device %1").arg(d.number);

    const QString kind = o.value(QStringLiteral("kind")).toString(QStringLiteral("ZELT"));
    if (!o.value(QStringLiteral("kind")).isUndefined() && !o.value(QStringLiteral("kind")).isString())
        r.fail(QStringLiteral("kind"), QStringLiteral("expected \"ZELT\", \"foreign\" or \"unknown\""));
    if (kind.compare(QStringLiteral("ZELT"), Qt::CaseInsensitive) == 0)
        d.kind = DeviceKind::Zelt;
    else if (kind.compare(QStringLiteral("foreign"), Qt::CaseInsensitive) == 0)
        d.kind = DeviceKind::Foreign;
    else if (kind.compare(QStringLiteral("unknown"), Qt::CaseInsensitive) == 0)
        d.kind = DeviceKind::Unknown;
    else
        r.fail(QStringLiteral("kind"), QStringLiteral("expected \"ZELT\", \"foreign\" or \"unknown\", got \"%1\"").arg(kind));
    if (o.contains(QStringLiteral("code")) && d.kind != DeviceKind::Foreign)
        r.fail(QStringLiteral("code"), QStringLiteral("only a foreign device reports a code"));
    if (o.contains(QStringLiteral("byteCount")) && d.kind != DeviceKind::Unknown)
        r.fail(QStringLiteral("byteCount"), QStringLiteral("only a device of unknown kind has one"));
    d.code = r.integer(o, QStringLiteral("code"), 0, 255, 42);
    d.byteCount = r.integer(o, QStringLiteral("byteCount"), 0, 255, 5);
    if (d.kind == DeviceKind::Unknown && (d.byteCount == 3 || d.byteCount == 8))
        r.fail(QStringLiteral("byteCount"), QStringLiteral("3 and 8 are the byte counts of known kinds"));
    d.busyMs = r.integer(o, QStringLiteral("busyMs"), 0, 60000, 500);

    const QJsonValue units = o.value(QStringLiteral("units"));
    if (units.isString() && units.toString() == QStringLiteral("default")) {
        d.units = LineLoader::defaultUnits();
    } else if (units.isArray()) {
        const QJsonArray a = units.toArray();
        if (a.size() != 16)
            r.fail(QStringLiteral("units"), QStringLiteral("expected 16 names, got %1").arg(a.size()));
        QByteArray list;
        for (int i = 0; i < 16; ++i)
            list += r.text(a.at(i), QStringLiteral("units[%1]").arg(i), 6).leftJustified(6, ' ');
        d.units = list;
    } else if (!units.isUndefined() && !units.isNull()) {
        r.fail(QStringLiteral("units"), QStringLiteral("expected 16 names, \"default\" or null"));
    }

    const QJsonValue mods = o.value(QStringLiteral("modules"));
    if (!mods.isUndefined() && !mods.isArray())
        r.fail(QStringLiteral("modules"), QStringLiteral("expected an array"));
    if (d.kind != DeviceKind::Zelt && !mods.toArray().isEmpty())
        r.fail(QStringLiteral("modules"), QStringLiteral("only a ZELT device has modules"));
    QSet<int> usedSlots;
    for (const QJsonValue &m : mods.toArray()) {
        if (!m.isObject())
            r.fail(QStringLiteral("modules"), QStringLiteral("expected objects"));
        ModuleConfig mc = readModule(r, m.toObject());
        if (usedSlots.contains(mc.slot))
            r.fail(QStringLiteral("slot"), QStringLiteral("slot %1 is given twice").arg(mc.slot));
        usedSlots.insert(mc.slot);
        d.modules << mc;
    }
    d.faults = readFaults(r, o.value(QStringLiteral("faults")));
    return d;
}

} // namespace

bool LineLoader::encode(const QString &text, QByteArray *out)
{
    QStringEncoder enc("windows-1251");
    QByteArray bytes = enc.encode(text);
    if (enc.hasError())
        return false;
    // Some back ends replace what they cannot map instead of flagging it.
    QStringDecoder dec("windows-1251");
    if (QString(dec.decode(bytes)) != text)
        return false;
    *out = bytes;
    return true;
}

QByteArray LineLoader::defaultUnits()
{
    QByteArray list;
    for (const char *name : kDefaultUnits) {
        QByteArray b;
        encode(QString::fromUtf8(name), &b);
        list += b.leftJustified(6, ' ');
    }
    return list;
}

bool LineLoader::loadJson(const QByteArray &json, const QString &name, LineConfig *out, QString *error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError) {
        const QByteArray before = json.left(pe.offset);
        const int line = int(before.count('\n')) + 1;
        const int column = int(pe.offset - (before.lastIndexOf('\n') + 1)) + 1;
        *error = QStringLiteral("%1:%2:%3: not valid JSON: %4").arg(name).arg(line).arg(column).arg(pe.errorString());
        return false;
    }
    Reader r;
    try {
        if (!doc.isObject())
            r.fail(QString(), QStringLiteral("expected an object with \"devices\" at the top"));
        const QJsonObject top = doc.object();
        r.onlyKeys(top, {QStringLiteral("seed"), QStringLiteral("devices"), QStringLiteral("baud"),
                         QStringLiteral("stopBits")});
        LineConfig line;
        line.seed = quint64(r.integer(top, QStringLiteral("seed"), 0, 2147483647, 1));
        line.baud = r.integer(top, QStringLiteral("baud"), 0, 4000000, 0);
        line.stopBits = r.integer(top, QStringLiteral("stopBits"), 0, 2, 0);
        const QJsonValue devs = top.value(QStringLiteral("devices"));
        if (!devs.isArray() || devs.toArray().isEmpty())
            r.fail(QStringLiteral("devices"), QStringLiteral("expected an array of at least one device"));
        QSet<int> numbers;
        const QJsonArray arr = devs.toArray();
        for (int i = 0; i < arr.size(); ++i) {
            if (!arr.at(i).isObject()) {
                r.place = QStringLiteral("device #%1").arg(i + 1);
                r.fail(QString(), QStringLiteral("expected an object"));
            }
            DeviceConfig d = readDevice(r, arr.at(i).toObject(), i);
            if (numbers.contains(d.number))
                r.fail(QStringLiteral("number"), QStringLiteral("number %1 is given to two devices").arg(d.number));
            numbers.insert(d.number);
            line.devices << d;
        }
        *out = line;
        return true;
    } catch (const BadFile &bad) {
        *error = QStringLiteral("%1: %2").arg(name, bad.message);
        return false;
    }
}

bool LineLoader::loadFile(const QString &path, LineConfig *out, QString *error)
{
    // Only a regular file, opened without waiting: a FIFO nobody writes to would hang the
    // simulator, /dev/zero would never end.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = QStringLiteral("%1: cannot read: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = QStringLiteral("%1: not a regular file").arg(path);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = QStringLiteral("%1: cannot read: %2").arg(path, f.errorString());
        return false;
    }
    // A line file is a few kilobytes; anything much larger is no line file.
    const QByteArray json = f.read(MaxFileSize + 1);
    if (json.size() > MaxFileSize) {
        *error = QStringLiteral("%1: larger than %2 bytes; not a line file").arg(path).arg(MaxFileSize);
        return false;
    }
    return loadJson(json, path, out, error);
}

} // namespace zelt::sim
