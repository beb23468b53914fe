#pragma once
// What the benchmark and screenshot programs share: a messenger that prints what the program
// would show (and counts it), and "--name value" options.

#include "Messenger.h"

#include <QStringList>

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

} // namespace zelt::bench
