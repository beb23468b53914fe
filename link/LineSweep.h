#pragma once
// Takes bytes off the line that belong to no reply being read: the tail of a late or foreign
// reply before a request is repeated, a second answer to a request that was already answered.
// Works through the line's own read, so it waits without spinning and a fake line keeps its
// fake time.

#include "Clock.h"
#include "SerialLine.h"

#include <QByteArray>
#include <QString>

namespace zelt::link {

class LineSweep {
public:
    LineSweep(ISerialLine &line, IClock &clock) : line_(line), clock_(clock) {}

    // Reads for windowMs and throws away whatever arrives; a byte that arrives before the
    // window ends keeps the sweep going until the line has been quiet for the inter-byte time.
    // windowMs <= 0 takes nothing. restoreFirstByteMs is the line's first-byte time-out to set
    // back afterwards. Returns the bytes taken; false in *ok on a port error (reason in *error).
    QByteArray sweep(int windowMs, int restoreFirstByteMs, bool *ok, QString *error);

    // Milliseconds from start to now on the clock, across midnight.
    qint64 elapsedSince(qint64 start);

private:
    ISerialLine &line_;
    IClock &clock_;
};

} // namespace zelt::link
