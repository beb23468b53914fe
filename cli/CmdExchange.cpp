// zelt-cli exchange: one raw transaction with one device, as the program itself runs it.

#include "CliCommon.h"
#include "LinkSession.h"
#include "Payloads.h"

#include <algorithm>

namespace zelt::cli {
namespace {

int run(const QStringList &args)
{
    QCommandLineParser parser;
    addPortOptions(parser);
    parser.addOptions({
        {QStringLiteral("device"), QStringLiteral("Device number, 1..255 (the address byte)."), QStringLiteral("N")},
        {QStringLiteral("function"), QStringLiteral("Function code, e.g. 0x11 or 17."), QStringLiteral("F")},
        {QStringLiteral("payload"), QStringLiteral("Payload bytes in hex, e.g. \"00 18\" (at most 255)."),
         QStringLiteral("HEX")},
    });
    if (!parseArgs(parser, args,
                   QStringLiteral("Sends one request and prints the status, the reply frame in hex and, for a\n"
                                  "failure, the message the program shows. Exit status 0 only for status 0.")))
        return kExitOk;

    const PortOptions o = portOptions(parser);
    // The device number is the address byte, 1..255. Exchange and StatusMessage take the
    // zero-based index device - 1.
    const int device = parseInt(requiredValue(parser, QStringLiteral("device")), QStringLiteral("device"), 1, 255);
    const int function = parseInt(requiredValue(parser, QStringLiteral("function")), QStringLiteral("function"), 0, 255);
    const QByteArray payload = parseHexBytes(parser.value(QStringLiteral("payload")), QStringLiteral("payload"));
    // The 255-byte limit is checked after hex parsing, so it counts bytes rather than characters.
    if (payload.size() > 255)
        throw UsageError{QStringLiteral("--payload: %1 bytes, at most 255").arg(payload.size())};

    LinkSession session;
    // If the port cannot be opened, the command returns 1 before any request is sent.
    if (!session.open(o))
        return kExitFailed;

    link::ReplyBuffer reply{};
    link::TComPortClass &port = session.port();
    const int status = port.Exchange(device - 1, static_cast<std::uint8_t>(function), db::bytesOf(payload), reply);
    // An exception reply shows its header: the exchange takes its CRC off the line without
    // checking it, so those two bytes are no part of what the device was understood to say.
    const bool exception = status != link::Status::Ok && reply[1] == (function | 0x80) && reply[2] == status;
    // The number of reply bytes shown depends on the outcome. Status Ok shows the expected reply
    // length. An exception reply shows its 3-byte header: for function 0x11, that means reply[1]
    // is 0x91 and reply[2] equals the status. Any other failure shows whatever was received.
    const int shown = status == link::Status::Ok ? port.ExpectedReplyLength()
                      : exception               ? 3
                                                : port.ReceivedLength();

    out(QStringLiteral("status: %1").arg(status));
    // The clamp keeps the count within 0..kReplyBufferSize, so toHex never reads past the buffer.
    out(QStringLiteral("reply: ") + toHex(reply.data(), std::clamp(shown, 0, link::kReplyBufferSize)));
    if (status != link::Status::Ok)
        out(QStringLiteral("message: ") + port.StatusMessage(device - 1, status).text);
    // The port is closed on both success and failure before the status picks the exit code.
    port.ClosePort();
    return status == link::Status::Ok ? kExitOk : kExitFailed;
}

} // namespace

static const CommandRegistration registration{
    {QStringLiteral("exchange"), QStringLiteral("one raw request/response transaction with a device"), &run}};

} // namespace zelt::cli
