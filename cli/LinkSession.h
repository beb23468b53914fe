#pragma once
// One open port for a command: the line its name picks (a serial port or tcp://HOST:PORT),
// the real clock, the console messenger and the exchange object, set up from the command
// line's port options.

#include "CliCommon.h"
#include "Clock.h"
#include "Comportclass.h"
#include "ConsoleMessenger.h"
#include "NamedLine.h"

#include <memory>

namespace zelt::cli {

class LinkSession {
public:
    LinkSession();

    // Applies the options and opens the port; on failure prints why and returns false.
    bool open(const PortOptions &o);

    link::TComPortClass &port() { return port_; }
    ConsoleMessenger &messenger() { return messenger_; }
    link::IClock &clock() { return clock_; }

private:
    link::NamedLine line_;
    link::RealClock clock_;
    ConsoleMessenger messenger_;
    link::TComPortClass port_;
    std::unique_ptr<link::IFrameObserver> trace_;
};

} // namespace zelt::cli
