#pragma once
// Ctrl+C and SIGTERM as an event of the Qt loop, for a command-line program that waits: while a
// watch lives, an interrupt sets stopped() and ends a wait() at once instead of killing the
// program, so files are flushed and closed cleanly. The system's signals are handled here and
// nowhere else in the program (see docs/windows.md for what a Windows build puts in their place).

#include <memory>

namespace zelt::link {

class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch &) = delete;
    InterruptWatch &operator=(const InterruptWatch &) = delete;

    bool stopped() const;
    // Waits ms milliseconds in the event loop, or less when interrupted.
    void wait(int ms);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace zelt::link
