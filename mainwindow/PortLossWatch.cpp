/*
 * Shows and tracks a lost serial port in the status bar until it is open again. Lost stops polling
 * through the callback, marks the port lost, shows the state at once and starts a 2 s timer that
 * runs check. While lost, check ends the watch as soon as the port is open and not lost; otherwise
 * it shows whether the device is back, and shows the reopen button only then. Reopen and Opened
 * both end in Opened on success, which stops the timer and hides both widgets, and onChange is
 * called on every change.
 */
#include "PortLossWatch.h"

#include "Comportclass.h"
#include "Messenger.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace zelt::ui {

PortLossWatch::PortLossWatch(QStatusBar *bar, link::TComPortClass &port, link::IMessenger &msg,
                             std::function<void()> stopPolling)
    : QObject(bar), port_(port), msg_(msg), stopPolling_(std::move(stopPolling))
{
    state_ = new QLabel(bar);
    state_->setObjectName(QStringLiteral("PortLostLabel"));
    state_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    reopen_ = new QPushButton(QCoreApplication::translate("mainwindow", "Открыть порт снова"), bar);
    reopen_->setObjectName(QStringLiteral("ReopenPort"));
    reopen_->setFlat(false);
    bar->addPermanentWidget(state_);
    bar->addPermanentWidget(reopen_);
    state_->hide();
    reopen_->hide();
    connect(reopen_, &QPushButton::clicked, this, [this] { Reopen(); });
    watch_ = new QTimer(this);
    watch_->setInterval(WatchIntervalMs);
    connect(watch_, &QTimer::timeout, this, &PortLossWatch::check);
}

PortLossWatch::~PortLossWatch() = default;

bool PortLossWatch::PortPresent(const QString &portName)
{
    const QString name = portName.trimmed();
    // A TCP serial server cannot be seen without connecting: the engineer tries.
    if (name.startsWith(QStringLiteral("tcp://"), Qt::CaseInsensitive))
        return true;
    // A by-id path or the simulator's link is a symlink: it is there when its target is.
    const QString path = name.contains(u'/') ? name : QStringLiteral("/dev/") + name;
    // A bare name such as "ttyUSB0" is checked as "/dev/ttyUSB0"; a name with a slash is checked
    // as given, after trimming.
    return QFileInfo(path).exists();
}

void PortLossWatch::Lost(const QString &reason)
{
    if (stopPolling_)
        stopPolling_();
    // Taken before lost_ is set, so a second Lost before Opened still updates the tip and the bar
    // but shows no second message.
    const bool first = !lost_;
    lost_ = true;
    state_->setToolTip(reason);
    // Runs at once, with lost_ already true, so the bar shows the state without waiting 2 s for
    // the first tick.
    check();
    watch_->start();
    if (onChange)
        onChange();
    if (!first)
        return;
    msg_.error(QCoreApplication::translate("mainwindow", "Связь с портом %1 потеряна.\n"
                  "Опрос остановлен, данные в окне сохранены.\n"
                  "Проверьте подключение; когда порт снова появится, откройте его кнопкой "
                  "«Открыть порт снова» в строке состояния или через «Настройка СОМ порта».")
                   .arg(port_.PortSettings.PortName),
               QCoreApplication::translate("mainwindow", "Ошибка"));
}

bool PortLossWatch::Reopen()
{
    QString reason;
    const auto settings = link::TComPortClass::ParseSettings(port_.PortSettings);
    // When the settings do not parse, OpenWith is not called and reason stays empty, so the
    // tooltip is cleared.
    if (settings && port_.OpenWith(*settings, &reason)) {
        Opened();
        return true;
    }
    // The button stays only while the device is present, so a failed open of a vanished device
    // does not offer another try.
    show(QCoreApplication::translate("mainwindow", "не открывается"), PortPresent(port_.PortSettings.PortName));
    state_->setToolTip(reason);
    return false;
}

void PortLossWatch::Opened()
{
    lost_ = false;
    watch_->stop();
    state_->hide();
    reopen_->hide();
    if (onChange)
        onChange();
}

QString PortLossWatch::Text() const
{
    return lost_ ? state_->text() : QString();
}

void PortLossWatch::check()
{
    if (!lost_)
        return;
    // A port opened elsewhere, such as from the setup dialog, also ends the watch here on the next
    // tick.
    if (port_.IsOpen() && !port_.IsLost()) {
        Opened();
        return;
    }
    const QString name = port_.PortSettings.PortName;
    // The port field of the bar says which port is lost; this says what the watch sees.
    if (PortPresent(name))
        show(QCoreApplication::translate("mainwindow", "снова доступен"), true);
    else
        show(QCoreApplication::translate("mainwindow", "ожидание подключения"), false);
}

void PortLossWatch::show(const QString &text, bool canReopen)
{
    state_->setText(text);
    state_->show();
    reopen_->setVisible(canReopen);
}

} // namespace zelt::ui
