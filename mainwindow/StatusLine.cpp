#include "StatusLine.h"

#include "Comportclass.h"
#include "FitLabel.h"
#include "Obrport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace zelt::ui {

namespace {

// The end of one transaction is shown only when no next one follows at once, so the
// several transactions of one read do not make the bar and the cursor flicker.
constexpr int kEndDelayMs = 250;

// A port path longer than this is cut in the middle; the tooltip holds it whole.
constexpr int kMaxPortNameWidth = 110;

// A field on the right of the bar, as wide as the longest of its texts, so the fields do
// not jump and the window never gets narrower than they need.
QLabel *field(QStatusBar *bar, const QString &name, const QStringList &longest)
{
    auto *l = new QLabel(bar);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText); // a typed port name is shown as it is
    int width = 0;
    for (const QString &t : longest)
        width = std::max(width, l->fontMetrics().horizontalAdvance(t));
    l->setMinimumWidth(width + 2 * l->margin() + 2);
    bar->addPermanentWidget(l);
    return l;
}

// The port line with the longest settings, the name left open.
QString portFormat()
{
    return QCoreApplication::translate("mainwindow", "порт %1, %2 бит/с, 8%3%4")
        .arg(QStringLiteral("%1"), QStringLiteral("115200"), QStringLiteral("N"), QStringLiteral("2"));
}

QString levelText(int dostup)
{
    return dostup == 1 ? QCoreApplication::translate("mainwindow", "доступ: полный") : QCoreApplication::translate("mainwindow", "доступ: просмотр");
}

QString deviceText(int devIndex)
{
    return QCoreApplication::translate("mainwindow", "устройство %1").arg(devIndex + 1);
}

QString readText(const QTime &at)
{
    return QCoreApplication::translate("mainwindow", "прочитано в %1").arg(at.toString(QStringLiteral("HH:mm:ss")));
}

QString exchangeText(int devIndex)
{
    return QCoreApplication::translate("mainwindow", "обмен с устройством %1...").arg(devIndex + 1);
}

} // namespace

StatusLine::StatusLine(QStatusBar *bar, const link::TComPortClass &port, const db::TProgZELTClass &db,
                       const db::TServClass &serv)
    : QObject(bar), port_(port), db_(db), serv_(serv)
{
    // What the program is doing goes on the left, where the status tips show too.
    // It takes the room the fields on the right leave and shrinks, then cuts, its text when
    // that is short (a line watched all the time exchanges all the time).
    exchange_ = new dialogs::FitLabel(bar);
    exchange_->setObjectName(QStringLiteral("StatusExchange"));
    QFont bold = exchange_->font();
    bold.setBold(true);
    exchange_->setFont(bold);
    exchange_->setMinimumWidth(exchange_->fontMetrics().horizontalAdvance(exchangeText(30)) / 2);
    bar->addWidget(exchange_, 1);
    exchange_->hide();
    portLabel_ = field(bar, QStringLiteral("StatusPort"),
                       {QCoreApplication::translate("mainwindow", "порт не выбран"), portFormat().arg(QStringLiteral("ttyUSB0"))});
    // Room for the longest name that is shown uncut.
    portLabel_->setMinimumWidth(
        std::max(portLabel_->minimumWidth(),
                 portLabel_->fontMetrics().horizontalAdvance(portFormat().arg(QString())) +
                     kMaxPortNameWidth + 4));
    level_ = field(bar, QStringLiteral("StatusLevel"), {levelText(0), levelText(1)});
    device_ = field(bar, QStringLiteral("StatusDevice"), {deviceText(30)});
    lastRead_ = field(bar, QStringLiteral("StatusLastRead"),
                      {QCoreApplication::translate("mainwindow", "не прочитано"), QCoreApplication::translate("mainwindow", "данные из файла"),
                       readText(QTime(20, 0, 0))});
    endDelay_ = new QTimer(this);
    endDelay_->setSingleShot(true);
    endDelay_->setInterval(kEndDelayMs);
    connect(endDelay_, &QTimer::timeout, this, &StatusLine::endExchange);
    Refresh();
}

StatusLine::~StatusLine()
{
    if (cursorSet_)
        QApplication::restoreOverrideCursor();
}

QString StatusLine::PortText(const link::TComPortClass &port)
{
    if (port.IsLost())
        return QCoreApplication::translate("mainwindow", "порт %1 потерян").arg(port.PortSettings.PortName);
    if (!port.IsOpen())
        return QCoreApplication::translate("mainwindow", "порт не выбран");
    const link::TPortSettings &s = port.PortSettings;
    return QCoreApplication::translate("mainwindow", "порт %1, %2 бит/с, 8%3%4").arg(s.PortName, s.Baud, s.Parity, s.StopBits);
}

void StatusLine::Refresh()
{
    QString port = PortText(port_);
    const QString name = port_.PortSettings.PortName;
    const QFontMetrics fm = portLabel_->fontMetrics();
    if ((port_.IsOpen() || port_.IsLost()) && fm.horizontalAdvance(name) > kMaxPortNameWidth) {
        port.replace(name, fm.elidedText(name, Qt::ElideMiddle, kMaxPortNameWidth));
        portLabel_->setToolTip(PortText(port_));
    } else {
        portLabel_->setToolTip(QString());
    }
    portLabel_->setText(port);
    level_->setText(levelText(db_.Dostup));
    const int dev = serv_.NUstr;
    device_->setText(deviceText(dev));
    if (serv_.RegimFile == 1)
        lastRead_->setText(QCoreApplication::translate("mainwindow", "данные из файла"));
    else if (dev == lastReadDevice_ && lastReadAt_.isValid())
        lastRead_->setText(readText(lastReadAt_.time()));
    else
        lastRead_->setText(QCoreApplication::translate("mainwindow", "не прочитано"));
}

void StatusLine::ReadDone(int devIndex, const QDateTime &at)
{
    lastReadDevice_ = devIndex;
    lastReadAt_ = at;
    Refresh();
}

void StatusLine::FileOpened()
{
    lastReadDevice_ = -1;
    lastReadAt_ = QDateTime();
    Refresh();
}

void StatusLine::Exchange(int devIndex, bool running)
{
    if (!running) {
        endDelay_->start();
        return;
    }
    endDelay_->stop();
    exchange_->setText(exchangeText(devIndex));
    exchange_->show();
    if (!cursorSet_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorSet_ = true;
    }
    Refresh();
}

void StatusLine::endExchange()
{
    exchange_->hide();
    if (cursorSet_) {
        QApplication::restoreOverrideCursor();
        cursorSet_ = false;
    }
    Refresh();
}

int StatusLine::MinimumWidth() const
{
    const QWidget *bar = exchange_->parentWidget();
    // Room for the count of unacknowledged alarms that the main window puts on the left.
    const int alarms = exchange_->fontMetrics().horizontalAdvance(QCoreApplication::translate("mainwindow", "тревоги: %1").arg(9999)) + 12;
    return bar->minimumSizeHint().width() + exchange_->minimumWidth() + alarms
           + 3 * bar->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
}

QString StatusLine::Text() const
{
    QStringList parts;
    for (const QLabel *l : {exchange_, portLabel_, level_, device_, lastRead_})
        if (!l->isHidden() && !l->text().isEmpty())
            parts << l->text();
    return parts.join(QStringLiteral(" | "));
}

} // namespace zelt::ui
