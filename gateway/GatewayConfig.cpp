/*
 * Reads the gateway's INI text into a GatewayConfig and checks each value. IniFile::parse splits
 * the text into sections. parseGatewayConfig sends each section by its name to readMqtt, the
 * [gateway] reader or readLine, and each of these runs readSection with a table of key readers. A
 * failed check calls bad, which throws Bad with the entry's line and key. parseGatewayConfig
 * catches it once and turns it into a ConfigError, so the first bad value ends the parse. After
 * all the sections, checks across lines refuse two lines on one port or one share port, and
 * stateDirFor picks and creates the database folder.
 */
#include "GatewayConfig.h"

#include "Comportclass.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <map>

namespace zelt::gateway {

QString ConfigError::text() const
{
    QString out = file;
    if (line > 0)
        out += QStringLiteral(":%1").arg(line);
    out += QStringLiteral(": ");
    if (!key.isEmpty())
        out += key + QStringLiteral(": ");
    return out + message;
}

namespace {

// The highest device number deviceList accepts; the lowest is 1.
constexpr int kMaxDevice = 31;

// Thrown by the checks below with the entry that failed; caught once in parse.
struct Bad {
    // 0 when the error concerns no single line of the file, such as a file without lines.
    int line;
    QString key;
    QString message;
};

// Marked noreturn, so toBool and parity may end on this call without a return statement.
[[noreturn]] void bad(const IniEntry &e, const QString &message)
{
    throw Bad{e.line, e.key, message};
}

int toInt(const IniEntry &e, int lo, int hi)
{
    bool ok = false;
    // Base 10 only, with inclusive bounds: "0x10" and "12ms" are refused, and so is "0" when lo is
    // 1.
    const int v = e.value.toInt(&ok, 10);
    if (!ok || v < lo || v > hi)
        bad(e, QStringLiteral("\"%1\" is not a whole number from %2 to %3").arg(e.value).arg(lo).arg(hi));
    return v;
}

bool toBool(const IniEntry &e)
{
    // Matched case-insensitively: "Yes" and "ON" are true, while "y" is refused.
    const QString v = e.value.toLower();
    if (v == u"true" || v == u"yes" || v == u"on" || v == u"1")
        return true;
    if (v == u"false" || v == u"no" || v == u"off" || v == u"0")
        return false;
    bad(e, QStringLiteral("\"%1\" is neither true nor false").arg(e.value));
}

QString fileValue(const IniEntry &e, const QDir &base)
{
    if (e.value.isEmpty())
        bad(e, QStringLiteral("names no file"));
    // A relative value is taken from the config file's folder and cleaned. With base /etc/zelt,
    // "../pw" gives /etc/pw. Whether the file exists is not checked here.
    return QDir::cleanPath(base.absoluteFilePath(e.value));
}

QString readableFile(const IniEntry &e, const QDir &base)
{
    const QString path = fileValue(e, base);
    const QFileInfo info(path);
    // Checked at parse time, so a missing CA or key file stops the start rather than the first
    // connection.
    if (!info.isFile() || !info.isReadable())
        bad(e, QStringLiteral("%1 is not a readable file").arg(path));
    return path;
}

QList<int> deviceList(const IniEntry &e)
{
    QList<int> out;
    const QStringList parts = e.value.split(u',');
    for (const QString &raw : parts) {
        const QString part = raw.trimmed();
        const qsizetype dash = part.indexOf(u'-');
        bool ok1 = false, ok2 = false;
        int lo = 0, hi = 0;
        if (dash < 0) {
            lo = hi = part.toInt(&ok1, 10);
            ok2 = ok1;
        } else {
            lo = part.left(dash).trimmed().toInt(&ok1, 10);
            hi = part.mid(dash + 1).trimmed().toInt(&ok2, 10);
        }
        // Example: "7, 3-5, 4" gives 3, 4, 5, 7, with duplicates dropped and the list sorted.
        // "5-3", "0" and "-3" are refused; the last has an empty left side.
        if (!ok1 || !ok2 || lo < 1 || hi > kMaxDevice || lo > hi)
            bad(e, QStringLiteral("\"%1\" is not a device number 1..%2 or a range such as 5-7").arg(part).arg(kMaxDevice));
        for (int n = lo; n <= hi; ++n)
            if (!out.contains(n))
                out.append(n);
    }
    std::sort(out.begin(), out.end());
    return out;
}

QHostAddress hostAddress(const IniEntry &e, const QString &text)
{
    // Brackets are stripped, so "[::1]" reads as "::1". "localhost" is the only name taken; any
    // other host name fails setAddress.
    const QString t = text.startsWith(u'[') && text.endsWith(u']') ? text.mid(1, text.size() - 2) : text;
    if (t == u"localhost")
        return QHostAddress(QHostAddress::LocalHost);
    QHostAddress a;
    if (!a.setAddress(t))
        bad(e, QStringLiteral("\"%1\" is not an IP address").arg(text));
    return a;
}

// "host:port", or a port alone: loopback, so only this computer's programs reach the line.
void readShare(const IniEntry &e, LineConfig &line)
{
    // The last colon splits host from port, so the colons of IPv6 stay in the host: "[::1]:5000"
    // gives host ::1 and port 5000. "5000" alone or ":5000" gives loopback.
    const qsizetype colon = e.value.lastIndexOf(u':');
    bool ok = false;
    const int port = e.value.mid(colon + 1).toInt(&ok, 10);
    if (!ok || port < 1 || port > 65535)
        bad(e, QStringLiteral("\"%1\" is not host:port (port 1..65535)").arg(e.value));
    line.share = true;
    line.shareHost = colon > 0 ? hostAddress(e, e.value.left(colon)) : QHostAddress(QHostAddress::LocalHost);
    line.sharePort = quint16(port);
}

QChar parity(const IniEntry &e)
{
    // Parity is case-insensitive and maps to the single letter that LineConfig keeps.
    const QString v = e.value.toLower();
    if (v == u"none")
        return u'N';
    if (v == u"even")
        return u'E';
    if (v == u"odd")
        return u'O';
    bad(e, QStringLiteral("\"%1\" is not none, even or odd").arg(e.value));
}

using Reader = std::function<void(const IniEntry &)>;

// Runs the reader of every entry; a key without one is refused.
void readSection(const IniSection &s, const std::map<QString, Reader> &readers)
{
    // Entries run in file order, so a key given twice is read twice, and for a plain value the
    // later one wins.
    for (const IniEntry &e : s.entries) {
        const auto it = readers.find(e.key);
        if (it == readers.end()) {
            QStringList known;
            // std::map iterates in key order, so the list of known keys comes out sorted.
            for (const auto &[k, r] : readers)
                known.append(k);
            bad(e, QStringLiteral("unknown key in [%1] (known: %2)").arg(s.name, known.join(QStringLiteral(", "))));
        }
        it->second(e);
    }
}

void readMqtt(const IniSection &s, GatewayConfig &cfg, const QDir &base)
{
    mqtt::MqttSettings &m = cfg.mqtt;
    readSection(s, {
        {QStringLiteral("host"), [&](const IniEntry &e) {
             if (e.value.isEmpty() || e.value.contains(u' '))
                 bad(e, QStringLiteral("names no host"));
             m.host = e.value;
         }},
        {QStringLiteral("port"), [&](const IniEntry &e) { m.port = toInt(e, 1, 65535); }},
        {QStringLiteral("prefix"), [&](const IniEntry &e) {
             // Example: "plant/zelt" passes, while "/a", "a/", "a//b" and "a+b" are refused.
             static const QRegularExpression ok(QStringLiteral("^[A-Za-z0-9_\\-]+(/[A-Za-z0-9_\\-]+)*$"));
             if (!ok.match(e.value).hasMatch())
                 bad(e, QStringLiteral("\"%1\" is not a topic prefix (letters, digits, '_', '-', levels joined by '/')").arg(e.value));
             cfg.prefix = e.value;
         }},
        {QStringLiteral("discovery"), [&](const IniEntry &e) { cfg.discovery = toBool(e); }},
        {QStringLiteral("discovery_prefix"), [&](const IniEntry &e) {
             // The MQTT wildcards + and # are refused, since the prefix starts topics that are
             // published.
             if (e.value.isEmpty() || e.value.contains(u'+') || e.value.contains(u'#'))
                 bad(e, QStringLiteral("\"%1\" is not a topic prefix").arg(e.value));
             cfg.discoveryPrefix = e.value;
         }},
        {QStringLiteral("client_id"), [&](const IniEntry &e) {
             // At most 40 characters; the gateway adds '-' and the line name to the id.
             if (e.value.isEmpty() || e.value.size() > 40)
                 bad(e, QStringLiteral("takes 1 to 40 characters"));
             m.clientId = e.value;
         }},
        {QStringLiteral("username"), [&](const IniEntry &e) { m.username = e.value; }},
        {QStringLiteral("password_file"), [&](const IniEntry &e) {
             cfg.passwordFile = readableFile(e, base);
             QFile f(cfg.passwordFile);
             if (!f.open(QIODevice::ReadOnly))
                 bad(e, QStringLiteral("%1: %2").arg(cfg.passwordFile, f.errorString()));
             // At most 4096 bytes are read. Example: "secret\r\nnext" gives "secret".
             QByteArray pw = f.read(4096);
             // The first line is the password; its line end is not.
             const qsizetype nl = pw.indexOf('\n');
             if (nl >= 0)
                 pw.truncate(nl);
             if (pw.endsWith('\r'))
                 pw.chop(1);
             m.password = pw;
         }},
        {QStringLiteral("ca_file"), [&](const IniEntry &e) { m.caFile = readableFile(e, base); }},
        {QStringLiteral("cert_file"), [&](const IniEntry &e) { m.certFile = readableFile(e, base); }},
        {QStringLiteral("key_file"), [&](const IniEntry &e) { m.keyFile = readableFile(e, base); }},
        {QStringLiteral("keepalive"), [&](const IniEntry &e) { m.keepAliveSec = toInt(e, 5, 3600); }},
        {QStringLiteral("events_per_second"), [&](const IniEntry &e) { cfg.eventsPerSecond = toInt(e, 1, 1000); }},
    });
    // Pairs are checked after every entry has been read, since keys may come in any order; the
    // entry that was found is the one blamed.
    const IniEntry *cert = s.find(QStringLiteral("cert_file"));
    const IniEntry *key = s.find(QStringLiteral("key_file"));
    if (bool(cert) != bool(key))
        bad(cert ? *cert : *key, QStringLiteral("cert_file and key_file go together"));
    if ((cert || key) && m.caFile.isEmpty())
        bad(cert ? *cert : *key, QStringLiteral("a client certificate needs ca_file (TLS)"));
    // A null password means no password_file was read; the blame goes to that entry.
    if (!m.password.isNull() && m.username.isEmpty())
        bad(*s.find(QStringLiteral("password_file")), QStringLiteral("a password needs a username"));
}

LineConfig readLine(const IniSection &s, const QString &name)
{
    LineConfig line;
    line.name = name;
    const IniEntry *shareAllow = nullptr;
    readSection(s, {
        {QStringLiteral("port"), [&](const IniEntry &e) {
             if (e.value.isEmpty())
                 bad(e, QStringLiteral("names no port"));
             line.port = e.value;
         }},
        {QStringLiteral("baud"), [&](const IniEntry &e) {
             link::TPortSettings ps;
             ps.Baud = e.value;
             // The settings get a placeholder port name so that only the baud is judged; the
             // accepted text is then kept as a number.
             ps.PortName = QStringLiteral("x");
             if (!link::TComPortClass::ParseSettings(ps))
                 bad(e, QStringLiteral("\"%1\" is not a baud rate of the line").arg(e.value));
             line.baud = e.value.toInt();
         }},
        {QStringLiteral("parity"), [&](const IniEntry &e) { line.parity = parity(e); }},
        {QStringLiteral("stop"), [&](const IniEntry &e) { line.stopBits = toInt(e, 1, 2); }},
        {QStringLiteral("devices"), [&](const IniEntry &e) {
             // Only the exact word "scan" switches to scanning; anything else must be a device
             // list.
             if (e.value == u"scan")
                 line.scan = true;
             else
                 line.devices = deviceList(e);
         }},
        {QStringLiteral("poll_pause"), [&](const IniEntry &e) { line.pollPauseMs = toInt(e, 0, 3600000); }},
        {QStringLiteral("tx_delay"), [&](const IniEntry &e) { line.txDelayMs = toInt(e, 0, 1000); }},
        {QStringLiteral("attempts"), [&](const IniEntry &e) { line.attempts = toInt(e, 1, 10); }},
        {QStringLiteral("share"), [&](const IniEntry &e) { readShare(e, line); }},
        {QStringLiteral("share_allow"), [&](const IniEntry &e) {
             // Kept to blame this entry if no share key follows; it points into s.entries, which
             // outlives this function.
             shareAllow = &e;
             // Empty parts are skipped, so "a,,b" is accepted, but a value of "," lists no address
             // and is refused.
             for (const QString &a : e.value.split(u',', Qt::SkipEmptyParts))
                 line.shareAllow.append(hostAddress(e, a.trimmed()));
             if (line.shareAllow.isEmpty())
                 bad(e, QStringLiteral("lists no address"));
         }},
        {QStringLiteral("share_clients"), [&](const IniEntry &e) { line.shareClients = toInt(e, 1, 64); }},
    });
    auto required = [&](const char *key) {
        // A missing key has no entry of its own, so the error names the section's line.
        if (!s.find(QString::fromLatin1(key)))
            throw Bad{s.line, QString::fromLatin1(key), QStringLiteral("missing in [%1]").arg(s.name)};
    };
    required("port");
    required("devices");
    // Checked after all entries, because share may come after share_allow.
    if (shareAllow && !line.share)
        bad(*shareAllow, QStringLiteral("share_allow needs share"));
    return line;
}

} // namespace

std::optional<GatewayConfig> parseGatewayConfig(const QByteArray &text, const QString &path, ConfigError *error)
{
    IniError iniError;
    const auto ini = IniFile::parse(text, &iniError);
    if (!ini) {
        if (error)
            *error = {path, iniError.line, iniError.key, iniError.message};
        return std::nullopt;
    }
    GatewayConfig cfg;
    cfg.file = path;
    // The folder that relative file values are resolved against.
    const QDir base = QFileInfo(path).absoluteDir();
    static const QRegularExpression lineName(QStringLiteral("^line\\.([A-Za-z0-9_\\-]+)$"));
    try {
        for (const IniSection &s : ini->sections) {
            if (s.name == u"mqtt") {
                readMqtt(s, cfg, base);
            } else if (s.name == u"gateway") {
                // [gateway] knows only state_dir; any other key there is refused by readSection.
                readSection(s, {{QStringLiteral("state_dir"), [&](const IniEntry &e) { cfg.stateDir = fileValue(e, base); }}});
            } else if (const auto m = lineName.match(s.name); m.hasMatch()) {
                cfg.lines.append(readLine(s, m.captured(1)));
            } else {
                throw Bad{s.line, QString(),
                          QStringLiteral("unknown section [%1] ([mqtt], [gateway] or [line.NAME], NAME of letters, digits, '_' and '-')").arg(s.name)};
            }
        }
        if (cfg.lines.isEmpty())
            throw Bad{0, QString(), QStringLiteral("no [line.NAME] section: nothing to watch")};
        // Two lines on one port or one share address would fight over it.
        for (int i = 0; i < cfg.lines.size(); ++i)
            for (int j = 0; j < i; ++j) {
                // Each pair is compared once, with j before i. The error is placed on line a's
                // entry and names b, the earlier line. Share ports are compared by port alone,
                // whatever their hosts.
                const LineConfig &a = cfg.lines.at(i);
                const LineConfig &b = cfg.lines.at(j);
                const IniSection *sa = nullptr;
                for (const IniSection &s : ini->sections)
                    if (s.name == QStringLiteral("line.") + a.name)
                        sa = &s;
                if (a.port == b.port)
                    bad(*sa->find(QStringLiteral("port")), QStringLiteral("line %1 uses the same port").arg(b.name));
                if (a.share && b.share && a.sharePort == b.sharePort)
                    bad(*sa->find(QStringLiteral("share")), QStringLiteral("line %1 shares on the same port").arg(b.name));
            }
    } catch (const Bad &b) {
        if (error)
            *error = {path, b.line, b.key, b.message};
        return std::nullopt;
    }
    return cfg;
}

std::optional<GatewayConfig> loadGatewayConfig(const QString &path, ConfigError *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = {path, 0, QString(), f.errorString()};
        return std::nullopt;
    }
    // A configuration is a few kilobytes; anything far larger is not one.
    const QByteArray text = f.read(1 << 20);
    if (!f.atEnd()) {
        if (error)
            *error = {path, 0, QString(), QStringLiteral("larger than 1 MiB: not a configuration")};
        return std::nullopt;
    }
    return parseGatewayConfig(text, path, error);
}

QString stateDirFor(const GatewayConfig &cfg)
{
    QString dir = cfg.stateDir;
    if (dir.isEmpty()) {
        // systemd's StateDirectory= hands the folder over in STATE_DIRECTORY.
        const QString fromSystemd = qEnvironmentVariable("STATE_DIRECTORY").section(u':', 0, 0);
        if (!fromSystemd.isEmpty())
            dir = fromSystemd;
        else
        {
            const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
            // Example: XDG_STATE_HOME unset and home /home/op give
            // /home/op/.local/state/zelt-gateway.
            dir = (xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/state") : xdg) + QStringLiteral("/zelt-gateway");
        }
    }
    // Parent folders are created too; the path is returned either way.
    QDir().mkpath(dir);
    return dir;
}

} // namespace zelt::gateway
