/*
 * Builds and runs the COM port setup dialog: fixed-position captions, drop-down lists and frames,
 * an editable port field and two buttons. FormShow remembers whether the shared port was open,
 * closes it and refills the port list. OK stores the three list indices as the confirmed
 * selections unless the format or a typed port is refused. Every close goes through done, which
 * reduces the result to Ok, Yes or Cancel and then lets FormClose reopen the port only on Cancel.
 * SetSelections, ParityLetter and StopBitsText convert between the stored indices and the texts
 * N/O/E and 1/2.
 */
#include "FormPort.h"

#include "Obrnastr.h"
#include "TcpLine.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QCoreApplication>

namespace zelt::dialogs {

namespace {

// Bold teal caption in colour (0, 128, 128), used for the four field captions.
QLabel *tealLabel(QWidget *parent, const QString &name, const QString &text, QRect geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0, 128, 128));
    l->setPalette(p);
    return l;
}

QComboBox *dropDown(QWidget *parent, const QString &name, const QStringList &items, QRect geometry)
{
    auto *b = new QComboBox(parent);
    b->setObjectName(name);
    b->addItems(items);
    b->setGeometry(geometry);
    return b;
}

// Grey box grouping controls; lower() puts it at the bottom of its siblings' stacking order so the
// controls inside stay drawn above it.
QFrame *shape(QWidget *parent, const QString &name, QRect geometry)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette p = f->palette();
    p.setColor(QPalette::WindowText, QColor(128, 128, 128));
    f->setPalette(p);
    f->setGeometry(geometry);
    f->lower();
    return f;
}

} // namespace

TFormPort::TFormPort(AppContext &ctx, PortListProvider portList, QWidget *parent)
    : QDialog(parent), ctx_(ctx), portList_(std::move(portList))
{
    setObjectName(QStringLiteral("FormPort"));
    setWindowTitle(QCoreApplication::translate("dialogs", "Настройка СОМ-порта"));
    setFixedSize(330, 276);

    shape(this, QStringLiteral("Shape1"), QRect(8, 8, 314, 52));
    shape(this, QStringLiteral("Shape2"), QRect(8, 66, 314, 124));
    shape(this, QStringLiteral("Shape3"), QRect(8, 196, 314, 46));

    Label1 = tealLabel(this, QStringLiteral("Label1"), QCoreApplication::translate("dialogs", "СОМ-порт"), QRect(20, 22, 130, 24));
    // Editable: a device path (/dev/ttyUSB1, a pseudo-terminal) can be typed.
    CBoxPort = new QComboBox(this);
    CBoxPort->setObjectName(QStringLiteral("CBoxPort"));
    CBoxPort->setEditable(true);
    // A typed name is used as the current text but never added to the list, so findText in
    // TypedPortFails can tell typed names from listed ones.
    CBoxPort->setInsertPolicy(QComboBox::NoInsert);
    CBoxPort->setGeometry(160, 20, 150, 26);

    Label11 = tealLabel(this, QStringLiteral("Label11"), QCoreApplication::translate("dialogs", "Скорость(бит/с):"), QRect(20, 76, 140, 24));
    Skor = dropDown(this, QStringLiteral("Skor"), {QStringLiteral("9600"), QStringLiteral("19200"),
                                                   QStringLiteral("57600"), QStringLiteral("115200")},
                    QRect(160, 74, 150, 26));
    Label12 = tealLabel(this, QStringLiteral("Label12"), QCoreApplication::translate("dialogs", "Четность:"), QRect(20, 114, 140, 24));
    Parit = dropDown(this, QStringLiteral("Parit"), {QCoreApplication::translate("dialogs", "нет"), QCoreApplication::translate("dialogs", "нечет"), QCoreApplication::translate("dialogs", "чет")},
                     QRect(160, 112, 150, 26));
    Label13 = tealLabel(this, QStringLiteral("Label13"), QCoreApplication::translate("dialogs", "Стоповые биты:"), QRect(20, 152, 140, 24));
    StBit = dropDown(this, QStringLiteral("StBit"), {QStringLiteral("1"), QStringLiteral("2")}, QRect(160, 150, 150, 26));

    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setGeometry(20, 206, 90, 28);
    OK->setDefault(true);
    Button1 = new QPushButton(QCoreApplication::translate("dialogs", "Настройка обмена"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(150, 206, 160, 28);

    // Starts from the confirmed selections, which begin as indices 0, 0 and 1: 9600 bit/s, no
    // parity, two stop bits.
    Skor->setCurrentIndex(skorSel_);
    Parit->setCurrentIndex(paritSel_);
    StBit->setCurrentIndex(stBitSel_);

    ServerNote = new QLabel(QCoreApplication::translate("dialogs", "Скорость и формат задает сервер (tcp://узел:порт)"), this);
    ServerNote->setObjectName(QStringLiteral("ServerNote"));
    ServerNote->setGeometry(12, 248, 310, 22);
    ServerNote->hide();
    // A name that TcpLine::isTcpName accepts disables speed, parity and stop bits, since the
    // server sets them, and only then shows the note.
    connect(CBoxPort, &QComboBox::editTextChanged, this, [this](const QString &name) {
        const bool server = link::TcpLine::isTcpName(name);
        ServerNote->setVisible(server);
        Skor->setEnabled(!server);
        Parit->setEnabled(!server);
        StBit->setEnabled(!server);
    });

    connect(OK, &QPushButton::clicked, this, &TFormPort::OKClick);
    connect(Button1, &QPushButton::clicked, this, &TFormPort::Button1Click);
}

void TFormPort::FormShow()
{
    CBoxPort->clear();
    Skor->setCurrentIndex(skorSel_);
    Parit->setCurrentIndex(paritSel_);
    StBit->setCurrentIndex(stBitSel_);
    // Recorded before closing, so a cancelled dialog can put the port back as it was.
    portWasOpen_ = ctx_.port->IsOpen();
    ctx_.port->ClosePort();
    if (portList_)
        CBoxPort->addItems(portList_());
    // The first listed name is preselected; with an empty list nothing is selected and the edit
    // text is cleared for typing.
    CBoxPort->setCurrentIndex(CBoxPort->count() > 0 ? 0 : -1);
    if (CBoxPort->count() == 0)
        CBoxPort->setEditText(QString());
}

void TFormPort::OKClick()
{
    // Both refusals end with Yes rather than Cancel, so FormClose does not reopen a port that was
    // open before the dialog.
    if (Parit->currentIndex() == 2 && StBit->currentIndex() == 1) {
        done(kResultYes); // even parity with two stop bits: refused, nothing stored
        return;
    }
    if (TypedPortFails()) {
        done(kResultYes); // refused the same way: the program goes on, nothing stored
        return;
    }
    // Only here do the on-screen choices become the confirmed ones that FormShow restores and
    // ParityLetter and StopBitsText report.
    skorSel_ = Skor->currentIndex();
    paritSel_ = Parit->currentIndex();
    stBitSel_ = StBit->currentIndex();
    done(kResultOk);
}

void TFormPort::Button1Click()
{
    if (!nastr_ || !ctx_.runner)
        return;
    // Any result other than Ok leaves the port's repeat counts and delay untouched.
    if (ctx_.runner->exec(*nastr_) != kResultOk)
        return;
    // Applied at once: they stay in force even if this dialog is then cancelled.
    ctx_.port->SetPovt1(nastr_->CBoxPovt1->currentText().toInt());
    ctx_.port->SetPovt2(nastr_->CBoxPovt2->currentText().toInt());
    // The texts are parsed as integers, e.g. "5" repeats or a delay of "25".
    ctx_.port->SetTxDelay(nastr_->Edit1->text().toInt());
}

bool TFormPort::TypedPortFails()
{
    // Surrounding spaces are dropped, so " /dev/ttyS0 " counts as a listed "/dev/ttyS0".
    const QString name = CBoxPort->currentText().trimmed();
    // A listed port is opened after the dialog; if it fails, the port is taken as gone.
    if (name.isEmpty() || CBoxPort->findText(name) >= 0)
        return false;
    link::TPortSettings s;
    s.Baud = Skor->currentText();
    // Same index-to-letter mapping as ParityLetter, but on the current, not yet confirmed,
    // selections.
    s.Parity = Parit->currentIndex() == 1 ? QStringLiteral("O") : Parit->currentIndex() == 2 ? QStringLiteral("E")
                                                                                            : QStringLiteral("N");
    s.StopBits = StBit->currentIndex() == 0 ? QStringLiteral("1") : QStringLiteral("2");
    s.PortName = name;
    QString reason;
    return !ctx_.port->CanOpen(s, &reason);
}

void TFormPort::SetSelections(const QString &baud, const QString &parity, const QString &stopBits)
{
    if (const int i = Skor->findText(baud); i >= 0)
        skorSel_ = i;
    // Single letters only: "O" gives 1 and "E" gives 2; without the length test "NO" would match
    // at index 0.
    if (const int i = QStringLiteral("NOE").indexOf(parity); i >= 0 && parity.size() == 1)
        paritSel_ = i;
    if (const int i = StBit->findText(stopBits); i >= 0)
        stBitSel_ = i;
}

QString TFormPort::ParityLetter() const
{
    switch (paritSel_) {
    // Any index other than 1 or 2 reads as no parity.
    case 1: return QStringLiteral("O");
    case 2: return QStringLiteral("E");
    default: return QStringLiteral("N");
    }
}

QString TFormPort::StopBitsText() const
{
    return stBitSel_ == 0 ? QStringLiteral("1") : QStringLiteral("2");
}

void TFormPort::done(int result)
{
    // Ok and Yes pass through; a reject from the close box or Escape, and any other code, becomes
    // Cancel.
    if (result != kResultOk && result != kResultYes)
        result = kResultCancel;
    QDialog::done(result);
    FormClose(result);
}

void TFormPort::FormClose(int result)
{
    // Reopened only if it was open at FormShow and the dialog was cancelled; after Ok or Yes the
    // port stays closed here.
    if (portWasOpen_ && result == kResultCancel)
        ctx_.port->OpenPort();
}

} // namespace zelt::dialogs
