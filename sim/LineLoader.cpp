/*
 * Turns the text of a line file into a LineConfig. loadFile opens the file and checks its size,
 * loadJson parses the JSON and walks the top level, and readDevice checks each device, handing
 * modules to readModule and fault settings to readFaults. All the readers share one FieldReader.
 * Its place is set to the device, then extended with the slot, input or faults and restored
 * afterwards, so a BadFile thrown at any depth names where the problem lies. loadJson catches that
 * BadFile in one spot and turns it into the error text.
 */
#include "LineLoader.h"

#include "ModuleFields.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

using namespace fields;

namespace {

// Sixteen unit names written in UTF-8 source text. defaultUnits converts each one to Windows-1251
// and pads it to 6 bytes, which gives the 96-byte list.
const char *const kDefaultUnits[16] = {"град.С", "%",     "МПа",   "КПа", "кг/cм2", "атм",
                                       "об/мин", "1/с",   "мм/с2", "м3/ч", "нм3/ч",  "кг/ч",
                                       "т/ч",    "м",     "резерв", "резерв"};

// Absent or null faults give a FaultConfig with every mode off. While the fields are read, the
// place carries ", faults" so that messages point into the faults object.
FaultConfig readFaults(FieldReader &r, const QJsonValue &v)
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
    // A missing field falls back to 0, which FaultConfig reads as no bad CRCs, no delay and all
    // replies respectively.
    f.badCrcEvery = r.integer(o, QStringLiteral("badCrcEvery"), 0, 1000000, 0);
    f.slowMs = r.integer(o, QStringLiteral("slowMs"), 0, 60000, 0);
    f.count = r.integer(o, QStringLiteral("count"), 0, 1000000, 0);
    if (o.contains(QStringLiteral("functions"))) {
        if (!o.value(QStringLiteral("functions")).isArray())
            r.fail(QStringLiteral("functions"), QStringLiteral("expected an array of function codes"));
        // Each entry goes through integerValue, so both numbers and hex texts such as "0x45" are
        // accepted, limited to 0..255. An empty array leaves functions empty, which means every
        // function.
        for (const QJsonValue &c : o.value(QStringLiteral("functions")).toArray())
            f.functions << r.integerValue(c, QStringLiteral("functions"), 0, 255);
    }
    r.place = outer;
    return f;
}

DeviceConfig readDevice(FieldReader &r, const QJsonObject &o, int index)
{
    // The place first names the device by its position, because its number is not known yet. Once
    // the number is read, the place switches to "device N".
    r.place = QStringLiteral("device #%1").arg(index + 1);
    r.onlyKeys(o, {QStringLiteral("number"), QStringLiteral("kind"), QStringLiteral("code"),
                   QStringLiteral("byteCount"), QStringLiteral("busyMs"), QStringLiteral("units"),
                   QStringLiteral("modules"), QStringLiteral("faults")});
    DeviceConfig d;
    if (!o.contains(QStringLiteral("number")))
        r.fail(QStringLiteral("number"), QStringLiteral("missing"));
    d.number = r.integer(o, QStringLiteral("number"), 1, 31, 0);
    r.place = QStringLiteral("device %1").arg(d.number);

    // A missing kind reads as ZELT. A kind that is not a string also yields the default text here,
    // so only the type check on the next line rejects it.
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
    // code and byteCount are refused on the wrong kind before they are read, so the defaults 42
    // and 5 stand in devices that do not use them.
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
    // "default" is the only string accepted. An array needs exactly 16 names, each at most 6 bytes
    // once encoded and padded with spaces to 6. For example, "%" becomes '%' plus five spaces, so
    // the list always has 96 bytes.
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
    // A modules value that is not an array has already failed above, so here it is an array or
    // undefined, and undefined gives an empty array. Only a non-ZELT device with at least one
    // module is refused.
    if (d.kind != DeviceKind::Zelt && !mods.toArray().isEmpty())
        r.fail(QStringLiteral("modules"), QStringLiteral("only a ZELT device has modules"));
    // Slots must be unique within a device. readModule restores the device's place before it
    // returns, so the duplicate-slot message names the device only.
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

// Encodes to Windows-1251, then decodes the bytes back and accepts them only when the round trip
// gives the original text. On failure, *out is left as it was.
bool fields::encode(const QString &text, QByteArray *out)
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

bool LineLoader::encode(const QString &text, QByteArray *out)
{
    return fields::encode(text, out);
}

QByteArray LineLoader::defaultUnits()
{
    QByteArray list;
    // Every default name has at most 6 characters, each a single Windows-1251 byte, so padding
    // each to 6 yields 16 × 6 = 96 bytes.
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
    // One reader serves every level. Any fail inside the try throws BadFile, and the catch
    // prefixes its message with the file name.
    FieldReader r;
    try {
        if (!doc.isObject())
            r.fail(QString(), QStringLiteral("expected an object with \"devices\" at the top"));
        const QJsonObject top = doc.object();
        r.onlyKeys(top, {QStringLiteral("seed"), QStringLiteral("devices"), QStringLiteral("baud"),
                         QStringLiteral("stopBits")});
        LineConfig line;
        // The seed is limited to the positive int range because integer returns an int. A missing
        // seed gives 1.
        line.seed = quint64(r.integer(top, QStringLiteral("seed"), 0, 2147483647, 1));
        line.baud = r.integer(top, QStringLiteral("baud"), 0, 4000000, 0);
        line.stopBits = r.integer(top, QStringLiteral("stopBits"), 0, 2, 0);
        const QJsonValue devs = top.value(QStringLiteral("devices"));
        if (!devs.isArray() || devs.toArray().isEmpty())
            r.fail(QStringLiteral("devices"), QStringLiteral("expected an array of at least one device"));
        // Device numbers must be unique across the line. The check runs after readDevice, so
        // r.place already reads "device N" for the repeated number.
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
    // fstat inspects the descriptor that was opened, so the type checked is that of the file about
    // to be read. After the check, O_NONBLOCK is cleared again for the read itself.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = QStringLiteral("%1: not a regular file").arg(path);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QFile f;
    // With AutoCloseHandle, f closes the descriptor when it goes out of scope, which covers the
    // early return on oversize below.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = QStringLiteral("%1: cannot read: %2").arg(path, f.errorString());
        return false;
    }
    // A line file is a few kilobytes; anything much larger is no line file.
    const QByteArray json = f.read(MaxFileSize + 1);
    // Reading one byte past the limit tells a file of exactly MaxFileSize bytes, which is
    // accepted, from a larger one.
    if (json.size() > MaxFileSize) {
        *error = QStringLiteral("%1: larger than %2 bytes; not a line file").arg(path).arg(MaxFileSize);
        return false;
    }
    return loadJson(json, path, out, error);
}

} // namespace zelt::sim
