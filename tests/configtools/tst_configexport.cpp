// The readable forms of a configuration: JSON → .zelt → JSON gives the same text, import
// refuses what the programming dialog refuses (naming the field), the CSV is one row per
// input in Windows-1251, and the PDF sheet has at most two modules a page with the tags and
// setpoints in its text (read back with pdftotext).

#include "ConfigExport.h"
#include "ConfigFields.h"
#include "ConfigFile.h"
#include "ConfigImport.h"
#include "ConfigSheet.h"
#include "Cp1251.h"
#include "SampleConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace zelt;
using Edit = std::function<void(QJsonObject &)>;
// Registers the std::function alias as a metatype so a QTest data column can hold an edit per row
// and QFETCH can take it back out.
Q_DECLARE_METATYPE(Edit)

namespace {

// Sets field key of input j (0-based) of the i-th listed module.
void setField(QJsonObject &root, int i, int j, const QString &key, const QJsonValue &value)
{
    // QJsonObject and QJsonArray are values: each level is copied out, edited and put back into
    // its parent in turn, and without every write-back from the input up to root the change never
    // reaches root.
    QJsonArray modules = root.value(QStringLiteral("modules")).toArray();
    QJsonObject module = modules.at(i).toObject();
    QJsonArray inputs = module.value(QStringLiteral("inputs")).toArray();
    QJsonObject input = inputs.at(j).toObject();
    input.insert(key, value);
    inputs.replace(j, input);
    module.insert(QStringLiteral("inputs"), inputs);
    modules.replace(i, module);
    root.insert(QStringLiteral("modules"), modules);
}

// Runs an external program and returns its standard output. If the program cannot start or is
// still running after 60 s, waitForFinished gives false and the result is an empty string, so the
// contains() checks that follow fail and print it.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QString();
    // Only standard output is read, decoded as UTF-8; anything on standard error is dropped.
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// QtTest runs each private slot in turn; a slot ending in _data runs first and supplies the rows
// its partner is run once for.
class TstConfigExport : public QObject {
    Q_OBJECT
private slots:
    void jsonRoundTripIsIdentical();
    void importRefusesWhatTheDialogRefuses_data();
    void importRefusesWhatTheDialogRefuses();
    void csvHasOneRowPerInput();
    void csvConventions_data();
    void csvConventions();
    void pdfSheet_data();
    void pdfSheet();
};

// Exports an eight-module sample as device 4, imports the text, and checks both the file bytes and
// the text that is exported again.
void TstConfigExport::jsonRoundTripIsIdentical()
{
    db::TProgZELTClass original;
    test::fillSampleConfig(original, 8);
    // The device here is the number the text carries: import hands it back as r.device, and Encode
    // takes it less one.
    const QByteArray json = configtools::exportJsonBytes(original, 4);

    db::TProgZELTClass imported;
    const configtools::ImportResult r = configtools::importJson(json, imported);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.device, 4);
    // The file holds the very bytes of the original configuration ...
    const QByteArray file = db::ConfigFile::Encode(imported, r.device - 1);
    // Comparing hex text with spaces makes a failure print the differing bytes in a readable form.
    QCOMPARE(file.toHex(' '), db::ConfigFile::Encode(original, 3).toHex(' '));
    // ... and reads back to the same JSON.
    db::TProgZELTClass reread;
    QCOMPARE(db::ConfigFile::Decode(reread, file), db::ConfigStatus::Ok);
    // Compared as QString so that a mismatch prints the two JSON texts rather than raw bytes.
    QCOMPARE(QString::fromUtf8(configtools::exportJsonBytes(reread, 4)), QString::fromUtf8(json));
}

// Each row holds an edit that spoils exactly one value of an exported configuration, and the label
// the import error must begin with.
void TstConfigExport::importRefusesWhatTheDialogRefuses_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("named");
    const auto row = [](const char *name, Edit e, const char *named) {
        QTest::newRow(name) << e << QString::fromUtf8(named);
    };
    // The CSV check below shows module 1, input 1 with a 0,0..100,0 scale in the sample, so 100,5
    // lies above it.
    row("setpoint outside the scale", [](QJsonObject &o) { setField(o, 0, 0, QStringLiteral("setpoint1"), QStringLiteral("100,5")); },
        "модуль 1, вход 1, уставка 1");
    row("equal setpoints", [](QJsonObject &o) { setField(o, 0, 1, QStringLiteral("setpoint2"), QStringLiteral("20,0")); },
        "модуль 1, вход 2, уставка 2");
    // Only the type changes: module 2, input 1 keeps its setpoints, and the error expected names
    // setpoint 2, not the type.
    row("LL with setpoint 2 above", [](QJsonObject &o) { setField(o, 1, 0, QStringLiteral("setpoint_type"), QStringLiteral("LL")); },
        "модуль 2, вход 1, уставка 2");
    row("empty scale", [](QJsonObject &o) { setField(o, 0, 2, QStringLiteral("max"), QStringLiteral("0")); },
        "модуль 1, вход 3, max шкалы");
    row("not a number", [](QJsonObject &o) { setField(o, 0, 3, QStringLiteral("min"), QStringLiteral("1e3")); },
        "модуль 1, вход 4, min шкалы");
    // Both this row and the one above edit min of input 4: exponent form and a value with too many
    // characters are refused under the same label.
    row("number too long", [](QJsonObject &o) { setField(o, 0, 3, QStringLiteral("min"), QStringLiteral("0,000001")); },
        "модуль 1, вход 4, min шкалы");
    row("unknown signal", [](QJsonObject &o) { setField(o, 0, 4, QStringLiteral("signal"), QStringLiteral("4-20 мА")); },
        "модуль 1, вход 5, входной сигнал");
    row("tag too long", [](QJsonObject &o) { setField(o, 1, 5, QStringLiteral("tag"), QStringLiteral("TI-101-XY")); },
        "модуль 2, вход 6, технолог. позиция");
    // U+4E2D has no code in Windows-1251, so the tag cannot be stored in the single-byte form.
    row("tag outside the code page", [](QJsonObject &o) { setField(o, 1, 5, QStringLiteral("tag"), QStringLiteral("T\u4E2D")); },
        "модуль 2, вход 6, технолог. позиция");
    row("range not in the table", [](QJsonObject &o) { setField(o, 2, 0, QStringLiteral("range"), QStringLiteral("-50..250")); },
        "модуль 3, вход 1, диапазон");
    // Module 3, input 1 has the range -50..200 with a -50..200 scale in the sample; raising max to
    // 150 is refused, and the label expected is min although max was edited.
    row("scale beside the range", [](QJsonObject &o) { setField(o, 2, 0, QStringLiteral("max"), QStringLiteral("150")); },
        "модуль 3, вход 1, min шкалы");
    row("100M beyond 200", [](QJsonObject &o) { setField(o, 2, 1, QStringLiteral("max"), QStringLiteral("250")); },
        "модуль 3, вход 2, max шкалы");
    row("dead zone 4", [](QJsonObject &o) { setField(o, 1, 2, QStringLiteral("dead_zone"), QStringLiteral("4")); },
        "модуль 2, вход 3, зона нечувст.");
    row("unit name and code apart", [](QJsonObject &o) { setField(o, 0, 0, QStringLiteral("unit"), QStringLiteral("КПа")); },
        "модуль 1, вход 1, размерность");
    // Builds the edit by hand because setField can only insert: the same copy-out and write-back
    // chain, but removing a key.
    row("missing field", [](QJsonObject &o) {
        QJsonArray modules = o.value(QStringLiteral("modules")).toArray();
        QJsonObject m = modules.at(0).toObject();
        QJsonArray inputs = m.value(QStringLiteral("inputs")).toArray();
        QJsonObject in = inputs.at(0).toObject();
        in.remove(QStringLiteral("setpoint_type"));
        inputs.replace(0, in);
        m.insert(QStringLiteral("inputs"), inputs);
        modules.replace(0, m);
        o.insert(QStringLiteral("modules"), modules);
    }, "модуль 1, вход 1, тип уставки");
    row("unknown module type", [](QJsonObject &o) {
        QJsonArray modules = o.value(QStringLiteral("modules")).toArray();
        QJsonObject m = modules.at(1).toObject();
        m.insert(QStringLiteral("type"), QStringLiteral("ZETA"));
        modules.replace(1, m);
        o.insert(QStringLiteral("modules"), modules);
    }, "модуль 2, тип");
    row("unit name with a blank", [](QJsonObject &o) {
        QJsonArray units = o.value(QStringLiteral("units")).toArray();
        units.replace(3, QStringLiteral("к Па"));
        o.insert(QStringLiteral("units"), units);
    }, "размерность 3");
    // The device number sits at the top level of the JSON, so its label carries no module or input
    // part.
    row("device 32", [](QJsonObject &o) { o.insert(QStringLiteral("device"), 32); }, "устройство");
}

// Exports the sample as device 1, applies the row's edit to the object, serialises it and imports
// that text. A refusal must give ok false and an error that starts with the label followed by ":
// ".
void TstConfigExport::importRefusesWhatTheDialogRefuses()
{
    QFETCH(Edit, edit);
    QFETCH(QString, named);
    db::TProgZELTClass original;
    test::fillSampleConfig(original);
    QJsonObject root = configtools::exportJson(original, 1);
    edit(root);
    db::TProgZELTClass imported;
    const configtools::ImportResult r = configtools::importJson(QJsonDocument(root).toJson(), imported);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.startsWith(named + QStringLiteral(": ")), qPrintable(r.error));
}

// Expected count: one header line plus three modules of six inputs in the default sample, 1 + 3 ×
// 6 = 19 lines.
void TstConfigExport::csvHasOneRowPerInput()
{
    db::TProgZELTClass c;
    test::fillSampleConfig(c);
    // In the CSV the tag must come out quoted with its quote doubled, A;"B → "A;""B", as the first
    // data row checks.
    c.SetPoz(QStringLiteral("A;\"B"), 0, 0); // the separator and a quote inside a tag
    const QByteArray csv = configtools::exportCsv(c);
    const QString text = db::decode1251(csv);
    // Lines end in CRLF; SkipEmptyParts drops the empty piece after the last line break.
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 3 * 6);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("модуль;тип;вход;технолог. позиция;")));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("1;KORA;1;\"A;\"\"B\";20-100 кПа;линейная;;;МПа;0,0;100,0;LH;20,0;80,0;0")),
             qPrintable(lines.at(1)));
    // Index 13 = 1 header + 2 × 6 rows of modules 1 and 2, so this is module 3, input 1.
    QVERIFY(lines.at(13).startsWith(QStringLiteral("3;FENO;1;T3-1;;;XA(K);-50..200;МПа;-50;200;")));
    QVERIFY(csv.contains("\xcc\xcf\xe0")); // "МПа" in Windows-1251
}

// Each row picks a CSV style and the text module 1, input 1's min of 0 must take with that style's
// decimal mark.
void TstConfigExport::csvConventions_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("min");
    QTest::newRow("Russian") << false << "0,0";
    QTest::newRow("English") << true << "0.0";
}

void TstConfigExport::csvConventions()
{
    // The program's CSV: device column, the language's separator and decimal mark, UTF-8
    // with a byte order mark; read back field for field.
    QFETCH(bool, english);
    QFETCH(QString, min);
    db::TProgZELTClass c;
    test::fillSampleConfig(c);
    c.SetPoz(QStringLiteral("A;,\"B"), 0, 0);
    const csv::CsvStyle style = english ? csv::CsvStyle::English() : csv::CsvStyle::Russian();
    // The third argument is the device number, which comes back as the first column of every data
    // row.
    const QByteArray bytes = configtools::exportCsv(c, style, 12);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    csv::CsvStyle found;
    // Parse reports in found the style it recognised, so the comparison with style checks that
    // separator and decimal mark are detected from the bytes alone.
    const QList<QStringList> rows = csv::CsvStyle::Parse(bytes, &found);
    QCOMPARE(found, style);
    QCOMPARE(rows.size(), 1 + 3 * 6);
    // Every row, header included, has four leading columns plus one per field; a field's column is
    // 4 plus its Field value.
    for (const QStringList &row : rows)
        QCOMPARE(row.size(), 4 + configtools::FieldCount);
    const QStringList first = rows.at(1);
    QCOMPARE(first.at(0), QStringLiteral("12"));
    QCOMPARE(first.at(1), QStringLiteral("1"));
    // The tag holds both ';' and ',', so whichever separator the style uses appears inside the
    // field and must survive quoting.
    QCOMPARE(first.at(4), QStringLiteral("A;,\"B"));
    QCOMPARE(first.at(4 + int(configtools::Field::Min)), min);
    QCOMPARE(first.at(4 + int(configtools::Field::Unit)), QStringLiteral("МПа"));
}

// At most two modules to a page, and always at least one page: 0 → 1, 3 → ceil(3 / 2) = 2, 8 → 8 /
// 2 = 4.
void TstConfigExport::pdfSheet_data()
{
    QTest::addColumn<int>("modules");
    QTest::addColumn<int>("pages");
    QTest::newRow("none") << 0 << 1;
    QTest::newRow("three") << 3 << 2;
    QTest::newRow("eight") << 8 << 4;
}

void TstConfigExport::pdfSheet()
{
    QFETCH(int, modules);
    QFETCH(int, pages);
    db::TProgZELTClass c;
    test::fillSampleConfig(c, modules);
    // Sets setpoint 1 of input 6 of the last module to 45,5 so that the page text must show a
    // value not already in the sample.
    if (modules > 0)
        c.SetUst1Text(QStringLiteral("45,5"), modules - 1, 5);
    // The page count is checked from the configuration before any PDF is written, then again in
    // the PDF via pdfinfo.
    QCOMPARE(configtools::sheetPageCount(c), pages);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    configtools::SheetInfo info;
    info.device = 7;
    info.source = QStringLiteral("test.zelt");
    QString why;
    // On failure writeSheetPdf leaves a reason in why, which is printed with the failed check.
    QVERIFY2(configtools::writeSheetPdf(pdf, c, info, &why), qPrintable(why));

    const QString meta = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(meta.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))), qPrintable(meta));
    // A4 landscape, in points.
    QVERIFY2(meta.contains(QRegularExpression(QStringLiteral("Page size:\\s+84[12](\\.\\d+)? x 595"))), qPrintable(meta));

    // -layout keeps the columns of the tables on their lines, and "-" sends the text to standard
    // output for run to collect.
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("Конфигурация устройства № 7")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Подпись")));
    // Every module heading and all six tags, made by the sample as T<module>-<input>, must appear;
    // with 0 modules only the title and signature are checked.
    for (int m = 1; m <= modules; ++m) {
        QVERIFY2(text.contains(QStringLiteral("Модуль %1").arg(m)), qPrintable(text));
        for (int j = 1; j <= 6; ++j)
            QVERIFY2(text.contains(QStringLiteral("T%1-%2").arg(m).arg(j)), qPrintable(text));
    }
    if (modules > 0) {
        QVERIFY(text.contains(QStringLiteral("20,0")));
        QVERIFY(text.contains(QStringLiteral("80,0")));
        QVERIFY(text.contains(QStringLiteral("45,5")));
    }
    // Page by page: never more than two module tables.
    const QStringList sheets = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    for (const QString &sheet : sheets)
        QVERIFY(sheet.count(QRegularExpression(QStringLiteral("Модуль \\d — "))) <= 2);
}

QTEST_MAIN(TstConfigExport)
#include "tst_configexport.moc"
