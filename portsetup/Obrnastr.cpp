/*
 * Builds the exchange settings dialog, where only the transmit delay is visible: a read-only field
 * stepped by two auto-repeating arrow buttons or the Up and Down keys, clamped to 1..100. The
 * repeat counts and cycle interval sit in hidden lists that keep their preset selections and stay
 * readable by the port dialog. OK copies the current position and list indices into the confirmed
 * fields. Any other close maps to Cancel, and FormClose puts those confirmed values back on
 * screen, so the next opening starts from the last confirmed state.
 */
#include "Obrnastr.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <QCoreApplication>

namespace zelt::dialogs {

namespace {

// Created hidden: never shown to the engineer, but its current text can still be read.
QComboBox *hiddenList(QWidget *parent, const QString &name, const QStringList &items, int selected)
{
    auto *b = new QComboBox(parent);
    b->setObjectName(name);
    b->addItems(items);
    b->setCurrentIndex(selected);
    b->hide();
    return b;
}

QLabel *hiddenLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->hide();
    return l;
}

} // namespace

TFormNastr::TFormNastr(AppContext &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("FormNastr"));
    // Short: a 300 px window leaves the title bar little room.
    setWindowTitle(QCoreApplication::translate("dialogs", "Параметры обмена"));
    setFixedSize(300, 130);

    auto *shape3 = new QFrame(this);
    shape3->setObjectName(QStringLiteral("Shape3"));
    shape3->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette sp = shape3->palette();
    sp.setColor(QPalette::WindowText, QColor(128, 128, 128));
    shape3->setPalette(sp);
    shape3->setGeometry(8, 8, 284, 70);

    // Broken where the label's width needs it too, so no letter ends under the field.
    Label5 = new QLabel(QCoreApplication::translate("dialogs", "Задержка после переключ\nна передачу"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(18, 16, 176, 54);
    Label5->setWordWrap(true);
    QFont bf = Label5->font();
    bf.setBold(true);
    Label5->setFont(bf);
    QPalette lp = Label5->palette();
    lp.setColor(QPalette::WindowText, QColor(0, 128, 128));
    Label5->setPalette(lp);

    Edit1 = new QLineEdit(QStringLiteral("1"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Read-only, so the value changes only through SetUpDownPosition and stays within 1..100; the
    // event filter lets the arrow keys step it.
    Edit1->setReadOnly(true);
    Edit1->setGeometry(200, 30, 52, 26);
    Edit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit1->installEventFilter(this);

    UpDown1 = new QWidget(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setGeometry(252, 30, 18, 26);
    UpDown1Up = new QToolButton(UpDown1);
    UpDown1Up->setObjectName(QStringLiteral("UpDown1Up"));
    UpDown1Up->setArrowType(Qt::UpArrow);
    // Holding a button keeps stepping, one unit per repeat.
    UpDown1Up->setAutoRepeat(true);
    UpDown1Up->setGeometry(0, 0, 18, 13);
    UpDown1Down = new QToolButton(UpDown1);
    UpDown1Down->setObjectName(QStringLiteral("UpDown1Down"));
    UpDown1Down->setArrowType(Qt::DownArrow);
    UpDown1Down->setAutoRepeat(true);
    UpDown1Down->setGeometry(0, 13, 18, 13);

    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setGeometry(105, 90, 90, 28);
    OK->setDefault(true);

    Label1 = hiddenLabel(this, QStringLiteral("Label1"), QCoreApplication::translate("dialogs", "Повторы на 1 этапе"));
    // Index 1 preselects "5"; below, CBoxPovt2 preselects "10" and Interval_T "3000".
    CBoxPovt1 = hiddenList(this, QStringLiteral("CBoxPovt1"), {QStringLiteral("1"), QStringLiteral("5")}, 1);
    Label11 = hiddenLabel(this, QStringLiteral("Label11"), QCoreApplication::translate("dialogs", "Повторы на 2-м этапе"));
    CBoxPovt2 = hiddenList(this, QStringLiteral("CBoxPovt2"), {QStringLiteral("1"), QStringLiteral("10")}, 1);
    Label3 = hiddenLabel(this, QStringLiteral("Label3"), QCoreApplication::translate("dialogs", "Интервал работы таймера цикла (мс)"));
    Interval_T = hiddenList(this, QStringLiteral("Interval_T"),
                            {QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("1500"),
                             QStringLiteral("2000"), QStringLiteral("2500"), QStringLiteral("3000")},
                            5);

    connect(UpDown1Up, &QToolButton::clicked, this, [this] { UpDownClick(1); });
    connect(UpDown1Down, &QToolButton::clicked, this, [this] { UpDownClick(-1); });
    connect(OK, &QPushButton::clicked, this, &TFormNastr::OKClick);

    FormCreate();
}

void TFormNastr::FormCreate()
{
    povt1Sel_ = 1;
    povt2Sel_ = 1;
    // The delay starts from the port's current transmit delay, or 25 when there is no port.
    delaySel_ = ctx_.port ? ctx_.port->GetTxDelay() : 25;
    CBoxPovt1->setCurrentIndex(povt1Sel_);
    CBoxPovt2->setCurrentIndex(povt2Sel_);
    SetUpDownPosition(delaySel_);
}

void TFormNastr::SetUpDownPosition(int value)
{
    // std::clamp keeps the range: 0 becomes 1, 150 becomes 100.
    position_ = std::clamp(value, UpDownMin, UpDownMax);
    Edit1->setText(QString::number(position_));
}

void TFormNastr::UpDownClick(int step)
{
    SetUpDownPosition(position_ + step); // stops at the ends, no wrap-around
}

bool TFormNastr::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            UpDownClick(key == Qt::Key_Up ? 1 : -1);
            // Returning true consumes the key, so the field does not also handle it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormNastr::OKClick()
{
    povt1Sel_ = CBoxPovt1->currentIndex();
    povt2Sel_ = CBoxPovt2->currentIndex();
    // The step position becomes the confirmed delay that a later Cancel restores.
    delaySel_ = position_;
    done(kResultOk);
}

void TFormNastr::done(int result)
{
    // Only Ok survives; Escape, the close box and any other code, Yes included, become Cancel.
    if (result != kResultOk)
        result = kResultCancel;
    QDialog::done(result);
    FormClose(result);
}

void TFormNastr::FormClose(int result)
{
    // After Ok the screen already shows the confirmed values.
    if (result != kResultCancel)
        return;
    CBoxPovt1->setCurrentIndex(povt1Sel_);
    CBoxPovt2->setCurrentIndex(povt2Sel_);
    // E.g. confirmed 25, stepped to 30, then Escape: the field shows 25 again.
    SetUpDownPosition(delaySel_);
}

} // namespace zelt::dialogs
