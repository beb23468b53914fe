/*
 * LinkSession owns the line, clock and messenger its port is built on, and sets the port up from
 * PortOptions. With tracing on, a TracePrinter is attached as the port's observer, so each
 * reported frame becomes a line on stderr.
 */
#include "LinkSession.h"

#include "FrameMeaning.h"

namespace zelt::cli {

namespace {

// --trace: each frame as one line on stderr.
class TracePrinter final : public link::IFrameObserver {
public:
    void onFrame(const link::FrameRecord &r) override { err(link::TraceLine(r)); }
};

} // namespace

// port_ takes references to line_, clock_ and messenger_, which are declared before it and so are
// constructed first.
LinkSession::LinkSession() : port_(line_, clock_, messenger_)
{
    if (traceFrames()) {
        trace_ = std::make_unique<TracePrinter>();
        port_.SetObserver(trace_.get());
    }
}

bool LinkSession::open(const PortOptions &o)
{
    port_.PortSettings = {o.baud, o.parity, o.stopBits, o.port};
    port_.SetTxDelay(o.txDelay);
    port_.SetPovt1(o.povt1);
    port_.SetPovt2(o.povt2);
    // OpenPort returns 0 on success. Otherwise the message names the port and appends the port's
    // last error when there is one.
    if (port_.OpenPort() == 0)
        return true;
    QString text = port_.StatusMessage(0, link::Status::CannotOpen).text.trimmed() + QStringLiteral(" ") + o.port;
    if (!port_.LastPortError().isEmpty())
        text += QStringLiteral(": ") + port_.LastPortError();
    err(QStringLiteral("zelt-cli: ") + text);
    return false;
}

} // namespace zelt::cli
