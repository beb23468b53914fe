#pragma once
// Room portsetup: how the line is reached. The COM port setup dialog (port, speed, parity,
// stop bits, TCP lines) and the exchange settings dialog. May use ui and link.
//
// FormPort: the COM port setup dialog (port, speed, parity, stop bits), and the way to the
// exchange settings dialog.

#include "AppContext.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace zelt::dialogs {

class TFormNastr;

// The names the port dialog offers, in order (the system's serial ports; in demo mode the
// simulated line first). Asked every time the dialog opens.
using PortListProvider = std::function<QStringList()>;

class TFormPort : public QDialog {
    Q_OBJECT
public:
    TFormPort(AppContext &ctx, PortListProvider portList, QWidget *parent = nullptr);

    // The exchange settings dialog that "Настройка обмена" opens (created after this one).
    void SetNastrForm(TFormNastr *nastr) { nastr_ = nastr; }

    // Run by the opener right before the dialog is shown: selections back to the last
    // confirmed ones, the port closed while the dialog is open, the port list refreshed.
    void FormShow();
    // "OK": even parity with two stop bits is refused with result 6, and so is a typed port
    // name (not one of the list) that cannot be opened with the chosen format.
    void OKClick();
    // True when the port name was typed and that port does not open.
    bool TypedPortFails();
    // "Настройка обмена": the exchange settings, applied at once when confirmed.
    void Button1Click();

    // Stores the selections of settings found elsewhere (the line's detection) as if
    // confirmed here: "19200", "N"/"O"/"E", "1"/"2". Unknown texts leave a selection as it is.
    void SetSelections(const QString &baud, const QString &parity, const QString &stopBits);

    // Parity letter and stop bits of the selections that OK stored.
    QString ParityLetter() const;
    QString StopBitsText() const;

    QLabel *Label1 = nullptr;
    QComboBox *CBoxPort = nullptr;
    QLabel *Label11 = nullptr;
    QComboBox *Skor = nullptr;
    QLabel *Label12 = nullptr;
    QComboBox *Parit = nullptr;
    QLabel *Label13 = nullptr;
    QComboBox *StBit = nullptr;
    QPushButton *OK = nullptr;
    QPushButton *Button1 = nullptr;
    // Shown for a serial server (tcp://HOST:PORT): speed and format are set on the server.
    QLabel *ServerNote = nullptr;

public slots:
    // Every way of closing ends here: a close box or Escape gives Cancel (2); then the
    // close handler runs (a port that was open is reopened on Cancel).
    void done(int result) override;

private:
    void FormClose(int result);

    AppContext &ctx_;
    PortListProvider portList_;
    TFormNastr *nastr_ = nullptr;
    // Selections last confirmed, kept for the program's lifetime.
    int skorSel_ = 0;
    int paritSel_ = 0;
    int stBitSel_ = 1;
    bool portWasOpen_ = false;
};

} // namespace zelt::dialogs
