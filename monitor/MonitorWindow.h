#pragma once
// "Монитор обмена": the traffic monitor window. A non-modal window over the frame table:
// one row a frame, failures in red, the bytes of the selected frame below; pause, clear,
// filters by device and failures only; saving as text or CSV. It stays open while the
// program reads, polls, writes and calibrates.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace zelt::link {
class IMessenger;
}
namespace zelt::dialogs {
class IFileDialogs;
}

namespace zelt::monitor {

class FrameTableModel;

class MonitorWindow final : public QWidget {
    Q_OBJECT
public:
    MonitorWindow(FrameTableModel &model, dialogs::IFileDialogs &files, link::IMessenger &messenger,
                  QWidget *parent = nullptr);

    QTableView *Table() const { return table_; }
    QPlainTextEdit *HexView() const { return hex_; }

    void SaveText();
    void SaveCsv();

private:
    void showSelected();
    void updateCount();
    void save(bool csv);

    FrameTableModel &model_;
    dialogs::IFileDialogs &files_;
    link::IMessenger &messenger_;
    QPushButton *pause_ = nullptr;
    QPushButton *clear_ = nullptr;
    QComboBox *device_ = nullptr;
    QCheckBox *failures_ = nullptr;
    QPushButton *saveText_ = nullptr;
    QPushButton *saveCsv_ = nullptr;
    QLabel *count_ = nullptr;
    QTableView *table_ = nullptr;
    QPlainTextEdit *hex_ = nullptr;
    bool followEnd_ = true;
};

} // namespace zelt::monitor
