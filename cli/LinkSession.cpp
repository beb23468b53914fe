#include "LinkSession.h"

namespace zelt::cli {

LinkSession::LinkSession() : port_(line_, clock_, messenger_)
{
}

bool LinkSession::open(const PortOptions &o)
{
    port_.PortSettings = {o.baud, o.parity, o.stopBits, o.port};
    port_.SetTxDelay(o.txDelay);
    port_.SetPovt1(o.povt1);
    port_.SetPovt2(o.povt2);
    if (port_.OpenPort() == 0)
        return true;
    QString text = port_.StatusMessage(0, link::Status::CannotOpen).text.trimmed() + QStringLiteral(" ") + o.port;
    if (!port_.LastPortError().isEmpty())
        text += QStringLiteral(": ") + port_.LastPortError();
    err(QStringLiteral("zelt-cli: ") + text);
    return false;
}

} // namespace zelt::cli
