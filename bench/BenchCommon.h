#pragma once
// What the benchmark and screenshot programs share: a messenger that prints what the program
// would show (and counts it), "--name value" options, and a serial line that counts its bytes.

#include "Messenger.h"
#include "QSerialLine.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace zelt::bench {

class PrintingMessenger final : public link::IMessenger {
public:
    int count = 0;
    link::MsgAnswer show(const link::Message &m) override
    {
        ++count;
        std::fprintf(stderr, "message: %s\n", m.text.toUtf8().constData());
        return m.defaultAnswer;
    }
    void beep() override {}
};

inline QString option(const QStringList &args, const QString &name, const QString &fallback = {})
{
    const int i = static_cast<int>(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

// The real line, counting the bytes each way and the requests.
class CountingLine final : public link::ISerialLine {
public:
    link::QSerialLine real;
    long sent = 0;
    long received = 0;
    int requests = 0;
    bool open(const link::LineSettings &s, QString *e) override { return real.open(s, e); }
    void close() override { real.close(); }
    bool isOpen() const override { return real.isOpen(); }
    bool purge(QString *e) override { return real.purge(e); }
    bool write(const std::uint8_t *d, int n, QString *e) override
    {
        sent += n;
        ++requests;
        return real.write(d, n, e);
    }
    bool drain(QString *e) override { return real.drain(e); }
    int read(std::uint8_t *b, int n, QString *e) override
    {
        const int got = real.read(b, n, e);
        received += std::max(got, 0);
        return got;
    }
    void setFirstByteTimeout(int ms) override { real.setFirstByteTimeout(ms); }
    void setReadsExact(bool exact) override { real.setReadsExact(exact); }
};

} // namespace zelt::bench
