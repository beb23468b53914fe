// The comparison of two configurations: one difference of each kind is found and named in
// the program's words, nothing else is listed, and the same configuration gives nothing.

#include "ConfigCompare.h"
#include "SampleConfig.h"

#include <QtTest>

#include <functional>

using namespace zelt;
using Change = std::function<void(db::TProgZELTClass &)>;
// Registered so that a data column can hold the lambdas below.
Q_DECLARE_METATYPE(Change)

class TstConfigCompare : public QObject {
    Q_OBJECT
private slots:
    void oneFieldOfEachKind_data();
    void oneFieldOfEachKind();
    void sameConfigurationHasNoDifference();
    void numbersAreComparedAsNumbers_data();
    void numbersAreComparedAsNumbers();
    void differencesAsJson();
    void blocksOntoADeviceKeepItsUnitList();
};

// Each row applies one change to the second of two sample configurations and expects exactly one
// difference with the given key; an empty text checks the key alone.
void TstConfigCompare::oneFieldOfEachKind_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    const auto row = [](const char *name, Change c, const char *key, const char *text) {
        QTest::newRow(name) << c << QString::fromUtf8(key) << QString::fromUtf8(text);
    };
    // Setters take zero-based module and input indices; the texts count from 1, so module 0, input
    // 1 reads "модуль 1, вход 2". T1-2 comes from the sample's pattern "T%1-%2".
    row("tag", [](db::TProgZELTClass &c) { c.SetPoz(QStringLiteral("TI-9"), 0, 1); }, "tag",
        "модуль 1, вход 2, технолог. позиция: T1-2 → TI-9");
    row("signal", [](db::TProgZELTClass &c) { c.SetSignal(2, 0, 0); }, "signal",
        "модуль 1, вход 1, входной сигнал: 20-100 кПа → 0,2-1 атм");
    row("scale", [](db::TProgZELTClass &c) { c.SetTipVh(1, 1, 5); }, "scale",
        "модуль 2, вход 6, шкала: линейная → корневая");
    // The sample sets every input of module 3 to type 14, shown as 100M; type 15 shows as 50M.
    row("sensor", [](db::TProgZELTClass &c) { c.SetTipVh(15, 2, 3); }, "sensor",
        "модуль 3, вход 4, датчик: 100M → 50M");
    row("range", [](db::TProgZELTClass &c) { c.SetDiap(1, 2, 0); }, "range",
        "модуль 3, вход 1, диапазон: -50..200 → 0..200");
    row("unit", [](db::TProgZELTClass &c) { c.SetRazmKod(3, 0, 2); }, "unit",
        "модуль 1, вход 3, размерность: МПа → КПа");
    // The sample's "0.0" is shown with a decimal comma; the new text is shown as typed.
    row("scale min", [](db::TProgZELTClass &c) { c.SetMinSkText(QStringLiteral("5"), 1, 0); }, "min",
        "модуль 2, вход 1, min шкалы: 0,0 → 5");
    row("scale max", [](db::TProgZELTClass &c) { c.SetMaxSkText(QStringLiteral("450"), 0, 5); }, "max",
        "модуль 1, вход 6, max шкалы: 100,0 → 450");
    row("setpoint type", [](db::TProgZELTClass &c) { c.SetTipUst(2, 0, 0); }, "setpoint_type",
        "модуль 1, вход 1, тип уставки: LH → HH");
    row("setpoint 1", [](db::TProgZELTClass &c) { c.SetUst1Text(QStringLiteral("30"), 2, 1); }, "setpoint1",
        "модуль 3, вход 2, уставка 1: 20,0 → 30");
    row("setpoint 2", [](db::TProgZELTClass &c) { c.SetUst2Text(QStringLiteral("79,5"), 0, 3); }, "setpoint2",
        "модуль 1, вход 4, уставка 2: 80,0 → 79,5");
    // Unlike the setters above, SetZona takes module and input first: module 1, input 2 with value
    // 3 reads "модуль 2, вход 3 … 0 → 3".
    row("dead zone", [](db::TProgZELTClass &c) { c.SetZona(1, 2, 3); }, "dead_zone",
        "модуль 2, вход 3, зона нечувст.: 0 → 3");
    row("module type", [](db::TProgZELTClass &c) { c.SetTipModul(0, 1); }, "type", "модуль 2, тип: LUMA → нет");
    row("module added", [](db::TProgZELTClass &c) { c.SetTipModul(4, 5); }, "type", "модуль 6, тип: нет → PIRA");
    // Unit name 5 keeps its index 5 in the text, unlike modules and inputs.
    row("unit name", [](db::TProgZELTClass &c) { c.SetRazmName(5, QStringLiteral("бар")); }, "unit_name",
        "размерность 5: атм → бар");
    row("default unit list", [](db::TProgZELTClass &c) { c.RazmDefault = 1; }, "unit_list",
        "список размерностей: свой → по умолчанию");
    // A bit that no field shows still makes the blocks differ.
    row("unused bit", [](db::TProgZELTClass &c) { c.Blok[0][2 + 30 * 4 + 1] |= 0x08; }, "bytes", "");
    // A block not loaded for a present module.
    row("block missing", [](db::TProgZELTClass &c) { c.Blok[2].fill(0); }, "block",
        "модуль 3, блок параметров: загружен → не загружен");
}

void TstConfigCompare::oneFieldOfEachKind()
{
    QFETCH(Change, change);
    QFETCH(QString, key);
    QFETCH(QString, text);
    db::TProgZELTClass a;
    db::TProgZELTClass b;
    test::fillSampleConfig(a);
    test::fillSampleConfig(b);
    change(b);
    const QList<configtools::Difference> diffs = configtools::compareConfigurations(a, b);
    QStringList texts;
    for (const auto &d : diffs)
        texts << d.text();
    // On failure every difference found is printed.
    QVERIFY2(diffs.size() == 1, qPrintable(texts.join(QLatin1Char('\n'))));
    QCOMPARE(diffs.first().key, key);
    if (!text.isEmpty())
        QCOMPARE(diffs.first().text(), text);
    // The other way round, the values swap.
    const QList<configtools::Difference> back = configtools::compareConfigurations(b, a);
    QCOMPARE(back.size(), 1);
    QCOMPARE(back.first().a, diffs.first().b);
}

void TstConfigCompare::sameConfigurationHasNoDifference()
{
    db::TProgZELTClass a;
    db::TProgZELTClass b;
    // All 8 slots, so every block takes part.
    test::fillSampleConfig(a, 8);
    test::fillSampleConfig(b, 8);
    // The device index byte is always the selected device's when written: not a difference.
    for (auto &block : b.Blok)
        block[1] = 7;
    // Neither are live values nor flags.
    b.Znach[3].fill('9');
    b.BlokSaved.fill(0);
    QVERIFY(configtools::compareConfigurations(a, b).isEmpty());
}

void TstConfigCompare::numbersAreComparedAsNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("differs");
    // The sample holds setpoint 1 of module 3, input 2 as "20.0".
    QTest::newRow("20") << QStringLiteral("20") << false;
    QTest::newRow("20,00") << QStringLiteral("20,00") << false;
    QTest::newRow("020") << QStringLiteral("020") << false;
    QTest::newRow("20,5") << QStringLiteral("20,5") << true;
    QTest::newRow("2") << QStringLiteral("2") << true;
}

void TstConfigCompare::numbersAreComparedAsNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, differs);
    db::TProgZELTClass a;
    db::TProgZELTClass b;
    test::fillSampleConfig(a);
    test::fillSampleConfig(b);
    // The stored "20.0" reads back with a decimal comma.
    QCOMPARE(a.GetUst1Text(2, 1), QStringLiteral("20,0"));
    QVERIFY(b.SetUst1Text(text, 2, 1));
    const QList<configtools::Difference> diffs = configtools::compareConfigurations(a, b);
    QCOMPARE(diffs.size(), differs ? 1 : 0); // nor a difference of the record's bytes
    if (differs)
        QCOMPARE(diffs.first().key, QStringLiteral("setpoint1"));
}

void TstConfigCompare::differencesAsJson()
{
    db::TProgZELTClass a;
    db::TProgZELTClass b;
    test::fillSampleConfig(a);
    test::fillSampleConfig(b);
    b.SetUst1Text(QStringLiteral("30"), 2, 1);
    // The JSON gives module and input counted from 1, and the field under its key.
    const QJsonArray list = configtools::differencesJson(configtools::compareConfigurations(a, b));
    QCOMPARE(list.size(), 1);
    const QJsonObject d = list.first().toObject();
    QCOMPARE(d.value(QStringLiteral("module")).toInt(), 3);
    QCOMPARE(d.value(QStringLiteral("input")).toInt(), 2);
    QCOMPARE(d.value(QStringLiteral("field")).toString(), QStringLiteral("setpoint1"));
    QCOMPARE(d.value(QStringLiteral("a")).toString(), QStringLiteral("20,0"));
    QCOMPARE(d.value(QStringLiteral("b")).toString(), QStringLiteral("30"));
}

void TstConfigCompare::blocksOntoADeviceKeepItsUnitList()
{
    // The device keeps its own list; the written blocks name units by their codes.
    db::TProgZELTClass device;
    db::TProgZELTClass config;
    test::fillSampleConfig(device);
    test::fillSampleConfig(config);
    config.SetRazmName(2, QStringLiteral("бар"));
    config.SetRazmName(9, QStringLiteral("л/ч"));
    config.SetRazmKod(9, 0, 0);
    const QList<configtools::Difference> diffs =
        configtools::compareConfigurations(device, config, configtools::CompareScope::BlocksOntoA);
    QCOMPARE(diffs.size(), 1);
    QCOMPARE(diffs.first().text(), QStringLiteral("модуль 1, вход 1, размерность: МПа → м3/ч"));
}

QTEST_GUILESS_MAIN(TstConfigCompare)
#include "tst_configcompare.moc"
