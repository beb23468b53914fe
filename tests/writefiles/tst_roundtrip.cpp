// The whole road against the simulated line: read device 1, program a module in the
// programming dialog, save the configuration, open it, write it to device 2 (same module
// types) and read device 2 back: its blocks are the file's, but for the device byte.

#include "WriteRig.h"

#include "Prog_zelt.h"
#include "QSerialLine.h"
#include "SimProcess.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace zelt;
using namespace zelt::test;

class TstRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void readProgramSaveOpenWriteReadBack();
};

namespace {

// The user types a text into a field of the programming dialog and leaves it.
void enter(dialogs::TFormPROG &d, const QString &name, const QString &text)
{
    auto *e = d.findChild<QLineEdit *>(name);
    QVERIFY2(e, qPrintable(name));
    e->setText(text);
    emit e->textEdited(text);
    d.Ust1Exit(e);
}

QStringList boxes(const RecordingMessenger &msg)
{
    QStringList out;
    for (const auto &m : msg.shown)
        if (m.buttons == link::MsgButtons::Ok)
            out << m.text;
    return out;
}

} // namespace

void TstRoundTrip::readProgramSaveOpenWriteReadBack()
{
    SimProcess sim;
    QVERIFY2(sim.start(SimProcess::demoLine(), {QStringLiteral("--no-pace")}), qPrintable(sim.errorString()));

    link::QSerialLine line;
    link::RealClock clock;
    RecordingMessenger msg;
    msg.answerQuestionsOnly = true;
    ScriptedFiles files;
    StepRunner runner;
    QTemporaryDir dir;
    ui::TForm1 form(line, clock, msg, files, runner, dir.path(), [] { return QStringList(); });
    form.Port().PortSettings.PortName = sim.ptyPath();
    QCOMPARE(form.Port().OpenPort(), 0);
    db::TProgZELTClass &db = form.Db();

    // Device 1.
    form.InPortClick();
    QVERIFY2(msg.shown.isEmpty(), qPrintable(msg.texts().join(u'|')));
    QCOMPARE(db.GetTipModul(0), 1);
    QCOMPARE(db.GetPoz(0, 0), QStringLiteral("PT-101"));

    // Program module 1: a new setpoint 1 and a new tag on input 1, sent with Yes, confirmed.
    runner.steps.push_back([](QDialog &d) {
        auto &prog = static_cast<dialogs::TFormPROG &>(d);
        enter(prog, QStringLiteral("Ust1"), QStringLiteral("25,5"));
        enter(prog, QStringLiteral("Poz1"), QStringLiteral("PT-999"));
        prog.OKClick();
        return d.result();
    });
    msg.answers = {link::MsgAnswer::Yes, link::MsgAnswer::Yes};
    form.Prog_ZELTClick(form.Prg(1));
    QCOMPARE(runner.shown, QStringList{QStringLiteral("FormPROG")});
    // The block was read back from the simulator: it holds what was sent.
    QCOMPARE(boxes(msg), QStringList{QStringLiteral("Записано и проверено: модуль 1")});
    QVERIFY(msg.answers.empty()); // both questions were asked
    QCOMPARE(db.GetPoz(0, 0), QStringLiteral("PT-999"));
    QCOMPARE(db.GetUst1Text(0, 0), QStringLiteral("25,5"));

    // Save the configuration.
    msg.shown.clear();
    const QString file = dir.filePath(QStringLiteral("device1"));
    files.names = {file};
    form.SaveFileClick();
    QVERIFY2(msg.shown.isEmpty(), qPrintable(msg.texts().join(u'|')));
    QFile f(file + QStringLiteral(".zelt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    QCOMPARE(saved.size(), 1946);
    QVERIFY(saved.contains("PT-999"));

    // Open it and write it to device 2.
    files.names = {f.fileName()};
    form.OpenFileClick();
    QVERIFY2(msg.shown.isEmpty(), qPrintable(msg.texts().join(u'|')));
    QCOMPARE(form.Serv().RegimFile, 1);
    form.CBoxUstr->setCurrentIndex(1);
    form.CBoxUstrClick();
    QCOMPARE(form.Serv().NUstr, 1);
    form.OutPortClick();
    QVERIFY2(besidesWriteQuestion(msg).size() == 1, qPrintable(msg.texts().join(u'|')));
    QVERIFY2(besidesWriteQuestion(msg).first().startsWith(QStringLiteral("Записано и проверено: модули ")),
             qPrintable(msg.texts().join(u'|')));
    QCOMPARE(form.Serv().NUstr, 1);

    // Device 2 read back holds the file's blocks; byte 1 is its own index.
    db.Blok = {};
    msg.clear();
    form.InPortClick();
    QVERIFY2(msg.shown.isEmpty(), qPrintable(msg.texts().join(u'|')));
    QCOMPARE(form.Serv().RegimFile, 0);
    int compared = 0;
    for (int k = 0; k < db::ModuleCount; ++k) {
        if (db.GetTipModul(k) == 0)
            continue;
        const QByteArray inFile = saved.mid(10 + 230 * k, 230);
        QByteArray read(reinterpret_cast<const char *>(db.Blok[size_t(k)].data()), 230);
        QCOMPARE(int(quint8(read.at(1))), 1);
        read[1] = inFile.at(1);
        QCOMPARE(read.toHex(' '), inFile.toHex(' '));
        ++compared;
    }
    QCOMPARE(compared, 5);
    QCOMPARE(db.GetPoz(0, 0), QStringLiteral("PT-999"));
    QCOMPARE(db.GetUst1Text(0, 0), QStringLiteral("25,5"));
    form.Port().ClosePort();
}

QTEST_MAIN(TstRoundTrip)
#include "tst_roundtrip.moc"
