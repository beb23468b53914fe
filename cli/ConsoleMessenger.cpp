#include "ConsoleMessenger.h"

#include "TerminalText.h"

#include <cstdio>

namespace zelt::cli {

link::MsgAnswer ConsoleMessenger::show(const link::Message &m)
{
    const QString line = m.caption.isEmpty() ? m.text : m.caption + QStringLiteral(": ") + m.text;
    // A message may quote a device's or a file's text.
    std::fprintf(stderr, "%s\n", escapeControlsKeepLines(line).toLocal8Bit().constData());
    std::fflush(stderr);
    return m.defaultAnswer;
}

} // namespace zelt::cli
