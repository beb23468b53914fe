// The gateway's INI file: the example of the manual parses as written; every bad value is
// refused with its line and key.

#include "GatewayConfig.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace zelt::gateway;

// Each slot hands an INI text held in memory to parseGatewayConfig and checks either the fields it
// fills or the ConfigError it leaves behind. Only passwordFileFirstLineOnly writes a real file to
// disk.
class TestGatewayConfig : public QObject {
    Q_OBJECT
private slots:
    // The example keeps its trailing ";" comments after values, so the parser must strip them
    // together with the padding. The port comes back as exactly "/dev/pts/3", and "none" becomes
    // QChar 'N'.
    void exampleAsWritten()
    {
        const QByteArray text = "[mqtt]\n"
                                "host = 127.0.0.1\n"
                                "port = 1883\n"
                                "prefix = zelt\n"
                                "discovery = false\n"
                                "\n"
                                "[line.demo]\n"
                                "port = /dev/pts/3          ; a serial path, or tcp://host:port\n"
                                "baud = 9600\n"
                                "parity = none              ; none | even | odd\n"
                                "stop = 2\n"
                                "devices = 1-4              ; a list such as 1,2,5-7, or scan\n"
                                "share = 127.0.0.1:4001     ; optional, see 6\n";
        ConfigError e;
        // The path names the file in every error text, as badFileNamesLineAndKey checks. No key
        // sets shareClients, so the 8 expected below is its default.
        const auto cfg = parseGatewayConfig(text, QStringLiteral("/etc/zelt-gateway/zelt-gateway.ini"), &e);
        // On failure, QVERIFY2 prints e.text(), so a refused example shows the file, line and key
        // at once.
        QVERIFY2(cfg, qPrintable(e.text()));
        QCOMPARE(cfg->mqtt.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(cfg->mqtt.port, 1883);
        QCOMPARE(cfg->prefix, QStringLiteral("zelt"));
        QVERIFY(!cfg->discovery);
        QCOMPARE(cfg->lines.size(), 1);
        const LineConfig &l = cfg->lines.first();
        QCOMPARE(l.name, QStringLiteral("demo"));
        QCOMPARE(l.port, QStringLiteral("/dev/pts/3"));
        QCOMPARE(l.baud, 9600);
        QCOMPARE(l.parity, QChar(u'N'));
        QCOMPARE(l.stopBits, 2);
        // The range "1-4" expands to each number in it: 1, 2, 3, 4.
        QCOMPARE(l.devices, (QList<int>{1, 2, 3, 4}));
        QVERIFY(l.share);
        QCOMPARE(l.shareHost, QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(l.sharePort, quint16(4001));
        QCOMPARE(l.shareClients, 8);
    }

    // The devices list "7, 1,2 ,5-6,2" takes spaces around items, a range and a repeated 2. It
    // must come back sorted with the duplicate dropped: {1,2,5,6,7}. Lines keep their file order,
    // a "#" line is skipped and "tx_delay=10" needs no spaces around "=".
    void listsAndSeveralLines()
    {
        const QByteArray text = "# two lines side by side\n"
                                "[line.north]\nport = tcp://10.0.0.5:4001\ndevices = 7, 1,2 ,5-6,2\nparity = even\n"
                                "attempts = 3\npoll_pause = 500\ntx_delay=10\n"
                                "[line.south-2]\nport = /dev/ttyUSB0\ndevices = scan\nbaud = 19200\nstop = 1\nshare = 4002\n";
        ConfigError e;
        const auto cfg = parseGatewayConfig(text, QStringLiteral("g.ini"), &e);
        QVERIFY2(cfg, qPrintable(e.text()));
        QCOMPARE(cfg->lines.size(), 2);
        QCOMPARE(cfg->lines[0].devices, (QList<int>{1, 2, 5, 6, 7}));
        QCOMPARE(cfg->lines[0].parity, QChar(u'E'));
        QCOMPARE(cfg->lines[0].attempts, 3);
        QCOMPARE(cfg->lines[0].pollPauseMs, 500);
        QCOMPARE(cfg->lines[0].txDelayMs, 10);
        // North has no share key, so share stays false.
        QVERIFY(!cfg->lines[0].share);
        // "scan" sets the scan flag in place of a device list.
        QVERIFY(cfg->lines[1].scan);
        QVERIFY(cfg->lines[1].share); // a port alone: loopback
        QCOMPARE(cfg->lines[1].shareHost, QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(cfg->lines[1].sharePort, quint16(4002));
        QCOMPARE(cfg->lines[1].baud, 19200);
        QCOMPARE(cfg->lines[1].stopBits, 1);
    }

    void badFileNamesLineAndKey_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("key");
        const QByteArray line = "[line.demo]\nport = /dev/pts/3\ndevices = 1-4\n";
        QTest::newRow("bad parity") << QByteArray(line + "parity = mark\n") << 4 << "parity";
        QTest::newRow("bad baud") << QByteArray(line + "baud = 9601\n") << 4 << "baud";
        QTest::newRow("device 32") << QByteArray("[line.demo]\nport = x\ndevices = 1,32\n") << 3 << "devices";
        QTest::newRow("reversed range") << QByteArray("[line.demo]\nport = x\ndevices = 4-1\n") << 3 << "devices";
        // An unknown key in [mqtt] is refused on its own line, before any line section is read.
        QTest::newRow("misspelt key") << QByteArray("[mqtt]\nhots = a\n" + line) << 2 << "hots";
        QTest::newRow("port twice") << QByteArray(line + "port = /dev/pts/4\n") << 4 << "port";
        QTest::newRow("share without port") << QByteArray(line + "share = 127.0.0.1:\n") << 4 << "share";
        QTest::newRow("share port 0") << QByteArray(line + "share = 0\n") << 4 << "share";
        QTest::newRow("share host no address") << QByteArray(line + "share = gateway:4001\n") << 4 << "share";
        QTest::newRow("allow without share") << QByteArray(line + "share_allow = 10.0.0.1\n") << 4 << "share_allow";
        QTest::newRow("broker port") << QByteArray("[mqtt]\nport = 0\n" + line) << 2 << "port";
        QTest::newRow("missing devices") << QByteArray("[line.demo]\nport = /dev/pts/3\n") << 1 << "devices";
        QTest::newRow("bad line name") << QByteArray("[line.de mo]\nport = x\ndevices = 1\n") << 1 << "";
        QTest::newRow("unknown section") << QByteArray("[mqqt]\n" + line) << 1 << "";
        QTest::newRow("no equals") << QByteArray(line + "stop 2\n") << 4 << "";
        // The password file is opened during parsing, so a path that does not exist fails here and
        // not later at connect time.
        QTest::newRow("missing password file") << QByteArray("[mqtt]\nusername = u\npassword_file = /nonexistent/pw\n" + line) << 3 << "password_file";
        QTest::newRow("cert without key") << QByteArray("[mqtt]\nca_file = /etc/hostname\ncert_file = /etc/hostname\n" + line) << 3 << "cert_file";
        QTest::newRow("prefix with wildcard") << QByteArray("[mqtt]\nprefix = zelt/#\n" + line) << 2 << "prefix";
        QTest::newRow("two lines one port") << QByteArray(line + "[line.b]\nport = /dev/pts/3\ndevices = 5\n") << 5 << "port";
    }
    // The error text must start "<path>:<line>: " and, when a key is expected, contain "key: ", so
    // a user can find the spot.
    void badFileNamesLineAndKey()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(QString, key);
        ConfigError e;
        QVERIFY(!parseGatewayConfig(text, QStringLiteral("/tmp/g.ini"), &e));
        QCOMPARE(e.line, line);
        QCOMPARE(e.key, key);
        QVERIFY2(e.text().startsWith(QStringLiteral("/tmp/g.ini:%1: ").arg(line)), qPrintable(e.text()));
        if (!key.isEmpty())
            QVERIFY(e.text().contains(key + QStringLiteral(": ")));
    }

    // Only the first line of the password file counts, with its CRLF removed. Unlike in the INI,
    // ";" and "#" stay part of the value.
    void passwordFileFirstLineOnly()
    {
        QTemporaryDir dir;
        QFile pw(dir.filePath(QStringLiteral("pw")));
        QVERIFY(pw.open(QIODevice::WriteOnly));
        pw.write("s3cret;#x\r\nsecond line\n");
        pw.close();
        const QByteArray text = "[mqtt]\nusername = gw\npassword_file = pw\n[line.a]\nport = x\ndevices = 1\n";
        ConfigError e;
        // The INI gives the relative name "pw", and it is found next to g.ini inside the temporary
        // directory.
        const auto cfg = parseGatewayConfig(text, dir.filePath(QStringLiteral("g.ini")), &e);
        QVERIFY2(cfg, qPrintable(e.text()));
        QCOMPARE(cfg->mqtt.password, QByteArray("s3cret;#x"));
        // The password never shows in an error text.
        QVERIFY(!parseGatewayConfig(text + "stop = 3\n", dir.filePath(QStringLiteral("g.ini")), &e));
        QVERIFY(!e.text().contains(QStringLiteral("s3cret")));
    }
};

// A QCoreApplication without GUI runs the slots. Because the Q_OBJECT class lives in this .cpp,
// the trailing .moc include is needed.
QTEST_GUILESS_MAIN(TestGatewayConfig)
#include "tst_gateway_config.moc"
