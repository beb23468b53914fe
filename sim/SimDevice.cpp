/*
 * Simulates one device of the line byte by byte: the constructor lays out an eight-slot memory of
 * 230-byte blocks from the configured modules, and handle answers each request frame from that
 * memory and the clock. handle wraps answer with the configured fault modes; answer dispatches on
 * the function code to the block, value and coil handlers, whose replies counted and exception
 * frame with the current number and a CRC. Block and coil writes change the memory that later
 * reads and live values use, and a stored block can renumber the device and keep it busy for a
 * while.
 */
#include "SimDevice.h"

#include "LiveValues.h"
#include "ModbusCrc.h"

#include <algorithm>
#include <cmath>

namespace zelt::sim {

namespace {

constexpr quint8 kIdentify = 0x11, kReadBlock = 0x44, kWriteBlock = 0x45, kEcho = 0x0E, kReadValues = 0x47,
                 kWriteCoil = 0x05;
constexpr quint8 kUnitBlock = 0x23;
constexpr quint8 kIllegalAddress = 2, kIllegalValue = 3, kBusy = 6;
// A block is a 2-byte header, six 30-byte input records from offset 2 and six 8-byte tags from
// 182: 2 + 6 × 30 = 182 and 182 + 6 × 8 = 230. The four 7-byte fields of a record start at these
// offsets.
constexpr int kRecord = 30, kTags = 182;
constexpr int kMinField = 2, kMaxField = 9, kSp1Field = 16, kSp2Field = 23;

// Longer text is cut to 7 bytes and shorter text padded with spaces, so the block's size never
// changes; "12.5" is stored as "12.5   ".
void putField(QByteArray &block, int offset, const QByteArray &text)
{
    const QByteArray padded = text.left(7).leftJustified(7, ' ');
    block.replace(offset, 7, padded);
}

QByteArray buildBlock(const ModuleConfig &m, int deviceIndex)
{
    QByteArray b(SimDevice::kBlockSize, '\0');
    b[0] = char(m.slot);
    b[1] = char(deviceIndex);
    for (int j = 0; j < 6; ++j) {
        const InputConfig &in = m.inputs[size_t(j)];
        const int r = 2 + kRecord * j;
        // Unit in the high four bits, type in the low four; the next byte keeps the setpoint type
        // in its top two bits.
        b[r] = char((in.unit << 4) | (in.typeNibble & 0x0F));
        if (m.type == 3)
            b[r + 1] = char((in.setpointType << 6) | (in.range & 0x3F));
        else
            b[r + 1] = char((in.setpointType << 6) | (in.deadZone << 4) | (in.signal & 0x07));
        putField(b, r + kMinField, in.min);
        putField(b, r + kMaxField, in.max);
        putField(b, r + kSp1Field, in.sp1);
        putField(b, r + kSp2Field, in.sp2);
        b.replace(kTags + 8 * j, 8, in.tag.left(8).leftJustified(8, ' '));
    }
    return b;
}

} // namespace

// Unconfigured slots keep type 0 and an all-zero block, and type 0 is what the handlers test to
// refuse a slot; a module's slot must be 1..8, as it indexes the arrays directly.
SimDevice::SimDevice(const DeviceConfig &config, quint64 lineSeed)
    : cfg(config), seed(lineSeed), num(config.number), units(config.units)
{
    for (auto &b : blocks)
        b = QByteArray(kBlockSize, '\0');
    for (const ModuleConfig &m : cfg.modules) {
        const size_t i = size_t(m.slot - 1);
        types[i] = m.type;
        modules[i] = m;
        blocks[i] = buildBlock(m, num - 1);
    }
}

SimReply SimDevice::handle(const QByteArray &frame, qint64 nowMs)
{
    // Shorter than address, function and a 2-byte CRC: no reply.
    if (frame.size() < 4)
        return {};
    const quint8 function = quint8(frame.at(1));
    const FaultConfig &f = cfg.faults;
    bool faulty = false;
    // Every frame whose function the scope covers (all when its list is empty) is counted, faulty
    // or not; the first count of them are faulty, or all of them with count 0.
    if (f.functions.isEmpty() || f.functions.contains(function)) {
        ++scopedReplies;
        faulty = f.count == 0 || scopedReplies <= f.count;
    }
    if (faulty && f.silent)
        return {};

    QByteArray reply = answer(frame, nowMs);
    if (reply.isEmpty() || !faulty)
        return {reply, 0};

    // The body stays but carries the other read function, 0x47 for a 0x44 request and 0x44 for any
    // other, with the CRC recomputed.
    if (f.foreignReply) {
        reply.chop(2);
        reply[1] = char(function == kReadBlock ? kReadValues : kReadBlock);
        ModbusCrc::append(reply);
    }
    // Inverting the last byte spoils the CRC on every badCrcEvery-th scoped frame, e.g. the 3rd,
    // 6th and 9th with 3.
    if (f.badCrcEvery > 0 && scopedReplies % f.badCrcEvery == 0)
        reply[reply.size() - 1] = char(~quint8(reply.at(reply.size() - 1)));
    // Half of what follows the first three bytes is kept, e.g. 3 + (11 − 3) / 2 = 7 of 11 bytes.
    if (f.partialBody)
        reply.truncate(3 + (reply.size() - 3) / 2);
    if (f.partialHeader)
        reply.truncate(2);
    return {reply, f.slowMs};
}

QByteArray SimDevice::answer(const QByteArray &frame, qint64 nowMs)
{
    const quint8 function = quint8(frame.at(1));
    const QByteArray payload = frame.mid(2, frame.size() - 4);

    // Other devices answer only identify, with a code (foreign) or the configured number of zero
    // bytes, and echo; anything else goes unanswered.
    if (cfg.kind != DeviceKind::Zelt) {
        if (function == kIdentify)
            return cfg.kind == DeviceKind::Foreign ? counted(function, QByteArray("\0\0", 2) + char(cfg.code))
                                                   : counted(function, QByteArray(cfg.byteCount, '\0'));
        return function == kEcho ? frame : QByteArray();
    }

    if (busy(nowMs))   // still storing the last block: a write is lost, everything else is refused
        return function == kWriteBlock ? QByteArray() : exception(function, kBusy);

    // Identify lists the type of all eight slots, 0 for an empty one; a block write is never
    // answered, even when stored.
    switch (function) {
    case kIdentify: {
        QByteArray data;
        for (int t : types)
            data.append(char(t));
        return counted(function, data);
    }
    case kReadBlock:
        return readBlock(payload);
    case kWriteBlock:
        writeBlock(payload, nowMs);
        return {};
    case kEcho:
        return frame;
    case kReadValues:
        return readValues(payload, nowMs);
    case kWriteCoil:
        return writeCoil(frame, nowMs);
    default:
        return {};
    }
}

// Number, function, one length byte, data, CRC; the length byte holds at most 255, which
// readValues keeps to.
QByteArray SimDevice::counted(quint8 function, const QByteArray &data) const
{
    QByteArray r;
    r.append(char(num));
    r.append(char(function));
    r.append(char(data.size()));
    r.append(data);
    ModbusCrc::append(r);
    return r;
}

// The function with its top bit set, then the code: 0x44 with code 2 gives 0xC4 0x02.
QByteArray SimDevice::exception(quint8 function, quint8 code) const
{
    QByteArray r;
    r.append(char(num));
    r.append(char(function | 0x80));
    r.append(char(code));
    ModbusCrc::append(r);
    return r;
}

QByteArray SimDevice::readBlock(const QByteArray &payload) const
{
    if (payload.size() != 1)
        return exception(kReadBlock, kIllegalValue);
    const int b = quint8(payload.at(0));
    // The unit list is refused until one is configured or written.
    if (b == kUnitBlock) {
        if (!units)
            return exception(kReadBlock, kIllegalValue);
        return counted(kReadBlock, char(kUnitBlock) + *units);
    }
    if (b < 1 || b > 8 || types[size_t(b - 1)] == 0)
        return exception(kReadBlock, kIllegalAddress);
    return counted(kReadBlock, blocks[size_t(b - 1)]);
}

void SimDevice::writeBlock(const QByteArray &payload, qint64 nowMs)
{
    // A 97-byte unit list (0x23 and 96 bytes) or a 230-byte block for an occupied slot is stored;
    // anything else is dropped without making the device busy. A stored write makes it busy for
    // busyMs, during which answer loses writes and refuses other requests with code 6.
    if (payload.size() == 1 + kUnitListSize && quint8(payload.at(0)) == kUnitBlock) {
        units = payload.mid(1);
    } else if (payload.size() == kBlockSize) {
        const int slot = quint8(payload.at(0));
        if (slot < 1 || slot > 8 || types[size_t(slot - 1)] == 0)
            return;   // nothing to store it in
        blocks[size_t(slot - 1)] = payload;
        const int index = quint8(payload.at(1));
        // The device takes its number from the index in the block; one outside the line is not taken.
        renumber(index <= 30 ? index : num - 1);
    } else {
        return;
    }
    busyUntil = nowMs + cfg.busyMs;
}

// The index goes into the header of every occupied block so later reads show it; index 4 makes the
// device answer as 5.
void SimDevice::renumber(int index)
{
    num = index + 1;
    for (int i = 0; i < 8; ++i)
        if (types[size_t(i)] != 0)
            blocks[size_t(i)][1] = char(index);
}

bool SimDevice::scale(int slot, int j, double *lo, double *hi) const
{
    // Reads the stored block, so a scale changed by a block write or a coil applies at once.
    const char *rec = blocks[size_t(slot - 1)].constData() + 2 + kRecord * j;
    return LiveValues::parseField(rec + kMinField, lo) && LiveValues::parseField(rec + kMaxField, hi);
}

double SimDevice::liveValue(quint64 key, qint64 nowMs, double swing, double centre, double span, bool setpoints,
                           int type, double sp1, double sp2) const
{
    if (swing <= 0 || span <= 0)
        return centre; // held still
    // The drift stays clear of the setpoints (an input that starts in norm stays there but for
    // its excursions); its amplitude is at most 15 % of the scale, so a step of a second is at
    // most about 1.5 % of it.
    double amplitude = std::min(swing, 0.15) * span;
    // In norm only when the centre raises no alarm; then each setpoint caps the amplitude at 60 %
    // of its distance, e.g. centre 50, setpoints 40 and 70, swing 0.2, span 100: min(15, 6, 12) =
    // 6.
    const bool inNorm = setpoints && LiveValues::alarmCode(centre, type, sp1, sp2) == 0;
    if (inNorm) {
        for (double sp : {sp1, sp2})
            if (std::abs(sp - centre) > 0)
                amplitude = std::min(amplitude, 0.6 * std::abs(sp - centre));
    }
    const double base = centre + amplitude * LiveValues::drift(seed, key, nowMs);
    int direction = 0;
    // w blends base toward the target, direction 0 choosing sp1: with w 0.5, base 50 and target 37
    // the value is 43.5.
    const double w = inNorm ? LiveValues::excursion(seed, key, nowMs, &direction) : 0.0;
    if (w <= 0)
        return base;
    // Just beyond the setpoint of the chosen side.
    const double margin = 0.03 * span;
    double target = base;
    switch (type) {
    case 0: target = direction == 0 ? sp1 - margin : sp2 + margin; break;     // L / H
    case 1: target = (direction == 0 ? sp1 : sp2) - margin; break;            // L / LL
    case 2: target = (direction == 0 ? sp1 : sp2) + margin; break;            // H / HH
    default: break;
    }
    return base + w * (target - base);
}

void SimDevice::channel(int slot, int j, qint64 nowMs, QByteArray *text, quint8 *state) const
{
    const auto &m = modules[size_t(slot - 1)];
    // Device, slot and input in one key, e.g. device 2, slot 3, input 1 gives 0x20301; it uses the
    // configured number, so a renumber does not change it.
    const quint64 key = (quint64(cfg.number) << 16) | (quint64(slot) << 8) | quint64(j);
    *state = 0;
    if (!m) {
        *text = QByteArray(8, ' ');
        return;
    }
    if (cal[size_t(slot - 1)][size_t(j)])
        *state |= 0x20;
    if (j == 6) {   // the extra channel: the cold junction of the thermocouples, close to room temperature
        *text = LiveValues::valueText(m->coldJunction + 0.4 * LiveValues::wave(seed, key, nowMs), 100);
        return;
    }
    const InputConfig &in = m->inputs[size_t(j)];
    *state |= quint8(in.flags);
    double lo = 0, hi = 0;
    if (!scale(slot, j, &lo, &hi)) {   // a block with no usable scale: nothing to measure against
        *text = QByteArray("   ---- ");
        *state |= 7;
        return;
    }
    // The fields may run backwards, so the value is clamped between their smaller and larger ends.
    const double low = std::min(lo, hi), high = std::max(lo, hi), span = high - low;
    const double centre = in.value.value_or((lo + hi) / 2);
    const char *rec = blocks[size_t(slot - 1)].constData() + 2 + kRecord * j;
    double sp1 = 0, sp2 = 0;
    const bool setpoints = LiveValues::parseField(rec + kSp1Field, &sp1) && LiveValues::parseField(rec + kSp2Field, &sp2);
    const int type = quint8(rec[1]) >> 6;
    const double v = std::clamp(liveValue(key, nowMs, in.swing, centre, span, setpoints, type, sp1, sp2), low, high);
    *text = LiveValues::valueText(v, span);
    // The alarm is judged on the value as shown, after valueText's rounding, so state and text
    // agree.
    const double shown = text->trimmed().toDouble();
    if (setpoints)
        *state |= LiveValues::alarmCode(shown, type, sp1, sp2);
}

// Channels 0..47, six per slot, come as one group per slot of 8-byte texts then state bytes; first
// 10, count 5 gives slot 2 inputs 4 and 5, then slot 3 inputs 0..2. Nine bytes per channel limit
// count to 28, as 9 × 28 = 252.
QByteArray SimDevice::readValues(const QByteArray &payload, qint64 nowMs) const
{
    if (payload.size() != 2)
        return exception(kReadValues, kIllegalValue);
    const int first = quint8(payload.at(0)), count = quint8(payload.at(1));
    QByteArray text;
    quint8 state = 0;
    if (first >= 0x80 && first <= 0x87) {   // 127 + module number: the extra channel of a FENO module
        const int slot = first - 127;
        if (count != 1)
            return exception(kReadValues, kIllegalValue);
        if (types[size_t(slot - 1)] != 3)
            return exception(kReadValues, kIllegalAddress);
        channel(slot, 6, nowMs, &text, &state);
        return counted(kReadValues, text + char(state));
    }
    if (first >= 48)
        return exception(kReadValues, kIllegalAddress);
    if (count == 0 || 9 * count > 255)
        return exception(kReadValues, kIllegalValue);
    if (first + count > 48)
        return exception(kReadValues, kIllegalAddress);
    // One group per module: the value texts of its channels, then their state bytes.
    QByteArray data;
    int c = first;
    while (c < first + count) {
        const int slot = c / 6 + 1;
        const int end = std::min(first + count, slot * 6);
        QByteArray states;
        for (; c < end; ++c) {
            channel(slot, c % 6, nowMs, &text, &state);
            data += text;
            states.append(char(state));
        }
        data += states;
    }
    return counted(kReadValues, data);
}

// Eight bytes: address, function, coil, slot (high four bits) and row (low four), 0xFF or 0x00, a
// zero byte, CRC. Row 7 exists only on type 3 modules; accepted requests are echoed.
QByteArray SimDevice::writeCoil(const QByteArray &frame, qint64 nowMs)
{
    if (frame.size() != 8)
        return exception(kWriteCoil, kIllegalValue);
    const quint8 coil = quint8(frame.at(2)), low = quint8(frame.at(3)), on = quint8(frame.at(4));
    const int slot = low >> 4, row = low & 0x0F;
    if (coil < 0x10 || coil > 0x12 || slot < 1 || slot > 8 || types[size_t(slot - 1)] == 0 || row < 1
        || row > (types[size_t(slot - 1)] == 3 ? 7 : 6))
        return exception(kWriteCoil, kIllegalAddress);
    if ((on != 0xFF && on != 0x00) || frame.at(5) != 0)
        return exception(kWriteCoil, kIllegalValue);

    if (coil == 0x10) {
        // Calibration shows as 0x20 in the channel's state.
        cal[size_t(slot - 1)][size_t(row - 1)] = on == 0xFF;
        return frame;
    }
    if (on == 0x00 || row == 7)   // the extra channel has no scale of its own
        return frame;
    // The present value becomes the start (0x11) or the end (0x12) of the scale.
    QByteArray text;
    quint8 state = 0;
    double lo = 0, hi = 0;
    channel(slot, row - 1, nowMs, &text, &state);
    if (!scale(slot, row - 1, &lo, &hi))
        return exception(kWriteCoil, kIllegalValue);
    const double v = text.trimmed().toDouble();
    if (coil == 0x11 ? !(v < hi) : !(v > lo))   // the scale would be empty
        return exception(kWriteCoil, kIllegalValue);
    // The shown text becomes the field, e.g. a reading of 42.7 on coil 0x11 becomes the new start
    // if it stays below the end.
    putField(blocks[size_t(slot - 1)], 2 + kRecord * (row - 1) + (coil == 0x11 ? kMinField : kMaxField),
             text.trimmed());
    return frame;
}

} // namespace zelt::sim
