// Fuzz target: what a device sends back, through the exchange and every decoder.
//
// Input: one selector byte, then the bytes on the line.
//   bits 0-3  the request's function code (an index into kFunctions)
//   bit 4     the device was identified as a ZELT first (block replies are taken then)
//   bit 5     the harness puts a correct CRC where the reply's own byte count says it ends,
//             so that the decoders behind a successful exchange are reached too
//   bit 6     0: the bytes go straight into each decoder as the reply frame of each code;
//             1: they are the line's answer to the request, through the exchange
// One path per input keeps an input cheap; the fuzzer reaches both through bit 6.

#include "Comportclass.h"
#include "FuzzViews.h"
#include "DisplayTexts.h"
#include "ItemList.h"
#include "Payloads.h"
#include "Progzeltclass.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

using namespace zelt;

constexpr std::uint8_t kFunctions[16] = {0x11, 0x44, 0x47, 0x45, 0x46, 0x0E, 0x05, 0x0F,
                                         0x01, 0x03, 0x42, 0x43, 0x64, 0x02, 0x04, 0x06};

// A line whose device answers with the fuzzer's bytes: reads take them in order, across
// attempts, until none are left (then the line is silent).
class StreamLine final : public link::ISerialLine {
public:
    explicit StreamLine(const QByteArray &bytes) : bytes_(bytes) {}
    bool open(const link::LineSettings &, QString *) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool purge(QString *) override { return true; }
    bool write(const std::uint8_t *, int count, QString *) override { return count >= 0; }
    bool drain(QString *) override { return true; }
    int read(std::uint8_t *buf, int count, QString *) override
    {
        const int n = std::clamp<int>(int(bytes_.size() - at_), 0, std::max(count, 0));
        std::copy_n(bytes_.constData() + at_, n, buf);
        at_ += n;
        return n;
    }

private:
    QByteArray bytes_;
    qsizetype at_ = 0;
    bool open_ = false;
};

class FakeClock final : public link::IClock {
public:
    qint64 msecsSinceMidnight() override { return now_ % (24LL * 3600 * 1000); }
    QDateTime localNow() override { return QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addMSecs(now_); }
    void sleepMs(int ms) override { now_ += std::max(ms, 0); }

private:
    qint64 now_ = 0;
};

class QuietMessenger final : public link::IMessenger {
public:
    link::MsgAnswer show(const link::Message &) override { return link::MsgAnswer::Ok; }
    void beep() override {}
};

// Everything the windows would show of the database, run once. The calibration window shows
// one module at a time: kalModule.
void showAll(db::TProgZELTClass &d, int kalModule)
{
    db::ItemList defaults(db::defaultUnitNames());
    db::ItemList change;
    d.ShowRazmList(defaults, change);
    for (int m = 0; m < db::ModuleCount; ++m) {
        QString error;
        d.ParseBlok(m, &error);
        d.ShowBlokLabels(m, &defaults, &change);
        if (m == kalModule)
            d.ShowKalInputs(m);
        for (int j = 0; j < db::InputsPerModule; ++j) {
            (void)d.GetMinSkText(m, j);
            (void)d.GetMaxSkText(m, j);
            (void)d.GetUst1Text(m, j);
            (void)d.GetUst2Text(m, j);
            (void)d.GetPoz(m, j);
            (void)d.SignalUnit(m, j, j % 2 == 0);
            (void)db::TProgZELTClass::RangeTable(d.GetTipVh(m, j));
        }
    }
    d.ShowModules();
    for (int k = 0; k < db::InputCount; ++k)
        (void)d.GetZnachText(k);
    for (int r = 0; r < db::KalRowCount; ++r)
        (void)d.GetKalZnachText(r);
    for (int i = 0; i < db::RazmCount; ++i)
        (void)d.GetRazmName(i);
}

void decodeDirectly(const QByteArray &frame, bool identified)
{
    db::TProgZELTClass d;
    fuzz::Views views;
    views.attach(d);
    if (identified)
        d.TipPribor = db::IdentifiedZelt;
    const auto *p = reinterpret_cast<const quint8 *>(frame.constData());
    for (std::uint8_t func : kFunctions)
        d.DecodeReply(func, p, frame.size());
    d.DecodeReply(0x47, db::AssembleValueBuffer(frame, frame));
    d.DecodeReply(0x47, db::AssembleValueBuffer(frame, QByteArray()));
    d.DecodeKalReply6(p, frame.size());
    d.DecodeKalReply7(p, frame.size());
    d.SetRazmList(p, frame.size());
    showAll(d, frame.isEmpty() ? 0 : quint8(frame.at(0)) % db::ModuleCount);
}

void throughExchange(QByteArray line, std::uint8_t func, bool identified, bool fixCrc)
{
    if (fixCrc && line.size() >= 3) {
        const int length = quint8(line.at(2)) + 5;
        if (line.size() >= length) {
            const auto crc = link::TComPortClass::Crc16(length - 2, reinterpret_cast<const std::uint8_t *>(line.constData()));
            line[length - 2] = char(crc & 0xFF);
            line[length - 1] = char(crc >> 8);
        }
    }
    StreamLine stream(line);
    FakeClock clock;
    QuietMessenger messenger;
    link::TComPortClass port(stream, clock, messenger);
    port.PortSettings.PortName = QStringLiteral("fuzz");
    if (port.OpenPort() != 0)
        return;
    db::TProgZELTClass d;
    fuzz::Views views;
    views.attach(d);
    if (identified)
        d.TipPribor = db::IdentifiedZelt;
    QByteArray payload;
    if (func == 0x44)
        payload = db::BlockReadPayload(identified ? 1 : db::UnitListBlock);
    else if (func == 0x47)
        payload = db::ValuesReadPayload(1, 24);
    link::ReplyBuffer reply{};
    const int status = port.Exchange(0, func, db::bytesOf(payload), reply);
    (void)port.StatusMessage(0, status);
    port.ReportStatus(0, status);
    if (status == link::Status::Ok) {
        const qsizetype n = std::clamp<qsizetype>(port.ReceivedLength(), 0, qsizetype(reply.size()));
        if (func == 0x44 && !identified)
            d.SetRazmList(reply.data(), n);
        else
            d.DecodeReply(func, reply.data(), n);
        showAll(d, (func + n) % db::ModuleCount);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const std::uint8_t selector = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const bool identified = selector & 0x10;
    if (selector & 0x40)
        throughExchange(bytes, kFunctions[selector & 0x0F], identified, selector & 0x20);
    else
        decodeDirectly(bytes, identified);
    return 0;
}
