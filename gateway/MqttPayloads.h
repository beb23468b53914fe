#pragma once
// Topic names and payloads of the gateway (see docs/mqtt.md). Device, module and input are
// plain numbers from 1: PREFIX/LINE/DEV/MOD/IN/state. Payloads are UTF-8 JSON; the texts
// (units, state texts, tags) are those of the panels.

#include "JournalEvent.h"

#include <QByteArray>
#include <QMetaType>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace zelt::gateway {

// One input as the last poll saw it.
struct InputState {
    int device = 0, module = 0, input = 0;
    QString valueText;     // as the device sent it (trimmed)
    double value = 0;      // NaN when the text holds no number
    QString unit;
    QString stateText;     // as the panel shows it ("норма", "H(L-H)", with the indicator letter)
    int stateCode = 0;     // the state byte as the device sent it
    QString tag;
    QDateTime time;

    // What a subscriber compares: everything but the time.
    bool sameAs(const InputState &o) const;
};

// What the gateway knows of one device after reading it.
struct DeviceInfo {
    int device = 0;
    QString kind;                          // "ZELT-3", "foreign", "unknown"
    int code = 0;                          // the kind code a foreign device reports
    QString kindText;                      // in the program's words: "не ZELT (код 42)"
    std::array<int, 8> moduleTypes{};      // 0 none, 1 KORA, 2 LUMA, 3 FENO, 4 PIRA
    QStringList units;                     // the unit list (16 names)
    bool defaultUnits = false;             // the device keeps no list: the standard names
    std::array<QStringList, 8> tags;       // position tags per slot (6 each, empty for none)
    QDateTime time;

    bool sameAs(const DeviceInfo &o) const;
};

class Topics {
public:
    Topics(QString prefix, QString line) : base_(prefix + u'/' + line), prefix_(std::move(prefix)), line_(std::move(line)) {}

    QString lineStatus() const { return base_ + QStringLiteral("/status"); }
    QString deviceStatus(int dev) const { return base_ + QStringLiteral("/%1/status").arg(dev); }
    QString deviceInfo(int dev) const { return base_ + QStringLiteral("/%1/info").arg(dev); }
    QString inputState(int dev, int mod, int in) const { return base_ + QStringLiteral("/%1/%2/%3/state").arg(dev).arg(mod).arg(in); }
    QString events() const { return base_ + QStringLiteral("/events"); }
    const QString &line() const { return line_; }
    const QString &prefix() const { return prefix_; }

private:
    QString base_;
    QString prefix_;
    QString line_;
};

QByteArray statePayload(const InputState &s);
QByteArray infoPayload(const QString &line, const DeviceInfo &d);
QByteArray eventPayload(const history::JournalEvent &e);

// An id for Home Assistant: only letters, digits, '_' and '-' (anything else becomes '_').
QString objectId(const QString &text);

// Home Assistant discovery of one input: the sensor and the "в тревоге" binary sensor.
struct DiscoveryMessage {
    QString topic;
    QByteArray payload;
};
QList<DiscoveryMessage> discoveryMessages(const QString &discoveryPrefix, const Topics &t, const DeviceInfo &d,
                                          const InputState &s);

} // namespace zelt::gateway

Q_DECLARE_METATYPE(zelt::gateway::DeviceInfo)
Q_DECLARE_METATYPE(zelt::gateway::InputState)
