#pragma once
// A device as the calibration window sees it, for FakeSerialLine's responder: answers 0x47
// value reads (module groups and the FENO extra channels) and 0x05 coil commands, keeps
// calibration mode in bit 5 of the state bytes, and can stay silent or refuse on demand.

#include "FakeSerialLine.h"

#include <QByteArray>
#include <QList>
#include <array>
#include <functional>

namespace zelt::test {

struct KalDevice {
    int address = 1;
    std::array<int, 8> types{};
    std::array<QByteArray, 48> values;
    std::array<quint8, 48> states{};
    std::array<QByteArray, 8> extraValues;
    std::array<quint8, 8> extraStates{};

    // Faults, by request: a function answers nothing or with an exception code.
    bool silentModuleReads = false; // 0x47 of channels 0..47
    bool silentExtraReads = false;  // 0x47 of channels 0x80..0x87
    int coilException = 0;          // 0x05 answered with this exception (0: echo)
    int scaleException = 0;         // ... only the scale commands 0x11/0x12
    // Runs while a request is on the wire (the exchange is in progress).
    std::function<void(const QByteArray &request)> onRequest;

    KalDevice()
    {
        for (int k = 0; k < 48; ++k)
            values[k] = QByteArray("  ") + QByteArray::number(10 + k) + QByteArray(".5  ");
        for (int m = 0; m < 8; ++m)
            extraValues[m] = QByteArray(" 2") + QByteArray::number(m) + QByteArray(".4 C");
    }

    static QByteArray exception(int address, int func, int code)
    {
        return FakeSerialLine::withCrc(FakeSerialLine::bytes({address, func | 0x80, code}));
    }

    FakeReply answer(const QByteArray &request)
    {
        if (onRequest)
            onRequest(request);
        if (request.size() < 4 || quint8(request.at(0)) != address)
            return FakeReply::silent();
        const int func = quint8(request.at(1));
        if (func == 0x47 && request.size() == 6)
            return readValues(quint8(request.at(2)), quint8(request.at(3)));
        if (func == 0x05 && request.size() == 8)
            return coil(request);
        return FakeReply::silent();
    }

private:
    static QByteArray text8(QByteArray t) { return t.leftJustified(8, ' ', true); }

    FakeReply readValues(int first, int count)
    {
        QByteArray data;
        if (first >= 0x80 && first <= 0x87 && count == 1) {
            const int m = first - 0x80;
            if (silentExtraReads)
                return FakeReply::silent();
            if (types[m] != 3)
                return exception(address, 0x47, 2);
            data = text8(extraValues[m]);
            data.append(char(extraStates[m]));
        } else {
            if (silentModuleReads)
                return FakeReply::silent();
            if (first + count > 48 || count < 1 || count > 6)
                return exception(address, 0x47, 2);
            for (int k = first; k < first + count; ++k)
                data.append(text8(values[k]));
            for (int k = first; k < first + count; ++k)
                data.append(char(states[k]));
        }
        QByteArray frame = FakeSerialLine::bytes({address, 0x47, int(data.size())});
        return FakeSerialLine::withCrc(frame + data);
    }

    FakeReply coil(const QByteArray &request)
    {
        const int hi = quint8(request.at(2));
        const int lo = quint8(request.at(3));
        const bool on = quint8(request.at(4)) == 0xFF;
        const int module = lo >> 4;
        const int row = lo & 15;
        if (coilException)
            return exception(address, 0x05, coilException);
        if (module < 1 || module > 8 || row < 1 || row > 7 || types[module - 1] == 0)
            return exception(address, 0x05, 2);
        if (hi == 0x10) {
            quint8 &s = row == 7 ? extraStates[module - 1] : states[6 * (module - 1) + row - 1];
            s = on ? quint8(s | 0x20) : quint8(s & ~0x20);
        } else if ((hi == 0x11 || hi == 0x12) && scaleException) {
            return exception(address, 0x05, scaleException);
        }
        return request; // the device echoes the command
    }
};

} // namespace zelt::test
