#pragma once
// The message seam for the command line: every message goes to stderr as "caption: text";
// questions are answered with their default answer, as nobody is there to click.

#include "Messenger.h"

namespace zelt::cli {

class ConsoleMessenger final : public link::IMessenger {
public:
    link::MsgAnswer show(const link::Message &m) override;
    void beep() override {}
};

} // namespace zelt::cli
