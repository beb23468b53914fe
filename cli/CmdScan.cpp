// zelt-cli scan: which numbers answer on the line, what kind of device each is and which
// modules it carries. One identify per number with a short answer time-out: a device that is
// there answers within tens of milliseconds, so a silent number costs little.

#include "CliCommon.h"
#include "LinkSession.h"
#include "Obrport.h"
#include <QCoreApplication>

namespace zelt::cli {
namespace {

constexpr int kFirstNumber = 1;
constexpr int kLastNumber = 31;
constexpr int kDefaultAnswerMs = 100;

// "KORA-3" for the four known types, "тип 7" for any other.
QString moduleName(int type)
{
    const QString s = db::moduleTypeString(type);
    return s.isEmpty() ? QCoreApplication::translate("cli", "тип %1").arg(type) : s.section(u' ', 0, 0);
}

// Kind and modules of an identify answer, as one line of the list. *understood is false for
// an answer of neither known form (the kind stays undetermined).
QString describe(int number, const link::ReplyBuffer &reply, bool *understood)
{
    db::TProgZELTClass zelt;
    zelt.DecodeReply(0x11, reply.data(), static_cast<qsizetype>(reply.size()));
    QString kind;
    QString modules;
    if (zelt.GetTipPribor() == db::IdentifiedZelt) {
        kind = QStringLiteral("ZELT-3 ");
        QStringList present;
        for (int m = 0; m < db::ModuleCount; ++m)
            if (const int t = zelt.GetTipModul(m))
                present << QStringLiteral("%1 %2").arg(m + 1).arg(moduleName(t));
        modules = present.isEmpty() ? QCoreApplication::translate("cli", "модулей нет") : present.join(QStringLiteral("  "));
    } else if (zelt.GetTipPribor() != -1) {
        kind = QCoreApplication::translate("cli", "не ZELT (код %1)").arg(zelt.GetTipPribor());
    } else {
        kind = QCoreApplication::translate("cli", "не определен тип прибора");
    }
    *understood = zelt.GetTipPribor() != -1;
    QString line = QStringLiteral("%1  %2").arg(number, 2).arg(kind);
    if (!modules.isEmpty())
        line += QStringLiteral("  ") + modules;
    return line;
}

int run(const QStringList &args)
{
    QCommandLineParser parser;
    addPortOptions(parser);
    parser.addOptions({
        {QStringLiteral("answer-timeout"),
         QStringLiteral("How long to wait for the first byte of an answer, ms (default %1).").arg(kDefaultAnswerMs),
         QStringLiteral("ms"), QString::number(kDefaultAnswerMs)},
    });
    if (!parseArgs(parser, args,
                   QStringLiteral("Identifies every device number 1..31 once and lists those that answer: number,\n"
                                  "kind and the modules in their slots. An answer that cannot be understood is\n"
                                  "reported on stderr. Exit status 0 when at least one device answered and every\n"
                                  "answer was understood.")))
        return kExitOk;
    const PortOptions o = portOptions(parser);
    const int answerMs =
        parseInt(parser.value(QStringLiteral("answer-timeout")), QStringLiteral("answer-timeout"), 10, 1000);

    LinkSession session;
    if (!session.open(o))
        return kExitFailed;
    link::TComPortClass &port = session.port();
    port.SetPovt1(1);
    port.SetPovt2(1);
    port.SetAnswerTimeout(answerMs);

    int found = 0;
    bool troubled = false;
    for (int n = kFirstNumber; n <= kLastNumber; ++n) {
        link::ReplyBuffer reply{};
        const int status = port.Exchange(n - 1, 0x11, {}, reply);
        if (status == link::Status::NoAnswer)
            continue;
        if (status == link::Status::PortIoError || status == link::Status::PortNotOpen) {
            port.ReportStatus(n - 1, status);
            port.ClosePort();
            return kExitFailed;
        }
        if (status != link::Status::Ok) {
            // Something is there but its answer is garbled, or it answers with an exception.
            port.ReportStatus(n - 1, status);
            troubled = true;
            continue;
        }
        if (reply[0] != n) {
            // A late answer of another number; the address tells whose it is.
            session.messenger().warning(
                QCoreApplication::translate("cli", "на запрос устройству %1 ответило устройство %2").arg(n).arg(reply[0]));
            troubled = true;
            continue;
        }
        bool understood = false;
        out(describe(n, reply, &understood));
        ++found;
        if (!understood) {
            session.messenger().warning(
                QStringLiteral("устройство %1 - не определен тип прибора (ответ на опрос с %2 байтами данных)")
                    .arg(n)
                    .arg(reply[2]));
            troubled = true;
        }
    }
    port.ClosePort();
    if (found == 0) {
        session.messenger().warning(QCoreApplication::translate("cli", "На линии %1 не ответило ни одно устройство").arg(o.port));
        return kExitFailed;
    }
    return troubled ? kExitFailed : kExitOk;
}

} // namespace

static const CommandRegistration registration{
    {QStringLiteral("scan"), QStringLiteral("list the devices that answer on the line (numbers 1..31)"), &run}};

} // namespace zelt::cli
