/*
 * Builds the traffic monitor window over a FrameTableModel that the caller owns and keeps alive.
 * The layout has a toolbar row with pause, clear, a device filter and a failures-only filter, then
 * a second row with the frame count and two save buttons, then a vertical splitter with the frame
 * table above a hex dump. Toolbar controls forward straight to the model's setters. The model's
 * insert, remove and reset signals drive the count label, the auto-scroll to the end and the
 * clearing of the dump. Selecting a row renders that frame below. Saving flushes the model, asks
 * for a path through the injected file dialogs and writes through the export functions, and any
 * failure is reported through the messenger.
 */
#include "MonitorWindow.h"

#include "WindowKeys.h"
#include "WindowPlacement.h"

#include "AppContext.h"
#include "FrameExport.h"
#include "FrameMeaning.h"
#include "FrameTableModel.h"
#include "Messenger.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace zelt::monitor {

// The model, file dialogs and messenger are held by reference, so each must outlive the window.
// Qt::Window makes it a top-level window even when a parent is given.
MonitorWindow::MonitorWindow(FrameTableModel &model, dialogs::IFileDialogs &files, link::IMessenger &messenger,
                             QWidget *parent)
    : QWidget(parent, Qt::Window), model_(model), files_(files), messenger_(messenger)
{
    // Object names let tests and style sheets find the window and each of its controls.
    setObjectName(QStringLiteral("MonitorWindow"));
    setWindowTitle(QCoreApplication::translate("monitor", "Монитор обмена"));
    resize(820, 560);
    dialogs::FitToScreen(this); // a laptop at scale 1.5
    dialogs::CloseOnEscape(this);

    pause_ = new QPushButton(QCoreApplication::translate("monitor", "Пауза"), this);
    pause_->setObjectName(QStringLiteral("PauseButton"));
    // Being checkable lets one button both pause and resume: its toggled state drives SetPaused
    // and the button text.
    pause_->setCheckable(true);
    clear_ = new QPushButton(QCoreApplication::translate("monitor", "Очистить"), this);
    clear_->setObjectName(QStringLiteral("ClearButton"));
    auto *deviceLabel = new QLabel(QCoreApplication::translate("monitor", "Устройство:"), this);
    device_ = new QComboBox(this);
    device_->setObjectName(QStringLiteral("DeviceFilter"));
    // Each combo item carries a device number as item data, and the currentIndexChanged handler
    // passes that data to SetDeviceFilter. The first entry carries 0 and the rest carry 1 to 31,
    // so an item's index and its data are the same number.
    device_->addItem(QCoreApplication::translate("monitor", "все"), 0);
    for (int n = 1; n <= 31; ++n)
        device_->addItem(QString::number(n), n);
    failures_ = new QCheckBox(QCoreApplication::translate("monitor", "только ошибки"), this);
    failures_->setObjectName(QStringLiteral("FailuresOnly"));
    saveText_ = new QPushButton(QCoreApplication::translate("monitor", "Сохранить текст..."), this);
    saveText_->setObjectName(QStringLiteral("SaveTextButton"));
    saveCsv_ = new QPushButton(QCoreApplication::translate("monitor", "Сохранить CSV..."), this);
    saveCsv_->setObjectName(QStringLiteral("SaveCsvButton"));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("CountLabel"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(pause_);
    bar->addWidget(clear_);
    bar->addSpacing(12);
    bar->addWidget(deviceLabel);
    bar->addWidget(device_);
    bar->addWidget(failures_);
    bar->addStretch(1);
    // The count and the saving on a row of their own: the window fits a laptop at scale 1.5.
    auto *bar2 = new QHBoxLayout;
    bar2->addWidget(count_);
    bar2->addStretch(1);
    bar2->addWidget(saveText_);
    bar2->addWidget(saveCsv_);

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("FrameTable"));
    table_->setModel(&model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setWordWrap(false);
    table_->setAlternatingRowColors(true);
    // Fixed row heights: the view never measures rows, so appending stays cheap at any size.
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is one font height plus 4 pixels, so with fixed mode the row height depends only on
    // the widget's font.
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    QHeaderView *h = table_->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setStretchLastSection(true);
    // Column widths are counted in widths of the digit zero, so they scale with the font. With a
    // zero 7 pixels wide, the time column gets 98 pixels and the meaning column 266.
    const int w = fontMetrics().horizontalAdvance(u'0');
    h->resizeSection(FrameTableModel::Time, w * 14);
    h->resizeSection(FrameTableModel::Direction, w * 6);
    h->resizeSection(FrameTableModel::Device, w * 6);
    h->resizeSection(FrameTableModel::Function, w * 9);
    h->resizeSection(FrameTableModel::Meaning, w * 38);
    h->resizeSection(FrameTableModel::Length, w * 7);

    hex_ = new QPlainTextEdit(this);
    hex_->setObjectName(QStringLiteral("FrameHex"));
    hex_->setReadOnly(true);
    // The system fixed-pitch font keeps the offsets and byte columns of the dump aligned.
    hex_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    hex_->setPlaceholderText(QCoreApplication::translate("monitor", "Байты выбранного кадра"));

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(table_);
    split->addWidget(hex_);
    // When the splitter is resized, the table takes four parts of the change for each one part the
    // dump takes.
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(bar2);
    layout->addWidget(split, 1);

    // Pausing is left to the model; the window only swaps the button text between pause and
    // continue.
    connect(pause_, &QPushButton::toggled, this, [this](bool on) {
        model_.SetPaused(on);
        pause_->setText(on ? QCoreApplication::translate("monitor", "Продолжить") : QCoreApplication::translate("monitor", "Пауза"));
    });
    // Clearing also empties the byte dump, because the frame it showed is no longer in the model.
    connect(clear_, &QPushButton::clicked, this, [this] {
        model_.Clear();
        hex_->clear();
    });
    // currentData is the device number stored when the combo was filled, or 0 for the first entry.
    connect(device_, &QComboBox::currentIndexChanged, this,
            [this] { model_.SetDeviceFilter(device_->currentData().toInt()); });
    connect(failures_, &QCheckBox::toggled, this, [this](bool on) { model_.SetFailuresOnly(on); });
    connect(saveText_, &QPushButton::clicked, this, &MonitorWindow::SaveText);
    connect(saveCsv_, &QPushButton::clicked, this, &MonitorWindow::SaveCsv);
    // The dump follows the current row, whether it is moved by keyboard or mouse, rather than
    // following the selection.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &MonitorWindow::showSelected);

    // New rows keep the view at the end only when it was there: reading older frames is
    // not disturbed by the line.
    connect(&model_, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        // This is read before the insert, because afterwards the maximum has grown and a view that
        // was at the end would look scrolled up. The one-step slack means a view one step short of
        // the bottom still counts as following.
        const QScrollBar *scroll = table_->verticalScrollBar();
        followEnd_ = scroll->value() >= scroll->maximum() - 1;
    });
    connect(&model_, &QAbstractItemModel::rowsInserted, this, [this] {
        if (followEnd_)
            table_->scrollToBottom();
        updateCount();
    });
    // A removal changes only the count. A reset also empties the dump, since the row it showed is
    // gone.
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, &MonitorWindow::updateCount);
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        hex_->clear();
        updateCount();
    });
    // Sets the label once at construction, before any model signal arrives.
    updateCount();
}

void MonitorWindow::updateCount()
{
    // Shows both the number of rows the model holds now and its Capacity, so 120 held with a
    // capacity of 5000 reads as 120 frames, kept up to 5000.
    count_->setText(QCoreApplication::translate("monitor", "кадров: %1 (хранится до %2)").arg(model_.HeldCount()).arg(model_.Capacity()));
}

void MonitorWindow::showSelected()
{
    // Uses the current index, matching the currentRowChanged signal this is connected to. An
    // invalid index, as after a reset or with an empty table, clears the dump.
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid()) {
        hex_->clear();
        return;
    }
    // The view's row number is passed straight to Record and CellText.
    const link::FrameRecord &r = model_.Record(current.row());
    // The header line gives the wall time to milliseconds, the direction as the table shows it,
    // the device number, the decoded meaning and the status text in brackets.
    QString text = QCoreApplication::translate("monitor", "%1 %2  устройство %3  %4  [%5]\n")
                       .arg(r.wallTime.toString(QStringLiteral("HH:mm:ss.zzz")),
                            model_.CellText(current.row(), FrameTableModel::Direction), QString::number(r.device),
                            link::FrameMeaning(r), r.statusText);
    // Sixteen bytes a line, with their offset.
    for (qsizetype i = 0; i < r.bytes.size(); i += 16)
        text += QStringLiteral("%1  %2\n").arg(i, 4, 16, QLatin1Char('0')).arg(link::HexBytes(r.bytes.mid(i, 16)));
    if (r.bytes.isEmpty())
        text += QCoreApplication::translate("monitor", "(нет байтов)\n");
    hex_->setPlainText(text);
}

void MonitorWindow::SaveText()
{
    // Both public entry points, used by the buttons and callable directly, go through save with a
    // format flag.
    save(false);
}

void MonitorWindow::SaveCsv()
{
    save(true);
}

void MonitorWindow::save(bool csv)
{
    // Flush runs before the file dialog opens, even when the user then cancels.
    model_.Flush();
    const QString path = csv ? files_.getSaveFileName(this, QCoreApplication::translate("monitor", "Сохранить кадры как CSV"),
                                                      QCoreApplication::translate("monitor", "обмен.csv"),
                                                      QCoreApplication::translate("monitor", "CSV, UTF-8 (*.csv);;Все файлы (*)"))
                             : files_.getSaveFileName(this, QCoreApplication::translate("monitor", "Сохранить кадры как текст"),
                                                      QCoreApplication::translate("monitor", "обмен.txt"),
                                                      QCoreApplication::translate("monitor", "Текст, UTF-8 (*.txt);;Все файлы (*)"));
    // An empty path is taken as a cancel: nothing is written or reported.
    if (path.isEmpty())
        return;
    // An existing file is replaced only after a yes from the messenger; a no leaves the file
    // untouched.
    if (QFileInfo::exists(path)
        && !messenger_.askYesNo(QCoreApplication::translate("monitor", "Файл с таким именем существует.\nЗаменить?"),
                                QCoreApplication::translate("monitor", "Сохранение файла")))
        return;
    QString why;
    // On failure the export fills why, and the error message shows the path followed by that
    // reason.
    const bool ok = csv ? SaveFramesCsv(model_, path, &why) : SaveFramesText(model_, path, &why);
    if (!ok)
        messenger_.error(QCoreApplication::translate("monitor", "Не удалось сохранить файл ") + path + QStringLiteral(": ") + why);
}

} // namespace zelt::monitor
