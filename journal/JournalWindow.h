#pragma once
// Room journal: the window "Журнал событий". The journal rows of the history file, newest
// first, filtered by device, kind and time span; "Квитировать" marks the selected alarms as
// seen (who, when, an optional comment); "Экспорт CSV". May use history, ui and QtWidgets.

#include "AppContext.h"
#include "HistoryStore.h"

#include <QDialog>
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zelt::journal {

// Who acknowledges, with an optional comment.
class AckDialog : public QDialog {
    Q_OBJECT
public:
    AckDialog(int count, QWidget *parent = nullptr);
    QLineEdit *Who = nullptr;
    QLineEdit *Comment = nullptr;
};

class JournalWindow : public QWidget {
    Q_OBJECT
public:
    JournalWindow(history::HistoryStore &store, dialogs::AppContext &ctx, QWidget *parent = nullptr);

    void Refresh();
    void AckClick();
    void ExportClick();
    // The filter the controls describe (for tests and the export).
    history::EventFilter Filter() const;
    const std::vector<history::JournalEvent> &Rows() const { return rows_; }

    QComboBox *Device = nullptr;
    QComboBox *Kind = nullptr;
    QComboBox *Span = nullptr;
    QPushButton *Ack = nullptr;
    QPushButton *Export = nullptr;
    QTableWidget *Table = nullptr;
    QLabel *State = nullptr;

signals:
    // Alarms were acknowledged (the status bar counts again).
    void Acknowledged();

private:
    history::HistoryStore &store_;
    dialogs::AppContext &ctx_;
    std::vector<history::JournalEvent> rows_;
};

} // namespace zelt::journal
