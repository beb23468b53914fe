#include "ConsoleMessenger.h"

#include <cstdio>

namespace zelt::cli {

link::MsgAnswer ConsoleMessenger::show(const link::Message &m)
{
    const QString line = m.caption.isEmpty() ? m.text : m.caption + QStringLiteral(": ") + m.text;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    return m.defaultAnswer;
}

} // namespace zelt::cli
