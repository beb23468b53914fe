#pragma once
// The main window on fakes: scripted line and device, fake clock, recorded messages,
// scripted dialogs and file dialogs, a private configuration folder.

#include "FakeClock.h"
#include "FakeDevice.h"
#include "FakeSerialLine.h"
#include "Obr_zelt.h"
#include "RecordingMessenger.h"

#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>

namespace zelt::test {

// Shows nothing: each exec runs the next scripted step (fills controls, closes the dialog
// as a user would); without a step the dialog is closed with its close box.
class ScriptedRunner final : public dialogs::IDialogRunner {
public:
    std::deque<std::function<void(QDialog &)>> steps;
    QStringList shown; // objectName of every dialog shown
    static constexpr int kNotClosed = -12345;

    int exec(QDialog &d) override
    {
        shown << d.objectName();
        if (steps.empty()) {
            d.reject();
        } else {
            auto step = std::move(steps.front());
            steps.pop_front();
            d.setResult(kNotClosed);
            step(d);
            if (d.result() == kNotClosed)
                d.reject();
        }
        return d.result();
    }
};

// Cancels every file dialog, or answers a save dialog with saveAnswer when set.
class NoFileDialogs final : public dialogs::IFileDialogs {
public:
    QString saveAnswer;
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override { return saveAnswer; }
};

struct Fixture {
    FakeClock clock;
    FakeSerialLine line{clock};
    RecordingMessenger msg;
    ScriptedRunner runner;
    NoFileDialogs files;
    QTemporaryDir config;
    QStringList ports{QStringLiteral("ttyUSB0")};
    FakeDevice device;
    std::unique_ptr<ui::TForm1> form;

    explicit Fixture(bool openPort = true)
    {
        line.responder = [this](const QByteArray &req) { return device.respond(req); };
        form = std::make_unique<ui::TForm1>(line, clock, msg, files, runner, config.path(),
                                            [this] { return ports; });
        if (openPort) {
            form->Port().PortSettings.PortName = QStringLiteral("ttyUSB0");
            form->Port().OpenPort();
        }
    }
};

} // namespace zelt::test
