/*
 * Shows a HistoryStore's event journal in a table, filtered by device, kind and time span, and
 * lets the engineer acknowledge alarms and export the rows shown. Every filter change, and each
 * EventsAdded while the window is visible, runs Refresh, which replaces rows_ and rebuilds every
 * table row from it. AckClick and ExportClick both work from rows_, whose order matches the table
 * rows, so they act on what was last displayed. AckDialog only collects a name and a comment; the
 * store call is made in AckClick.
 */
#include "JournalWindow.h"

#include "HistoryExport.h"
#include "TableWindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>

#include <cmath>

namespace zelt::journal {

namespace {

enum Column { ColTime, ColDevice, ColModule, ColInput, ColTag, ColKind, ColSeverity, ColCondition, ColTransition,
              ColValue, ColSetpoint, ColAck, ColumnCount };

// Spans of the filter, in hours (0: all).
constexpr int kSpans[] = {1, 24, 24 * 7, 24 * 30, 0};

QString number(double v)
{
    // Six significant digits in the locale's form, so 12.3456789 shows as 12.3457 or 12,3457; NaN
    // shows as an empty cell.
    return std::isnan(v) ? QString() : QLocale().toString(v, 'g', 6);
}

// The date in the program's language (13.12.2026 or 12/13/26), then the time.
QString when(const QDateTime &t, const QString &timeFormat)
{
    return QLocale().toString(t.date(), QLocale::ShortFormat) + u' ' + t.toString(timeFormat);
}

} // namespace

AckDialog::AckDialog(int count, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AckDialog"));
    setWindowTitle(tr("Квитировать"));
    auto *form = new QFormLayout(this);
    form->addRow(new QLabel(tr("Отметить как просмотренные тревоги: %1").arg(count), this));
    // Who starts as the USER environment variable, which may be empty.
    Who = new QLineEdit(qEnvironmentVariable("USER"), this);
    Who->setObjectName(QStringLiteral("Who"));
    Comment = new QLineEdit(this);
    Comment->setObjectName(QStringLiteral("Comment"));
    form->addRow(tr("Кто:"), Who);
    form->addRow(tr("Комментарий:"), Comment);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

JournalWindow::JournalWindow(history::HistoryStore &store, dialogs::AppContext &ctx, QWidget *parent)
    : QWidget(parent, Qt::Window), store_(store), ctx_(ctx)
{
    setObjectName(QStringLiteral("JournalWindow"));
    setWindowTitle(tr("Журнал событий"));
    Device = new QComboBox(this);
    Device->setObjectName(QStringLiteral("Device"));
    // The item data is the device number, with 0 meaning all; Filter reads it.
    Device->addItem(tr("все"), 0);
    for (int n = 1; n <= 31; ++n)
        Device->addItem(QString::number(n), n);
    Kind = new QComboBox(this);
    Kind->setObjectName(QStringLiteral("Kind"));
    // The order of these items is the case order of Filter's switch; index 0 sets no kinds.
    Kind->addItem(tr("все"));
    Kind->addItem(tr("состояния входов"));
    Kind->addItem(tr("связь"));
    Kind->addItem(tr("записи и номера"));
    Kind->addItem(tr("квитирования"));
    Span = new QComboBox(this);
    Span->setObjectName(QStringLiteral("Span"));
    Span->addItems({tr("1 ч"), tr("24 ч"), tr("7 дней"), tr("30 дней"), tr("все")});
    Span->setCurrentIndex(1);
    Ack = new QPushButton(tr("Квитировать"), this);
    Ack->setObjectName(QStringLiteral("Ack"));
    Export = new QPushButton(tr("Экспорт CSV"), this);
    Export->setObjectName(QStringLiteral("Export"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Устройство:"), this));
    top->addWidget(Device);
    top->addWidget(new QLabel(tr("Вид:"), this));
    top->addWidget(Kind);
    top->addWidget(new QLabel(tr("За:"), this));
    top->addWidget(Span);
    top->addStretch(1);
    top->addWidget(Ack);
    top->addWidget(Export);

    Table = new QTableWidget(0, ColumnCount, this);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setHorizontalHeaderLabels({tr("Время"), tr("Устр."), tr("Модуль"), tr("Вход"), tr("Позиция"), tr("Вид"),
                                      tr("Важность"), tr("Условие"), tr("Переход"), tr("Значение"), tr("Уставка"),
                                      tr("Квитировано")});
    Table->verticalHeader()->hide();
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setColumnWidth(ColTime, 170);
    for (int c : {ColDevice, ColModule, ColInput})
        Table->setColumnWidth(c, 52);
    // LayOutTableWindow returns the label that Refresh writes its counts into.
    State = dialogs::LayOutTableWindow(this, top, Table, QSize(1000, 460));

    for (QComboBox *c : {Device, Kind, Span})
        connect(c, &QComboBox::currentIndexChanged, this, &JournalWindow::Refresh);
    connect(Ack, &QPushButton::clicked, this, &JournalWindow::AckClick);
    connect(Export, &QPushButton::clicked, this, &JournalWindow::ExportClick);
    // A hidden window is not reloaded for new events; its rows stay as of its last Refresh.
    connect(&store_, &history::HistoryStore::EventsAdded, this, [this] {
        if (isVisible())
            Refresh();
    });
    Refresh();
}

history::EventFilter JournalWindow::Filter() const
{
    history::EventFilter f;
    f.device = Device->currentData().toInt();
    using K = history::EventKind;
    switch (Kind->currentIndex()) {
    case 1: f.kinds = {K::State}; break;
    case 2: f.kinds = {K::DeviceSilent, K::DeviceBack, K::PortLost, K::PortBack}; break;
    case 3: f.kinds = {K::NumberChanged, K::ConfigWritten}; break;
    case 4: f.kinds = {K::Acknowledged}; break;
    default: break;
    }
    // The index is clamped to the five spans. The last span gives 0 hours and so no since bound,
    // while 24 h sets since to the clock's local now minus 86,400 s.
    const int hours = kSpans[std::clamp(Span->currentIndex(), 0, 4)];
    if (hours > 0)
        f.since = ctx_.clock->localNow().addSecs(-qint64(hours) * 3600);
    // At most 5000 events are loaded, and so at most that many are shown and exported.
    f.limit = 5000;
    return f;
}

void JournalWindow::Refresh()
{
    rows_ = store_.Events(Filter());
    // Setting the count to 0 first drops every old item before the new rows are made.
    Table->setRowCount(0);
    Table->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const history::JournalEvent &e = rows_[size_t(r)];
        // An empty old state shows only the new state; otherwise the cell shows old → new.
        const QString transition = e.oldState.isEmpty() ? e.newState : e.oldState + QStringLiteral(" → ") + e.newState;
        const QString value = e.valueText.isEmpty() ? number(e.value) : e.valueText;
        // For an acknowledged event the ack cell shows the date, HH:mm, who and any comment. For
        // an acknowledgement row it shows its who and text; otherwise it is empty.
        const QString ack = e.ackedAt.isValid()
                                ? when(e.ackedAt, QStringLiteral("HH:mm")) + u' ' + e.ackedBy
                                      + (e.ackComment.isEmpty() ? QString() : QStringLiteral(": ") + e.ackComment)
                                : (e.kind == history::EventKind::Acknowledged ? e.ackedBy + QStringLiteral(": ") + e.text : QString());
        const QStringList texts{when(e.timeRead, QStringLiteral("HH:mm:ss.zzz")),
                                e.device ? QString::number(e.device) : QString(),
                                e.module ? QString::number(e.module) : QString(),
                                e.input ? QString::number(e.input) : QString(),
                                e.tag,
                                history::kindText(e.kind),
                                history::severityText(e.severity),
                                e.condition,
                                e.kind == history::EventKind::State || e.text.isEmpty() ? transition : e.text,
                                value + (value.isEmpty() || e.unit.isEmpty() ? QString() : u' ' + e.unit),
                                number(e.setpoint),
                                ack};
        for (int c = 0; c < ColumnCount; ++c) {
            auto *it = new QTableWidgetItem(texts.value(c));
            // Only events still awaiting acknowledgement are tinted, red for alarms and yellow for
            // warnings, across every column.
            if (e.awaitsAck())
                it->setBackground(e.severity == history::Severity::Alarm ? QColor(255, 200, 200) : QColor(255, 255, 190));
            Table->setItem(r, c, it);
        }
    }
    // Counts the rows shown and the store's unacknowledged alarms, or says history is off when the
    // store is closed.
    const int unacked = store_.UnackedAlarms();
    State->setText(store_.IsOpen() ? tr("Записей: %1 | неквитированных тревог: %2").arg(rows_.size()).arg(unacked)
                                   : tr("История отключена"));
}

void JournalWindow::AckClick()
{
    QList<qint64> ids;
    for (const QModelIndex &i : Table->selectionModel()->selectedRows()) {
        const size_t r = size_t(i.row());
        // Rows that need no acknowledgement are skipped silently; the engineer is told only when
        // none remain.
        if (r < rows_.size() && rows_[r].awaitsAck())
            ids << rows_[r].id;
    }
    if (ids.isEmpty()) {
        ctx_.msg->information(tr("Выберите в журнале неквитированные тревоги."));
        return;
    }
    AckDialog dialog(static_cast<int>(ids.size()), this);
    // Cancel stores nothing.
    if (ctx_.runner->exec(dialog) != QDialog::Accepted)
        return;
    // A blank name falls back to USER.
    const QString who = dialog.Who->text().trimmed().isEmpty() ? qEnvironmentVariable("USER") : dialog.Who->text().trimmed();
    if (!store_.Acknowledge(ids, who, dialog.Comment->text().trimmed(), ctx_.clock->localNow())) {
        ctx_.msg->error(tr("Квитирование не записано: история отключена."));
        return;
    }
    // Refresh runs first, so the table has reloaded by the time Acknowledged is emitted.
    Refresh();
    emit Acknowledged();
}

void JournalWindow::ExportClick()
{
    const QString path = ctx_.files->getSaveFileName(this, tr("Экспорт CSV"), tr("журнал.csv"),
                                                     tr("CSV, UTF-8 (*.csv);;Все файлы (*)"));
    // An empty path writes nothing.
    if (path.isEmpty())
        return;
    // The file is these leading bytes, a header line, then one CSV line per row of rows_, each
    // ending in CR LF.
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += history::EventsCsvHeader().toUtf8() + "\r\n";
    for (const history::JournalEvent &e : rows_)
        bytes += history::EventCsvLine(e).toUtf8() + "\r\n";
    QSaveFile file(path);
    // QSaveFile replaces the file at path only on commit, so a failed write leaves any existing
    // file as it was. A successful export shows no message.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ctx_.msg->error(tr("Не удалось записать файл %1: %2").arg(path, file.errorString()));
        return;
    }
}

} // namespace zelt::journal
