/*
 * A dialog listing the automatic backups that Backups::List returns. The list is taken once, at
 * construction, into entries_, with one table row per entry in the same order. Opening a backup,
 * by button or by double click, goes through OpenRow, which stores that row's path in selected_
 * and accepts the dialog. SelectedPath returns that path after the dialog closes. The table and
 * the open button are public so that callers can reach them.
 */
#include "BackupsWindow.h"

#include "ConfigFields.h"

#include "WindowPlacement.h"

#include <QLocale>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelt::configwindows {

namespace {

// Each module type name is passed through shownTypeName, and the results are joined with spaces.
QString shownTypes(const QStringList &names)
{
    QStringList shown;
    for (const QString &n : names)
        shown << configtools::shownTypeName(n);
    return shown.join(QStringLiteral(" "));
}

} // namespace

BackupsWindow::BackupsWindow(const configtools::Backups &backups, QWidget *parent)
    : QDialog(parent), entries_(backups.List())
{
    setObjectName(QStringLiteral("FormBackups"));
    setWindowTitle(QCoreApplication::translate("configwindows", "Резервные копии"));
    resize(760, 420);
    dialogs::FitToScreen(this); // a laptop at scale 1.5
    auto *layout = new QVBoxLayout(this);
    // The folder is shown as plain text, so no character in the path is read as markup.
    auto *where = new QLabel(QCoreApplication::translate("configwindows", "Папка: ") + backups.folder(), this);
    where->setTextFormat(Qt::PlainText);
    layout->addWidget(where);
    // With no entries, the explanation is shown above an empty table; the table is still created,
    // with zero rows.
    if (entries_.isEmpty()) {
        // An empty list says why it is empty.
        auto *none = new QLabel(QCoreApplication::translate(
                                    "configwindows", "Резервных копий пока нет: копия делается перед каждой записью конфигурации в устройство."),
                                this);
        none->setObjectName(QStringLiteral("LabelNoBackups"));
        none->setWordWrap(true);
        layout->addWidget(none);
    }

    Table = new QTableWidget(int(entries_.size()), 4, this);
    Table->setObjectName(QStringLiteral("TableBackups"));
    Table->setHorizontalHeaderLabels(
        {QCoreApplication::translate("configwindows", "Устройство"), QCoreApplication::translate("configwindows", "Время"), QCoreApplication::translate("configwindows", "Модули"), QCoreApplication::translate("configwindows", "Файл")});
    Table->verticalHeader()->hide();
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int r = 0; r < entries_.size(); ++r) {
        const configtools::BackupEntry &e = entries_.at(r);
        // The time column is the locale's short date plus a 24-hour time. The file column shows
        // only the file name, while OpenRow uses the full path kept in entries_.
        const QStringList cells{QString::number(e.device), QLocale().toString(e.time.date(), QLocale::ShortFormat) + QLatin1Char(' ') + e.time.toString(QStringLiteral("HH:mm:ss")),
                                shownTypes(e.moduleTypes), QFileInfo(e.path).fileName()};
        for (int c = 0; c < cells.size(); ++c) {
            auto *it = new QTableWidgetItem(cells.at(c));
            // No ItemIsEditable flag, so cells cannot be edited.
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            Table->setItem(r, c, it);
        }
    }
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Table->horizontalHeader()->setStretchLastSection(true);
    // The first row is selected so "Открыть" acts at once on the newest entry.
    if (!entries_.isEmpty())
        Table->selectRow(0);
    layout->addWidget(Table);

    auto *buttons = new QDialogButtonBox(this);
    ButOpen = buttons->addButton(QCoreApplication::translate("configwindows", "Открыть"), QDialogButtonBox::AcceptRole);
    ButOpen->setObjectName(QStringLiteral("ButOpen"));
    // Disabled when there is nothing to open.
    ButOpen->setEnabled(!entries_.isEmpty());
    buttons->addButton(QCoreApplication::translate("configwindows", "Закрыть"), QDialogButtonBox::RejectRole);
    // The current row is -1 when there is none; OpenRow ignores that.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OpenRow(Table->currentRow()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(Table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OpenRow(row); });
    layout->addWidget(buttons);
}

void BackupsWindow::OpenRow(int r)
{
    // Out-of-range rows are ignored: the dialog stays open and selected_ is unchanged.
    if (r < 0 || r >= entries_.size())
        return;
    selected_ = entries_.at(r).path;
    accept();
}

} // namespace zelt::configwindows
