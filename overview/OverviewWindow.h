#pragma once
// Room overview: the window "Обзор линии". One row per device of the line: number, kind, link
// state, time of the last answer, eight module cells in the colour of the worst state of their
// inputs, and the inputs out of norm as the module panels show them. It only shows what the
// line watcher knows and starts or stops it; it never talks to the exchange. May use linewatch,
// ui and QtWidgets.

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zelt::linewatch {
class LineWatcher;
}

namespace zelt::overview {

class OverviewWindow : public QWidget {
    Q_OBJECT
public:
    OverviewWindow(linewatch::LineWatcher &watcher, QWidget *parent = nullptr);

    // A double-click on a device's row: the main window selects and reads it.
    std::function<void(int number)> onOpenDevice;
    // The device list was changed by the engineer (the main window remembers it per port).
    std::function<void(const QList<int> &numbers)> onDevicesChanged;
    // Shows a message (the main window's messenger).
    std::function<void(const QString &text)> onError;

    // Shows the device list in the entry field and in the table (does not start polling).
    void SetDevices(const QList<int> &numbers);
    // "Пуск" / "Стоп".
    void StartStopClick();
    // The number of the device in row r.
    int RowNumber(int row) const;
    void Refresh();

    static constexpr int kFirstModuleColumn = 4;

    QLineEdit *Devices = nullptr;
    QPushButton *StartStop = nullptr;
    QTableWidget *Table = nullptr;
    QLabel *State = nullptr;

private:
    void refreshRow(int number);
    void refreshState();
    bool applyDevices();

    linewatch::LineWatcher &watcher_;
};

} // namespace zelt::overview
