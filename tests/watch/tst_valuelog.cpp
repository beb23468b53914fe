// Polled values and their CSV log: the rows one read gives (texts as the panels show them,
// Windows-1251 decoded), quoting of awkward tags, UTF-8 only in the file, one header when a
// second start appends, ISO times.

#include "CsvValueLog.h"
#include "PolledValues.h"
#include "SampleBlock.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>

#include <cmath>

using namespace zelt;

namespace {

// A device image: a KORA module in slot 2 whose inputs have the given states, tags in
// Cyrillic (stored as Windows-1251, as they come from the device), unit 3 of a unit list.
db::TProgZELTClass image(const QList<int> &states)
{
    db::TProgZELTClass z;
    z.TipPribor = db::IdentifiedZelt;
    z.SetTipModul(1, 1);
    z.SetBlok(1, test::sampleBlock(2, 0, 3, QStringLiteral("T%1%2")));
    z.ParseBlok(1);
    z.SetPoz(QStringLiteral("ДАВЛ,\"А\""), 1, 0);
    z.SetRazmName(3, QStringLiteral("кПа"));
    // Inputs of slot 2 sit at indexes 6..11 of Znach and Sost; j = 5 yields the text 15,5, read
    // back as 15.5 in the English style.
    for (int j = 0; j < 6; ++j) {
        const int k = 6 + j;
        const QByteArray text = QByteArray(" ") + QByteArray::number(10 + j) + ",5  ";
        std::copy_n(text.constData(), 8, z.Znach[size_t(k)].begin());
        // QList::value returns 0 past the end of the list, so image({}) leaves every input in the
        // normal state.
        z.Sost[size_t(k)] = quint8(states.value(j));
    }
    return z;
}

// The +03:00 offset and the 250 ms both have to survive into the ISO time of RowLine.
const QDateTime kTime(QDate(2026, 12, 12), QTime(9, 30, 5, 250), QTimeZone(3 * 3600));

} // namespace

class TstValueLog : public QObject {
    Q_OBJECT
private slots:
    void rowsOfARead();
    void states_data();
    void states();
    void fieldQuoting_data();
    void fieldQuoting();
    void fileIsUtf8WithOneHeader();
    void unwritableFileIsReported();
    void bothConventionsReadBack_data();
    void bothConventionsReadBack();
    void continuedFileKeepsItsConvention();
};

void TstValueLog::rowsOfARead()
{
    // Only the sixth input has state 0x40, which is what empties its value and number below.
    const auto rows = values::PolledRows(image({0, 0, 0, 0, 0, 0x40}), 7, kTime);
    QCOMPARE(rows.size(), size_t(6)); // only the present module
    const values::PolledValue &first = rows.front();
    QCOMPARE(first.device, 7);
    QCOMPARE(first.module, 2);
    QCOMPARE(first.input, 1);
    QCOMPARE(first.tag, QStringLiteral("ДАВЛ,\"А\""));
    QCOMPARE(first.unit, QStringLiteral("кПа"));
    QCOMPARE(first.value, QStringLiteral("10,5"));
    QCOMPARE(first.number, 10.5);
    QVERIFY(first.hasSetpoints);
    QCOMPARE(first.setpoint1, 20.0);
    QCOMPARE(first.setpoint2, 80.0);
    QCOMPARE(rows.at(1).tag, QStringLiteral("T22"));
    // A break hides the value, as the panel does, and leaves no number to plot.
    QCOMPARE(rows.back().value, QString());
    QVERIFY(std::isnan(rows.back().number));
    // The tag is quoted for its comma with its inner quotes doubled, and 10,5 is quoted for its
    // decimal comma; the unit and the state stay bare.
    QCOMPARE(values::CsvValueLog::RowLine(first),
             QStringLiteral("2026-12-12T09:30:05.250+03:00,7,2,1,\"ДАВЛ,\"\"А\"\"\",\"10,5\",кПа,норма"));
}

// Flag bits add suffixes to the alarm text: 0x21 is 0x20 plus 0x01, giving L(L-H) and к; 0x85 adds
// п for bit 7; in 0x43 the break bit hides the alarm text entirely.
void TstValueLog::states_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::newRow("normal") << 0x00 << "норма";
    QTest::newRow("alarm H(L-H)") << 0x02 << "H(L-H)";
    QTest::newRow("alarm HH(H-HH)") << 0x06 << "HH(H-HH)";
    QTest::newRow("code 7") << 0x07 << "";
    QTest::newRow("calibration, alarm") << 0x21 << "L(L-H) к";
    QTest::newRow("calibration only") << 0x20 << "к";
    QTest::newRow("break") << 0x43 << "о";
    QTest::newRow("bit 7 with alarm") << 0x85 << "H(H-HH) п";
}

void TstValueLog::states()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QCOMPARE(values::StateText(state), text);
}

// A field is quoted when it holds a comma, quote, semicolon, line break or leading blank, with
// quotes doubled; an empty field stays empty.
void TstValueLog::fieldQuoting_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("csv");
    QTest::newRow("plain") << "PT-101" << "PT-101";
    QTest::newRow("Cyrillic") << "ДАВЛ-1" << "ДАВЛ-1";
    QTest::newRow("comma") << "P,1" << "\"P,1\"";
    QTest::newRow("quote") << "P\"1" << "\"P\"\"1\"";
    QTest::newRow("semicolon") << "P;1" << "\"P;1\"";
    QTest::newRow("line break") << "P\n1" << "\"P\n1\"";
    QTest::newRow("leading blank") << " P1" << "\" P1\"";
    QTest::newRow("empty") << "" << "";
}

void TstValueLog::fieldQuoting()
{
    QFETCH(QString, field);
    QFETCH(QString, csv);
    QCOMPARE(values::CsvValueLog::Field(field), csv);
}

void TstValueLog::fileIsUtf8WithOneHeader()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("значения.csv"));
    const auto rows = values::PolledRows(image({}), 1, kTime);
    QString why;
    // Two starts on the same path: the second Open appends, and the line count after each Append
    // (7, then 13) leaves room for only one header.
    for (int start = 0; start < 2; ++start) {
        values::CsvValueLog log;
        QVERIFY2(log.Open(path, &why), qPrintable(why));
        QVERIFY2(log.Append(rows, &why), qPrintable(why));
        // Flushed as written: the rows are in the file before it is closed.
        QFile peek(path);
        QVERIFY(peek.open(QIODevice::ReadOnly));
        QCOMPARE(peek.readAll().count("\r\n"), 1 + 6 * (start + 1));
        log.Close();
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file starts with the UTF-8 byte order mark, and the rest must decode without error.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes.mid(3));
    QVERIFY(!utf8.hasError());
    // The tag went in as Windows-1251 bytes; none of them may appear raw in the file.
    QVERIFY(!bytes.contains("\xC4\xC0\xC2\xCB")); // "ДАВЛ" in Windows-1251
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 12);
    QCOMPARE(lines.first(), values::CsvValueLog::HeaderLine());
    QCOMPARE(lines.count(values::CsvValueLog::HeaderLine()), 1);
    QVERIFY(lines.at(1).contains(QStringLiteral("\"ДАВЛ,\"\"А\"\"\"")));
}

void TstValueLog::unwritableFileIsReported()
{
    values::CsvValueLog log;
    QString why;
    // Open fails on a missing directory and fills why; Append on a log that never opened fails
    // too.
    QVERIFY(!log.Open(QStringLiteral("/nonexistent-dir/x.csv"), &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(!log.Append(values::PolledRows(image({}), 1, kTime), &why));
}

void TstValueLog::bothConventionsReadBack_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("time");
    QTest::newRow("Russian: ';' and decimal comma") << false << "10,5" << "12.12.2026 09:30:05,250";
    QTest::newRow("English: ',' and decimal point") << true << "10.5" << "2026-12-12 09:30:05.250";
}

void TstValueLog::bothConventionsReadBack()
{
    QFETCH(bool, english);
    QFETCH(QString, value);
    QFETCH(QString, time);
    const csv::CsvStyle style = english ? csv::CsvStyle::English() : csv::CsvStyle::Russian();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    values::CsvValueLog log;
    log.UseStyle(style);
    QString why;
    QVERIFY2(log.Open(path, &why), qPrintable(why));
    QVERIFY2(log.Append(values::PolledRows(image({}), 4, kTime), &why), qPrintable(why));
    log.Close();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    csv::CsvStyle found;
    // Parse detects the separator and decimal convention from the bytes alone, and it must find
    // the style that wrote them.
    const QList<QStringList> rows = csv::CsvStyle::Parse(bytes, &found);
    QCOMPARE(found, style);
    QCOMPARE(rows.size(), 1 + 6);
    // Every row, the header included, has eight fields, so the separator inside the tag did not
    // split it.
    for (const QStringList &row : rows)
        QCOMPARE(row.size(), 8);
    const QStringList first = rows.at(1);
    // With a style set, the time is written in that style's format rather than the ISO form
    // RowLine gives.
    QCOMPARE(first.at(0), time);
    QCOMPARE(first.at(1), QStringLiteral("4"));
    QCOMPARE(first.at(4), QStringLiteral("ДАВЛ,\"А\"")); // separator and quotes survive
    QCOMPARE(first.at(5), value);
    QCOMPARE(first.at(6), QStringLiteral("кПа"));
}

void TstValueLog::continuedFileKeepsItsConvention()
{
    // Begun in English, continued after a switch to Russian: still one convention.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    QString why;
    for (const csv::CsvStyle &style : {csv::CsvStyle::English(), csv::CsvStyle::Russian()}) {
        values::CsvValueLog log;
        log.UseStyle(style);
        QVERIFY2(log.Open(path, &why), qPrintable(why));
        // Opening an existing file keeps the convention it was begun with, even after UseStyle
        // asked for Russian.
        QCOMPARE(*log.Style(), csv::CsvStyle::English());
        QVERIFY2(log.Append(values::PolledRows(image({}), 1, kTime), &why), qPrintable(why));
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = csv::CsvStyle::Parse(f.readAll());
    QCOMPARE(rows.size(), 1 + 12);
    // The last row is input 6, whose value appears as 15.5 because the English convention was
    // kept.
    QCOMPARE(rows.last().at(5), QStringLiteral("15.5"));
}

QTEST_GUILESS_MAIN(TstValueLog)
#include "tst_valuelog.moc"
