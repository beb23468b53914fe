// zelt-cli poll: the polling timer of the main window with a CSV log: reads a device every
// S seconds and writes one row per input per read (UTF-8 CSV) to a file or to standard
// output, until --count reads are done or Ctrl+C stops it; the file is flushed after every
// read and closed cleanly.

#include "CliCommon.h"
#include "CsvValueLog.h"
#include "DeviceRead.h"
#include "InterruptWatch.h"
#include "LinkSession.h"
#include "Obrport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace zelt::cli {
namespace {

// This is the wait between attempts to reopen a lost port, the "2 s" that the help text promises.
constexpr int kReopenIntervalMs = 2000;

// One request into the image; on failure the program's message goes to stderr.
bool request(LinkSession &s, int devIndex, std::uint8_t func, const QByteArray &payload, QByteArray *reply)
{
    link::ReplyBuffer buffer{};
    // The exchange fills a local buffer. On any status other than Ok, ReportStatus gets the device
    // index and the status, and reply is left untouched.
    const int status = s.port().Exchange(devIndex, func, db::bytesOf(payload), buffer);
    if (status != link::Status::Ok) {
        s.port().ReportStatus(devIndex, status);
        return false;
    }
    *reply = QByteArray(reinterpret_cast<const char *>(buffer.data()),
                        qBound(0, s.port().ExpectedReplyLength(), link::kReplyBufferSize));
    // The copied length is the expected reply length, clamped to 0..kReplyBufferSize so the copy
    // stays inside the buffer.
    return true;
}

// A polling read once the blocks are known: identify and live values, as the timer's read
// does. A device whose modules changed is read whole again.
bool pollValues(LinkSession &s, int device, DeviceImage &image)
{
    const int devIndex = device - 1;
    db::TProgZELTClass &zelt = image.zelt;
    // The module types are copied before the identify reply is decoded, so a change of fitted
    // modules can be seen afterwards.
    const auto before = zelt.TipModul;
    QByteArray reply;
    if (!request(s, devIndex, 0x11, {}, &reply))
        return false;
    // TipPribor is reset to -1 before decoding. A reply that does not identify the device then
    // fails the test below, instead of passing on the previous read's value.
    zelt.TipPribor = -1;
    zelt.DecodeReply(0x11, reply);
    // If the device no longer identifies as expected, or its modules changed, the image is cleared
    // and read whole. A complete image also counts as a successful read, even when ReadDevice
    // returned non-zero.
    if (zelt.GetTipPribor() != db::IdentifiedZelt || zelt.TipModul != before) {
        image = DeviceImage{};
        return ReadDevice(s, device, image) == kExitOk || image.complete;
    }
    // any(from, to) is true when a module slot in [from, to) has a nonzero type.
    auto any = [&](int from, int to) {
        for (int m = from; m < to; ++m)
            if (zelt.GetTipModul(m) != 0)
                return true;
        return false;
    };
    QByteArray first;
    QByteArray second;
    // Live values come in two halves of 24, one for modules 0..3 and one for modules 4..7, which
    // is 4 modules of 6 inputs each. A half with no fitted module is not requested, and its array
    // stays empty for AssembleValueBuffer.
    if (any(0, 4) && !request(s, devIndex, 0x47, db::ValuesReadPayload(0, 24), &first))
        return false;
    if (any(4, 8) && !request(s, devIndex, 0x47, db::ValuesReadPayload(24, 24), &second))
        return false;
    zelt.DecodeReply(0x47, db::AssembleValueBuffer(first, second));
    return true;
}

int run(const QStringList &args)
{
    QCommandLineParser parser;
    addPortOptions(parser);
    parser.addOptions({
        {QStringLiteral("device"), QStringLiteral("Device number, 1..31."), QStringLiteral("N")},
        {QStringLiteral("interval"), QStringLiteral("Seconds from one read to the next (default 3; 0.1 at least)."),
         QStringLiteral("S"), QStringLiteral("3")},
        {QStringLiteral("count"), QStringLiteral("Stop after K reads (default: until Ctrl+C)."), QStringLiteral("K")},
        {QStringLiteral("csv"), QStringLiteral("Append the rows to FILE instead of standard output."),
         QStringLiteral("FILE")},
        {QStringLiteral("exit-on-loss"), QStringLiteral("End with exit status 1 when the port is lost, instead of waiting for it.")},
    });
    if (!parseArgs(parser, args,
                   QStringLiteral("Reads a device every S seconds as the polling timer does and writes one CSV row\n"
                                  "per input per read: time (ISO 8601), device, module, input, tag, value, unit,\n"
                                  "state. The CSV is UTF-8; a FILE gets a byte order mark and one header, and a\n"
                                  "second run appends to it. Ctrl+C stops after the read under way, with the file\n"
                                  "flushed. A port that is lost (adapter pulled, server gone) is said in one line\n"
                                  "and tried again every 2 s; polling goes on once it opens (--exit-on-loss: exit\n"
                                  "status 1 instead). Exit status 0 when every read succeeded.")))
        return kExitOk;
    const PortOptions o = portOptions(parser);
    const int device = parseInt(requiredValue(parser, QStringLiteral("device")), QStringLiteral("device"), 1, 31);
    bool ok = false;
    // A decimal comma is accepted, so "0,5" reads as 0.5. Values outside 0.1..86400 seconds are a
    // usage error.
    const double seconds = parser.value(QStringLiteral("interval")).trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok || seconds < 0.1 || seconds > 86400)
        throw UsageError{QStringLiteral("--interval: '%1' is not a number of seconds 0.1..86400")
                             .arg(parser.value(QStringLiteral("interval")))};
    // A count of 0 means no limit: polling then runs until Ctrl+C or a loss ends it.
    const int count = parser.isSet(QStringLiteral("count"))
                          ? parseInt(parser.value(QStringLiteral("count")), QStringLiteral("count"), 1, 1 << 30)
                          : 0;

    values::CsvValueLog log;
    QString why;
    const QString csv = parser.value(QStringLiteral("csv")).trimmed();
    // An empty --csv writes to stdout. The log is opened before the port, so a file that cannot be
    // written fails without touching the line.
    if (!(csv.isEmpty() ? log.OpenStream(stdout, &why) : log.Open(csv, &why))) {
        err(QStringLiteral("zelt-cli: не удалось открыть %1: %2")
                .arg(csv.isEmpty() ? QStringLiteral("стандартный вывод") : QStringLiteral("файл ") + csv, why));
        return kExitFailed;
    }

    LinkSession session;
    if (!session.open(o))
        return kExitFailed;
    link::InterruptWatch watch;
    const bool exitOnLoss = parser.isSet(QStringLiteral("exit-on-loss"));
    link::TComPortClass &port = session.port();
    QString lostReason;
    // The callback only records the reason; it is reported after the read under way. An empty
    // reason becomes "?" so that the non-empty test below still fires.
    port.onLineLost = [&lostReason](const QString &reason) { lostReason = reason.isEmpty() ? QStringLiteral("?") : reason; };
    // Waits for the lost port to open again, trying every 2 s; false when stopped first.
    const auto reopen = [&] {
        // The settings are parsed once. If parsing fails, the loop just waits, and returns false
        // only once Ctrl+C stops it.
        const auto settings = link::TComPortClass::ParseSettings(port.PortSettings);
        QString reason;
        while (!watch.stopped()) {
            watch.wait(kReopenIntervalMs);
            if (settings && !watch.stopped() && port.OpenWith(*settings, &reason))
                return true;
        }
        return false;
    };
    DeviceImage image;
    // known tells whether the device's blocks have been read. While it is false, a read is a full
    // ReadDevice; otherwise it is the shorter pollValues.
    bool known = false;
    int result = kExitOk;
    QElapsedTimer since;
    for (int done = 0; (count == 0 || done < count) && !watch.stopped(); ++done) {
        since.start();
        bool read = false;
        if (!known) {
            image = DeviceImage{};
            // ReadDevice's return value is not used here; only image.complete decides whether this
            // read counts.
            ReadDevice(session, device, image);
            known = read = image.complete;
        } else {
            read = pollValues(session, device, image);
            // A failed poll clears known, so the next read is a full one again.
            known = read;
        }
        // Rows are appended only after a successful read. A failed write ends polling with 1,
        // since the log cannot be continued.
        if (read && !log.Append(values::PolledRows(image.zelt, device, QDateTime::currentDateTime()), &why)) {
            err(QStringLiteral("zelt-cli: запись в файл не удалась: ") + why);
            result = kExitFailed;
            break;
        }
        // A failed read sets the result to 1 but polling goes on, so exit status 0 means every
        // read succeeded.
        if (!read)
            result = kExitFailed;
        // A loss is handled after the read in which it happened, and that read still counts toward
        // --count because continue runs ++done. After a reopen, known is cleared so the next read
        // is full, and the interval wait is skipped.
        if (!lostReason.isEmpty()) {
            err(QCoreApplication::translate("cli", "zelt-cli: порт %1 потерян (%2)").arg(port.PortSettings.PortName, lostReason)
                + (exitOnLoss ? QString() : QCoreApplication::translate("cli", "; попытка открыть его снова каждые 2 с")));
            lostReason.clear();
            if (exitOnLoss || !reopen())
                break;
            err(QCoreApplication::translate("cli", "zelt-cli: порт %1 снова открыт, опрос продолжается").arg(port.PortSettings.PortName));
            known = false;
            continue;
        }
        // There is no wait after the last counted read. Otherwise the time the read took is
        // subtracted: with a 3 s interval and an 800 ms read, the wait is 2200 ms.
        if (count == 0 || done + 1 < count)
            watch.wait(static_cast<int>(seconds * 1000) - static_cast<int>(since.elapsed()));
    }
    log.Close();
    // The callback is cleared before the port is closed, so no later call reaches the lambda,
    // which holds a reference to a local of this function.
    port.onLineLost = nullptr;
    port.ClosePort();
    return result;
}

} // namespace

static const CommandRegistration registration{
    {QStringLiteral("poll"), QStringLiteral("read a device every S seconds, one CSV row per input per read"), &run}};

} // namespace zelt::cli
