#pragma once
// StatusLine: the main window's status bar. It tells where the program is (the open port
// and its settings, the access level, the selected device, the time of the last good read)
// and what it is doing: while a transaction runs it says "обмен с устройством N..." and
// the wait cursor covers the window, so a silent device's long wait does not look like a
// hang. The actions' status tips show in the bar's message area.

#include <QDateTime>
#include <QObject>
#include <QString>

class QLabel;
class QStatusBar;
class QTimer;

namespace zelt::link {
class TComPortClass;
}
namespace zelt::db {
class TProgZELTClass;
class TServClass;
} // namespace zelt::db

namespace zelt::ui {

class StatusLine final : public QObject {
    Q_OBJECT
public:
    StatusLine(QStatusBar *bar, const link::TComPortClass &port, const db::TProgZELTClass &db,
               const db::TServClass &serv);
    ~StatusLine() override;
    StatusLine(const StatusLine &) = delete;
    StatusLine &operator=(const StatusLine &) = delete;

    // Shows the port, the access level and the selected device as they stand now.
    void Refresh();
    // Device index devIndex was read completely at time at.
    void ReadDone(int devIndex, const QDateTime &at);
    // A configuration file is shown: no device read stands any more.
    void FileOpened();
    // A transaction with devIndex starts (true) or has ended (false).
    void Exchange(int devIndex, bool running);

    // The visible pieces, in order, joined by " | " (what the user reads in the bar).
    QString Text() const;

    static QString PortText(const link::TComPortClass &port);
    // The width the bar needs to show every field and the exchange beside them uncut.
    int MinimumWidth() const;

private:
    void endExchange();

    const link::TComPortClass &port_;
    const db::TProgZELTClass &db_;
    const db::TServClass &serv_;
    QLabel *exchange_ = nullptr;
    QLabel *portLabel_ = nullptr;
    QLabel *level_ = nullptr;
    QLabel *device_ = nullptr;
    QLabel *lastRead_ = nullptr;
    QTimer *endDelay_ = nullptr;
    bool cursorSet_ = false;
    int lastReadDevice_ = -1;
    QDateTime lastReadAt_;
};

} // namespace zelt::ui
