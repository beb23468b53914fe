/*
 * Converts event kinds and severities to and from the short names kept in the history file, and to
 * the translated words shown to the engineer. Each of the two tables pairs every enumerator with
 * its name. The name lookups walk these tables linearly in both directions. The display words come
 * from switches translated in the "history" context.
 */
#include "JournalEvent.h"

#include <QCoreApplication>

#include <array>
#include <utility>

namespace zelt::history {

namespace {
// The counts 9 (and 4 below) must equal the entries listed. If an entry is renamed here,
// kindFromName no longer matches a name written with the old spelling.
constexpr std::array<std::pair<EventKind, const char *>, 9> kKinds = {{
    {EventKind::State, "state"},
    {EventKind::DeviceSilent, "silent"},
    {EventKind::DeviceBack, "back"},
    {EventKind::PortLost, "port-lost"},
    {EventKind::PortBack, "port-back"},
    {EventKind::NumberChanged, "number"},
    {EventKind::ConfigWritten, "written"},
    {EventKind::Acknowledged, "ack"},
    {EventKind::RemoteWrite, "remote-write"},
}};
constexpr std::array<std::pair<Severity, const char *>, 4> kSeverities = {{
    {Severity::Alarm, "alarm"},
    {Severity::Warning, "warning"},
    {Severity::Link, "link"},
    {Severity::Information, "info"},
}};
} // namespace

QString kindName(EventKind k)
{
    for (const auto &[kind, name] : kKinds)
        if (kind == k)
            return QString::fromLatin1(name);
    // A value missing from the table gives an empty name.
    return QString();
}

QString severityName(Severity s)
{
    for (const auto &[sev, name] : kSeverities)
        if (sev == s)
            return QString::fromLatin1(name);
    return QString();
}

bool kindFromName(const QString &name, EventKind *k)
{
    for (const auto &[kind, n] : kKinds) {
        // The comparison is exact and case-sensitive: "state" is found, "State" is not.
        if (name == QLatin1String(n)) {
            *k = kind;
            return true;
        }
    }
    // On no match *k is left as it was, so callers must check the result.
    return false;
}

bool severityFromName(const QString &name, Severity *s)
{
    for (const auto &[sev, n] : kSeverities) {
        if (name == QLatin1String(n)) {
            *s = sev;
            return true;
        }
    }
    return false;
}

QString kindText(EventKind k)
{
    switch (k) {
    case EventKind::State: return QCoreApplication::translate("history", "состояние входа");
    case EventKind::DeviceSilent: return QCoreApplication::translate("history", "нет ответа");
    case EventKind::DeviceBack: return QCoreApplication::translate("history", "снова отвечает");
    case EventKind::PortLost: return QCoreApplication::translate("history", "порт потерян");
    case EventKind::PortBack: return QCoreApplication::translate("history", "порт снова работает");
    case EventKind::NumberChanged: return QCoreApplication::translate("history", "номер изменен");
    case EventKind::ConfigWritten: return QCoreApplication::translate("history", "конфигурация записана");
    case EventKind::Acknowledged: return QCoreApplication::translate("history", "квитирование");
    case EventKind::RemoteWrite: return QCoreApplication::translate("history", "запись по сети");
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return QString();
}

QString severityText(Severity s)
{
    switch (s) {
    case Severity::Alarm: return QCoreApplication::translate("history", "авария");
    case Severity::Warning: return QCoreApplication::translate("history", "предупреждение");
    case Severity::Link: return QCoreApplication::translate("history", "связь");
    case Severity::Information: return QCoreApplication::translate("history", "информация");
    }
    return QString();
}

} // namespace zelt::history
