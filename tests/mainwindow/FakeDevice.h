#pragma once
// A whole device on the scripted fake line: answers identify, value reads, block reads and
// the unit list with concrete frames, and records nothing of its own (the line records).

#include "Cp1251.h"
#include "FakeSerialLine.h"
#include "SampleBlock.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <array>
#include <functional>

namespace zelt::test {

struct FakeDevice {
    enum class Kind { Zelt, Foreign, Unknown };

    int number = 1;
    Kind kind = Kind::Zelt;
    std::array<int, 8> types{};
    bool hasUnits = true;
    QStringList units{QStringLiteral("град.С"), QStringLiteral("%"), QStringLiteral("МПа"), QStringLiteral("КПа"),
                      QStringLiteral("кг/cм2"), QStringLiteral("атм"), QStringLiteral("об/мин"), QStringLiteral("1/с"),
                      QStringLiteral("мм/с2"), QStringLiteral("м3/ч"), QStringLiteral("нм3/ч"), QStringLiteral("кг/ч"),
                      QStringLiteral("т/ч"), QStringLiteral("м"), QStringLiteral("бар"), QStringLiteral("Гц")};
    int unitOfInputs = 3;      // unit index of every input (bits 7-4 of record byte 0)
    quint8 state = 0x00;       // state byte of every input
    QByteArray value = "  12.34 ";
    // Requests for which the device stays silent (e.g. one block) or answers an exception.
    std::function<bool(const QByteArray &request)> silentOn;
    std::function<int(const QByteArray &request)> exceptionOn;

    static QByteArray frame(QByteArray b) { return FakeSerialLine::withCrc(std::move(b)); }

    QByteArray header(int func, int count) const
    {
        QByteArray h;
        h.append(char(number));
        h.append(char(func));
        h.append(char(count));
        return h;
    }

    // Blocks written to the device (0x45), by slot; empty: the sample block.
    std::array<QByteArray, 8> kept{};

    // The 230-byte block of slot m (1..8): the one written last, or valid numeric texts and
    // the tag "TAG<m><j>"; byte 1 always the device's index.
    QByteArray block(int m) const
    {
        if (m >= 1 && m <= 8 && kept[size_t(m - 1)].size() == 230) {
            QByteArray b = kept[size_t(m - 1)];
            b[1] = char(number - 1);
            return b;
        }
        return sampleBlock(m, number - 1, unitOfInputs, QStringLiteral("TAG%1%2"));
    }

    static QByteArray encoded(const QString &t)
    {
        QByteArray b;
        db::encode1251(t, &b);
        return b;
    }

    QByteArray unitList() const
    {
        QByteArray out;
        for (const QString &u : units)
            out.append(encoded(u).leftJustified(6, ' ', true));
        return out;
    }

    FakeReply respond(const QByteArray &req) const
    {
        if (req.size() < 4 || static_cast<quint8>(req.at(0)) != number)
            return FakeReply::silent();
        if (silentOn && silentOn(req))
            return FakeReply::silent();
        const int func = static_cast<quint8>(req.at(1));
        if (exceptionOn) {
            if (const int e = exceptionOn(req)) {
                QByteArray x = header(func | 0x80, e);
                return frame(x);
            }
        }
        if (func == 0x11) {
            if (kind == Kind::Foreign)
                return frame(header(0x11, 3) + QByteArray("\0\0\x2A", 3));
            if (kind == Kind::Unknown)
                return frame(header(0x11, 5) + QByteArray(5, '\0'));
            QByteArray d;
            for (int t : types)
                d.append(char(t));
            return frame(header(0x11, 8) + d);
        }
        if (kind != Kind::Zelt)
            return FakeReply::silent();
        if (func == 0x47 && req.size() >= 6) {
            const int count = static_cast<quint8>(req.at(3));
            QByteArray d;
            // Groups of six (values, then their states); a FENO module's extra channel is one.
            for (int left = count; left > 0; left -= 6) {
                const int n = std::min(left, 6);
                for (int j = 0; j < n; ++j)
                    d.append(value.leftJustified(8, ' ', true));
                for (int j = 0; j < n; ++j)
                    d.append(char(state));
            }
            return frame(header(0x47, d.size()) + d);
        }
        if (func == 0x44 && req.size() >= 5) {
            const int blk = static_cast<quint8>(req.at(2));
            if (blk == 0x23) {
                if (!hasUnits)
                    return frame(header(0xC4, 3));
                return frame(header(0x44, 97) + QByteArray(1, char(0x23)) + unitList());
            }
            if (blk < 1 || blk > 8 || types[blk - 1] == 0)
                return frame(header(0xC4, 2));
            return frame(header(0x44, 230) + block(blk));
        }
        if (func == 0x0E)
            return req;
        return FakeReply::silent();
    }
};

} // namespace zelt::test
