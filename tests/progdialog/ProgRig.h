#pragma once
// A programming dialog over a scripted line: database with module blocks, exchange object on
// the fake line and clock, recording messenger, and helpers that act as the user does.

#include "ScriptedProgram.h"

#include "Obrport.h"
#include "Prog_zelt.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <array>
#include <memory>

namespace zelt::test {

// One input of a module block as the test sets it up.
struct InputSetup {
    int razm = 0;
    int tipVh = 0;  // scale type, or FENO sensor type
    int tipUst = 0; // 0 LH, 1 LL, 2 HH
    int zona = 0;
    int signal = 0;
    int diap = 0;
    QString min = QStringLiteral("0");
    QString max = QStringLiteral("100");
    QString u1 = QStringLiteral("20");
    QString u2 = QStringLiteral("80");
    QString poz = QStringLiteral("TI-1");
};

using ModuleSetup = std::array<InputSetup, 6>;

inline ModuleSetup sameInputs(const InputSetup &s = {})
{
    ModuleSetup m;
    m.fill(s);
    return m;
}

struct ProgRig : ScriptedProgram {
    QList<int> selected; // devices the dialog selected in the main window's selector
    std::array<QByteArray, 8> held{}; // blocks written to the device, by slot
    bool device0E = true;             // the device answers the confirmation
    std::unique_ptr<dialogs::TFormPROG> dlg;
    std::unique_ptr<QSignalSpy> finished;

    ProgRig()
    {
        ctx.selectDevice = [this](int i) { selected.append(i); };
        db.Dostup = 1;
        const QStringList &names = db::defaultUnitNames();
        for (int i = 0; i < db::RazmCount; ++i)
            db.SetRazmName(i, names.value(i));
        // A device at any number with the module types of the database: it identifies
        // itself, keeps no unit list (exception 3), gives the blocks it holds (those of the
        // database until a block is written) and confirms with the echo of 0x0E.
        line.responder = [this](const QByteArray &req) -> FakeReply {
            if (req.size() < 4)
                return FakeReply::silent();
            const char address = req.at(0);
            const auto reply = [address](int func, const QByteArray &data) {
                return FakeSerialLine::withCrc(QByteArray(1, address) + char(func) + char(data.size()) + data);
            };
            switch (quint8(req.at(1))) {
            case 0x0E:
                return device0E ? FakeReply(req) : FakeReply::silent();
            case 0x11: {
                QByteArray types;
                for (int m = 0; m < db::ModuleCount; ++m)
                    types.append(char(db.GetTipModul(m)));
                return reply(0x11, types);
            }
            case 0x44: {
                const int block = quint8(req.at(2));
                if (block < 1 || block > db::ModuleCount)
                    return FakeSerialLine::withCrc(QByteArray(1, address) + char(0xC4) + char(3));
                const QByteArray &kept = held[size_t(block - 1)];
                return reply(0x44, kept.isEmpty() ? QByteArray(reinterpret_cast<const char *>(db.Blok[size_t(block - 1)].data()), db::BlokSize) : kept);
            }
            case 0x45:
                if (req.size() == 2 + 230 + 2 && quint8(req.at(2)) >= 1 && quint8(req.at(2)) <= 8)
                    held[size_t(quint8(req.at(2)) - 1)] = req.mid(2, 230);
                return FakeReply::silent();
            default:
                return FakeReply::silent();
            }
        };
        dlg = std::make_unique<dialogs::TFormPROG>(ctx);
        finished = std::make_unique<QSignalSpy>(dlg.get(), &QDialog::finished);
    }

    // Module number n of the given type, its block as the device would send it.
    void setModule(int n, int type, const ModuleSetup &setup, int devIndex = 0)
    {
        const int m = n - 1;
        db.SetTipModul(type, m);
        db.Blok[m].fill(0);
        db.Blok[m][0] = quint8(n);
        db.Blok[m][1] = quint8(devIndex);
        for (int j = 0; j < 6; ++j) {
            const InputSetup &s = setup[j];
            db.SetRazmKod(s.razm, m, j);
            db.SetTipVh(s.tipVh, m, j);
            if (type == 3) {
                db.SetDiap(s.diap, m, j);
            } else {
                db.SetZona(m, j, s.zona);
                db.SetSignal(s.signal, m, j);
            }
            db.SetTipUst(s.tipUst, m, j);
            db.SetMinSkText(s.min, m, j);
            db.SetMaxSkText(s.max, m, j);
            db.SetUst1Text(s.u1, m, j);
            db.SetUst2Text(s.u2, m, j);
            db.SetPoz(s.poz, m, j);
        }
        db.ParseBlok(m);
    }

    // What the main window does before showing the dialog.
    void open(int n, int nModBlok = -1)
    {
        db.SetNModProg(n);
        db.SetNModBlok(nModBlok < 0 ? n : nModBlok);
        dlg->LoadModule();
        db.BlokSaved[n - 1] = 1;
    }

    template <typename T = QWidget>
    T *w(const QString &name) const
    {
        T *found = dlg->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QLineEdit *edit(const QString &name) const { return w<QLineEdit>(name); }
    QComboBox *box(const QString &name) const { return w<QComboBox>(name); }

    // The user types a new text into a field (replacing it) ...
    void type(const QString &name, const QString &text)
    {
        QLineEdit *e = edit(name);
        e->setText(text);
        emit e->textEdited(text);
    }
    // ... leaves it ...
    void leave(const QString &name) { dlg->Ust1Exit(w(name)); }
    void enter(const QString &name, const QString &text)
    {
        type(name, text);
        leave(name);
    }
    // ... or chooses an item of a drop-down list.
    void choose(const QString &name, int index)
    {
        QComboBox *b = box(name);
        b->setCurrentIndex(index);
        emit b->activated(index);
    }
    void chooseText(const QString &name, const QString &text)
    {
        const int i = box(name)->findText(text);
        if (i < 0)
            qFatal("no item %s in %s", qPrintable(text), qPrintable(name));
        choose(name, i);
    }

    bool closed() const { return finished->count() > 0; }
    int result() const { return finished->isEmpty() ? -1 : finished->last().at(0).toInt(); }

    // Messages other than the error boxes of the entry checks.
    QList<link::Message> shown(link::MsgButtons buttons) const
    {
        QList<link::Message> out;
        for (const auto &m : msg.shown)
            if (m.buttons == buttons)
                out.append(m);
        return out;
    }
};

} // namespace zelt::test
