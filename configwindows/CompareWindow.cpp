/*
 * Builds a read-only dialog from a list of Differences. A heading label shows the caller's text
 * with the number of differences under it, and a five-column table has one row per difference in
 * list order. The two value columns are named by the caller. Values of the type field are shown as
 * type names, all others through localNumber. The only button closes the dialog.
 */
#include "CompareWindow.h"

#include "WindowPlacement.h"

#include "ConfigFields.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelt::configwindows {

namespace {

// Outside text is shown as plain text, never as markup.
QTableWidgetItem *item(const QString &text)
{
    // An empty text is shown as a dash. The flags leave out editing, so the cell is only enabled
    // and selectable.
    auto *it = new QTableWidgetItem(text.isEmpty() ? QStringLiteral("—") : text);
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return it;
}

} // namespace

CompareWindow::CompareWindow(const QString &heading, const QString &titleA, const QString &titleB,
                             const QList<configtools::Difference> &diffs, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCompare"));
    setWindowTitle(QCoreApplication::translate("configwindows", "Сравнение конфигураций"));
    resize(760, 420);
    dialogs::FitToScreen(this); // a laptop at scale 1.5
    auto *layout = new QVBoxLayout(this);

    Heading = new QLabel(this);
    Heading->setObjectName(QStringLiteral("LabelCompare"));
    Heading->setTextFormat(Qt::PlainText);
    Heading->setWordWrap(true);
    // The second line is either the no-differences text or the count, for example 3 for three
    // differences.
    Heading->setText(heading + QLatin1Char('\n')
                     + (diffs.isEmpty() ? QCoreApplication::translate("configwindows", "Различий нет")
                                        : QCoreApplication::translate("configwindows", "Различий: %1").arg(diffs.size())));
    layout->addWidget(Heading);

    Table = new QTableWidget(int(diffs.size()), 5, this);
    Table->setObjectName(QStringLiteral("TableDiff"));
    Table->setHorizontalHeaderLabels({QCoreApplication::translate("configwindows", "Модуль"), QCoreApplication::translate("configwindows", "Вход"), QCoreApplication::translate("configwindows", "Параметр"),
                                      titleA, titleB});
    Table->verticalHeader()->hide();
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int r = 0; r < diffs.size(); ++r) {
        const configtools::Difference &d = diffs.at(r);
        // Module 0 leaves the module cell as a dash; the input is shown only when both module and
        // input are positive.
        Table->setItem(r, 0, item(d.module > 0 ? QString::number(d.module) : QString()));
        Table->setItem(r, 1, item(d.module > 0 && d.input > 0 ? QString::number(d.input) : QString()));
        Table->setItem(r, 2, item(d.title));
        // Entries whose key is "type" go through shownTypeName; every other value goes through
        // localNumber, in both value columns.
        const auto shown = [&d](const QString &v) {
            return d.key == QLatin1String("type") ? configtools::shownTypeName(v) : configtools::localNumber(v);
        };
        Table->setItem(r, 3, item(shown(d.a)));
        Table->setItem(r, 4, item(shown(d.b)));
        // The full text of the difference is the tooltip of the parameter cell.
        Table->item(r, 2)->setToolTip(d.text());
    }
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Table);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The standard Close button sends rejected, which closes the dialog through reject.
    buttons->button(QDialogButtonBox::Close)->setText(QCoreApplication::translate("configwindows", "Закрыть"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace zelt::configwindows
