#pragma once
// The main window on the scripted line for the write and file commands: fake clock, a
// messenger that answers only questions from its script, scripted file dialogs and a dialog
// runner that returns scripted results, and a small device that takes block writes.

#include "FakeClock.h"
#include "FakeSerialLine.h"
#include "Obr_zelt.h"
#include "RecordingMessenger.h"
#include "SampleBlock.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <memory>

namespace zelt::test {

// File dialogs that record what they were shown with and return scripted names (an empty
// name or an empty script: the user cancelled).
class ScriptedFiles final : public dialogs::IFileDialogs {
public:
    struct Call {
        bool save = false;
        QString title;
        QString preset;
        QString filter;
    };
    QList<Call> calls;
    std::deque<QString> names;

    QString getOpenFileName(QWidget *, const QString &title, const QString &preset, const QString &filter) override
    {
        return next({false, title, preset, filter});
    }
    QString getSaveFileName(QWidget *, const QString &title, const QString &preset, const QString &filter) override
    {
        return next({true, title, preset, filter});
    }

private:
    QString next(const Call &c)
    {
        calls.append(c);
        if (names.empty())
            return {};
        QString n = names.front();
        names.pop_front();
        return n;
    }
};

// Shows nothing: each exec runs the next scripted step on the dialog and returns its result;
// without a step the dialog counts as closed with its close box.
class StepRunner final : public dialogs::IDialogRunner {
public:
    QStringList shown;
    std::deque<std::function<int(QDialog &)>> steps;

    int exec(QDialog &d) override
    {
        shown << d.objectName();
        if (steps.empty())
            return dialogs::kResultCancel;
        auto step = std::move(steps.front());
        steps.pop_front();
        return step(d);
    }
};

// A ZELT device on the fake line: answers identify, block reads and the confirmation, takes
// block writes (byte 1 of a written block gives it its new number, as a real one does).
struct BlockDevice {
    int number = 1;
    std::array<int, 8> types{};
    std::array<QByteArray, 8> blocks;
    bool foreign = false;
    QByteArray units;         // block 0x23 (96 bytes); empty: the device keeps no list (exception 3)
    QList<QByteArray> writes; // payloads of every 0x45, in order
    std::function<bool(const QByteArray &request)> silentOn;

    static QByteArray header(int number, int func, int count)
    {
        QByteArray h;
        h.append(char(number));
        h.append(char(func));
        h.append(char(count));
        return h;
    }

    FakeReply respond(const QByteArray &req)
    {
        if (req.size() < 4 || quint8(req.at(0)) != number)
            return FakeReply::silent();
        if (silentOn && silentOn(req))
            return FakeReply::silent();
        const int func = quint8(req.at(1));
        const QByteArray payload = payloadOf(req);
        switch (func) {
        case 0x11: {
            if (foreign)
                return FakeSerialLine::withCrc(header(number, 0x11, 3) + QByteArray("\0\0\x2A", 3));
            QByteArray d;
            for (int t : types)
                d.append(char(t));
            return FakeSerialLine::withCrc(header(number, 0x11, 8) + d);
        }
        case 0x44: {
            const int b = payload.isEmpty() ? 0 : quint8(payload.at(0));
            if (b == 0x23 && units.isEmpty())
                return FakeSerialLine::withCrc(header(number, 0xC4, 3));
            if (b == 0x23)
                return FakeSerialLine::withCrc(header(number, 0x44, 97) + QByteArray(1, '\x23') + units.leftJustified(96, ' ', true));
            if (b < 1 || b > 8 || types[size_t(b - 1)] == 0)
                return FakeSerialLine::withCrc(header(number, 0xC4, 2));
            // A slot whose block the test did not set holds a valid one of its own.
            const QByteArray &held = blocks[size_t(b - 1)];
            return FakeSerialLine::withCrc(header(number, 0x44, 230)
                                           + (held.isEmpty() ? sampleBlock(b, number - 1, 2, QStringLiteral("S%1-%2")) : held));
        }
        case 0x45:
            writes.append(payload);
            if (payload.size() == 230) {
                number = quint8(payload.at(1)) + 1;
                const int slot = quint8(payload.at(0));
                if (slot >= 1 && slot <= 8)
                    blocks[size_t(slot - 1)] = payload;
            } else if (payload.size() == 97) {
                units = payload.mid(1);
            }
            return FakeReply::silent();
        case 0x47: {
            // Live values: " 12.5" and state 3 ("H(L-H)") for every input asked for.
            const int count = req.size() >= 6 ? quint8(req.at(3)) : 0;
            QByteArray d;
            for (int left = count; left > 0; left -= 6) {
                const int n = std::min(left, 6);
                d.append(QByteArray(" 12.5   ").repeated(n));
                d.append(QByteArray(n, '\x03'));
            }
            return FakeSerialLine::withCrc(header(number, 0x47, int(d.size())) + d);
        }
        case 0x0E:
            return req;
        default:
            return FakeReply::silent();
        }
    }
};

// A module block of slot n: valid numbers and the tags "T<n>-<j>".
inline QByteArray moduleBlock(int n, int devIndex, const QByteArray &min = "0.0")
{
    return sampleBlock(n, devIndex, 2, QStringLiteral("T%1-%2"), min);
}

// The texts shown besides the question that F10 asks before it writes (answered "Записать"
// unless the script says otherwise).
inline QStringList besidesWriteQuestion(const RecordingMessenger &msg)
{
    QStringList texts;
    for (const link::Message &m : msg.shown)
        if (m.caption != QStringLiteral("Подтвердите запись конфигурации"))
            texts << m.text;
    return texts;
}

struct WriteRig {
    FakeClock clock;
    FakeSerialLine line{clock};
    RecordingMessenger msg; // answers questions only
    ScriptedFiles files;
    StepRunner runner;
    QTemporaryDir dir;
    BlockDevice device;
    std::unique_ptr<ui::TForm1> form;

    WriteRig()
    {
        msg.answerQuestionsOnly = true;
        line.responder = [this](const QByteArray &req) { return device.respond(req); };
        form = std::make_unique<ui::TForm1>(line, clock, msg, files, runner, dir.path(),
                                            [] { return QStringList{QStringLiteral("ttyUSB0")}; });
        form->Port().PortSettings.PortName = QStringLiteral("ttyUSB0");
        form->Port().OpenPort();
    }

    db::TProgZELTClass &db() { return form->Db(); }
    QString path(const QString &name) const { return dir.filePath(name); }

    // The database holds a configuration with a module of the given type in each slot (0 =
    // none) and their blocks, as an opened file leaves it.
    void setConfiguration(const std::array<int, 8> &types, int blockDevIndex = 0)
    {
        for (int m = 0; m < 8; ++m) {
            db().SetTipModul(types[size_t(m)], m);
            db().Blok[size_t(m)].fill(0);
            if (types[size_t(m)] != 0) {
                db().SetBlok(m, moduleBlock(m + 1, blockDevIndex));
                db().ParseBlok(m);
            }
        }
    }
};

} // namespace zelt::test
