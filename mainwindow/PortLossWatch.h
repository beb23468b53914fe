#pragma once
// PortLossWatch: what the main window does when its port fails in use (a USB adapter pulled,
// a TCP serial server gone). Polling stops, the port is closed, one message says what happened
// and what to do; the window keeps everything it shows and every unsaved edit. Until the port
// is open again the status bar says it is lost, the same port is looked for every 2 s, and
// one click reopens it. Polling does not start again by itself.

#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;

namespace zelt::link {
class TComPortClass;
class IMessenger;
} // namespace zelt::link

namespace zelt::ui {

class PortLossWatch final : public QObject {
    Q_OBJECT
public:
    PortLossWatch(QStatusBar *bar, link::TComPortClass &port, link::IMessenger &msg, std::function<void()> stopPolling);
    ~PortLossWatch() override;
    PortLossWatch(const PortLossWatch &) = delete;
    PortLossWatch &operator=(const PortLossWatch &) = delete;

    // The port failed with reason (the system's words, kept for the status tip).
    void Lost(const QString &reason);
    // Opens the same port again; true when it is open. A failure is said in the status bar.
    bool Reopen();
    // The port was opened otherwise (the setup dialog): the watch ends.
    void Opened();

    bool IsLost() const { return lost_; }
    // What the status bar says while lost (empty when not).
    QString Text() const;
    // Checked every 2 s while lost: whether the port's device is there again.
    static bool PortPresent(const QString &portName);

    static constexpr int WatchIntervalMs = 2000;
    // Called when the port is lost or open again (the status bar shows which).
    std::function<void()> onChange;

    QPushButton *ReopenButton() const { return reopen_; }

private:
    void check();
    void show(const QString &text, bool canReopen);

    link::TComPortClass &port_;
    link::IMessenger &msg_;
    std::function<void()> stopPolling_;
    QLabel *state_ = nullptr;
    QPushButton *reopen_ = nullptr;
    QTimer *watch_ = nullptr;
    bool lost_ = false;
};

} // namespace zelt::ui
