// Closing the programming dialog: the consistency check of scales and setpoints, storing the
// rows into the module block, and sending the block to the device.

#include "Prog_zelt.h"

#include "DeviceWrite.h"
#include "NumberFields.h"
#include "Obrport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QCoreApplication>

namespace zelt::dialogs {

void TFormPROG::OKClick()
{
    done(kResultCancel);
}

void TFormPROG::done(int /*r*/)
{
    // Whatever asked to close, the close check decides whether and with which result.
    if (closing_)
        return;
    closing_ = true;
    int result = kResultCancel;
    const bool canClose = FormCloseQuery(result);
    closing_ = false;
    if (canClose)
        closeWith(result);
}

void TFormPROG::closeWith(int result)
{
    QDialog::done(result);
}

void TFormPROG::runExitHandler(QWidget *control, Column column)
{
    switch (column) {
    case ColPoz:
    case ColNSK:
    case ColVSK:
    case ColUst:
    case ColUsta:
    case ColZonaIns: Ust1Exit(control); break;
    case ColSk:
    case ColMinSk:
    case ColMaxSk: MinSk1Exit(control); break;
    default: break;
    }
}

void TFormPROG::leaveCurrentField()
{
    QWidget *current = focusWidget();
    int row = 0;
    Column column = ColSk;
    // A control hidden by the last loading is not being edited.
    const auto *edit = qobject_cast<QLineEdit *>(current);
    const bool untouched = current == errorFocus_ && edit && edit->text() == errorFocusText_;
    errorFocus_ = nullptr;
    if (!untouched && locate(current, row, column) && current->isVisibleTo(this) && current->isEnabled())
        runExitHandler(current, column);
    // The exit handler has run; moving the focus must not run it again.
    suppressExit_ = true;
    OK->setFocus(Qt::OtherFocusReason);
    suppressExit_ = false;
}

bool TFormPROG::FormCloseQuery(int &modalResult)
{
    modalResult = kResultCancel;
    if (moduleIndex() < 0 || !ctx_.db || !ctx_.serv || !ctx_.msg)
        return true;
    leaveCurrentField();

    bool error = false;
    if (checkRows(error))
        checkSetpointTypes(error);
    if (error) {
        const bool end = ctx_.msg->askYesNo(QCoreApplication::translate("dialogs", "Ошибка программирования ") + QLatin1Char('\n') +
                                                QCoreApplication::translate("dialogs", "Закончить?"),
                                            QCoreApplication::translate("dialogs", "Подтвердите окончание программирования"));
        if (!end) {
            // The engineer goes on where the marker stands.
            if (QWidget *field = ErrorText->buddy(); field && !ErrorText->isHidden()) {
                suppressExit_ = true;
                field->setFocus(Qt::OtherFocusReason);
                suppressExit_ = false;
                errorFocus_ = field;
                if (auto *e = qobject_cast<QLineEdit *>(field)) {
                    e->selectAll();
                    errorFocusText_ = e->text();
                }
            }
            return false;
        }
        modalResult = kResultYes;
        return true;
    }

    // What passed the check is what a later refusal goes back to.
    takeBaseline();
    db::TProgZELTClass &d = *ctx_.db;
    const int m = moduleIndex();
    if (ctx_.serv->RegimFile == 1)
        return writeBack();
    if (d.BlokSaved[m] == 1)
        return true;
    const link::MsgAnswer answer =
        ctx_.msg->show({QCoreApplication::translate("dialogs", "База  была изменена. Передать в прибор?"),
                        QCoreApplication::translate("dialogs", "Подтвердите передачу базы данных"), link::MsgIcon::Question,
                        link::MsgButtons::YesNoCancel, link::MsgAnswer::No});
    switch (answer) {
    case link::MsgAnswer::Yes:
        if (!writeBack())
            return false;
        SaveClick();
        return true;
    case link::MsgAnswer::No:
        setBlokSaved(d.GetNModBlok(), 1);
        lastTransfer = Transfer::Declined;
        return true;
    default:
        return false;
    }
}

// Scale limits and both setpoints within the scale, row by row. Returns false when an empty
// range box stopped all checks.
bool TFormPROG::checkRows(bool &error)
{
    const db::TProgZELTClass &d = *ctx_.db;
    const int m = moduleIndex();
    const bool feno = isFeno();
    for (int row = 0; row < RowCount; ++row) {
        const int sensor = d.GetTipVh(m, row);
        QString minText;
        QString maxText;
        QWidget *minField = nullptr;
        QWidget *maxField = nullptr;
        if (!feno || sensor == 14 || sensor == 15) {
            minField = edit(row, ColNSK);
            maxField = edit(row, ColVSK);
            minText = enteredNumber(edit(row, ColNSK)->text());
            maxText = enteredNumber(edit(row, ColVSK)->text());
        } else {
            for (Column c : {ColMinSk, ColMaxSk}) {
                QComboBox *box = combo(row, c);
                if (box->currentText().isEmpty()) {
                    emptyRangeBox(box);
                    error = true;
                    return false;
                }
            }
            minText = combo(row, ColMinSk)->currentText();
            maxText = combo(row, ColMaxSk)->currentText();
        }

        // A field that holds no number (a block loaded with an empty or garbled text that
        // was never entered) is an input error like any other.
        bool minOk = false;
        bool maxOk = false;
        const double min = db::parseNumber(minText, &minOk);
        const double max = db::parseNumber(maxText, &maxOk);
        if (!minOk && minField) {
            hint(minField);
            undoToBaseline(row, FieldMinSk);
            error = true;
        }
        if (!maxOk && maxField) {
            hint(maxField);
            undoToBaseline(row, FieldMaxSk);
            error = true;
        }
        if (!minOk || !maxOk)
            continue;

        if (!(max - min > 0)) {
            hint(edit(row, ColVSK), QCoreApplication::translate("dialogs", " Ошибка ввода шкал "));
            undoToBaseline(row, FieldMaxSk);
            error = true;
        }
        const struct {
            Column column;
            NumberField field;
            const char *message;
        } setpoints[2] = {{ColUst, FieldUst1, QT_TRANSLATE_NOOP("dialogs", " Несоответствие уставки 1 диапазону шкал")},
                          {ColUsta, FieldUst2, QT_TRANSLATE_NOOP("dialogs", " Несоответствие уставки 2 диапазону шкал")}};
        for (const auto &s : setpoints) {
            QLineEdit *e = edit(row, s.column);
            bool ok = false;
            const double u = db::parseNumber(enteredNumber(e->text()), &ok);
            if (!ok) {
                hint(e);
                undoToBaseline(row, s.field);
                error = true;
            } else if (u < min || u > max) {
                hint(e, QCoreApplication::translate("dialogs", s.message));
                undoToBaseline(row, s.field);
                error = true;
            }
        }
    }
    return true;
}

// Setpoint 2 above setpoint 1 for LH and HH, below it for LL.
void TFormPROG::checkSetpointTypes(bool &error)
{
    for (int row = 0; row < RowCount; ++row) {
        bool ok1 = false;
        bool ok2 = false;
        const double u1 = db::parseNumber(enteredNumber(edit(row, ColUst)->text()), &ok1);
        const double u2 = db::parseNumber(enteredNumber(edit(row, ColUsta)->text()), &ok2);
        if (!ok1 || !ok2)
            continue; // already reported as an input error
        const QString type = combo(row, ColTUst)->currentText();
        bool wrong = false;
        if (type == QLatin1String("LH") || type == QLatin1String("HH"))
            wrong = !(u2 - u1 > 0);
        else if (type == QLatin1String("LL"))
            wrong = !(u1 - u2 > 0);
        if (wrong) {
            // The setpoint the engineer changed is the one that is wrong: when only
            // setpoint 1 differs from what the block held, it goes back, not setpoint 2.
            const bool first = blockText(row, FieldUst1) != baseline_[row][FieldUst1].text
                               && blockText(row, FieldUst2) == baseline_[row][FieldUst2].text;
            hint(edit(row, first ? ColUst : ColUsta),
                 QCoreApplication::translate("dialogs", " Несоответствие типа уставки введенным значениям уставок"));
            undoToBaseline(row, first ? FieldUst1 : FieldUst2);
            error = true;
        }
    }
}

// Stores tags, units, setpoint types and input signals into the block and refreshes the main
// window's labels. A tag the device's code page cannot hold stores nothing at all.
bool TFormPROG::writeBack()
{
    db::TProgZELTClass &d = *ctx_.db;
    const int m = moduleIndex();
    for (int row = 0; row < RowCount; ++row) {
        QLineEdit *poz = edit(row, ColPoz);
        QString error;
        if (!db::encode1251(poz->text(), nullptr, &error)) {
            EditView view(poz, this);
            ctx_.serv->ShowErrorBox(&view, error);
            return false;
        }
    }
    const int type = d.GetTipModul(m);
    for (int row = 0; row < RowCount; ++row) {
        const int k = inputNumber(row);
        const QString poz = edit(row, ColPoz)->text();
        const QString razm = combo(row, ColRazm)->currentText();
        if (db::ILabelView *kv = d.KVRef[k])
            kv->setCaption(poz);
        if (db::ILabelView *rv = d.RVRef[k])
            rv->setCaption(razm);
        d.SetPoz(poz, m, row);
        // An item the lists do not hold (a code outside them) leaves the stored code alone.
        if (const int i = combo(row, ColRazm)->currentIndex(); i >= 0)
            d.SetRazmKod(i, m, row);
        if (const int i = combo(row, ColTUst)->currentIndex(); i >= 0)
            d.SetTipUst(i, m, row);
        if (type == 1 || type == 4)
            if (const int i = combo(row, ColTInp)->currentIndex(); i >= 0)
                d.SetSignal(i, m, row);
    }
    return true;
}

} // namespace zelt::dialogs
