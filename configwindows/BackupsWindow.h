#pragma once
// "Файл → Резервные копии...": the automatic backups, newest first (device, time, module
// types); "Открыть" opens the chosen one like any configuration file, so F10 can write it back.

#include "Backups.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace zelt::configwindows {

class BackupsWindow : public QDialog {
    Q_OBJECT
public:
    explicit BackupsWindow(const configtools::Backups &backups, QWidget *parent = nullptr);

    // The backup chosen with "Открыть" (the dialog is accepted), else empty.
    QString SelectedPath() const { return selected_; }
    // Chooses row r and accepts, as a double click does.
    void OpenRow(int r);

    QTableWidget *Table = nullptr;
    QPushButton *ButOpen = nullptr;

private:
    QList<configtools::BackupEntry> entries_;
    QString selected_;
};

} // namespace zelt::configwindows
