// Entry rules of the programming dialog: what each field accepts when it is left, the keys
// the numeric fields take, and how the scale controls of a temperature input follow its
// sensor type and range.

#include "Prog_zelt.h"

#include "NumberFields.h"
#include "Obrport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace zelt::dialogs {

namespace {

// Sensors without a range table keep a free scale of -200..200 degrees.
bool freeScaleSensor(int sensor)
{
    return sensor == 14 || sensor == 15;
}

// Text that parseNumber does not accept counts as 0.0.
double valueOf(const QString &text)
{
    bool ok = false;
    const double v = db::parseNumber(text, &ok);
    return ok ? v : 0.0;
}

} // namespace

// Returns a reference into the per-input arrays, indexed by inputNumber(row), so callers can write
// through it; any value other than the first three selects the second setpoint.
float &TFormPROG::remembered(int row, NumberField f) const
{
    db::TProgZELTClass &d = *ctx_.db;
    const int k = inputNumber(row);
    switch (f) {
    case FieldMinSk: return d.MinSkF[k];
    case FieldMaxSk: return d.MaxSkF[k];
    case FieldUst1: return d.Ust1F[k];
    case FieldUst2:
    default: return d.Ust2F[k];
    }
}

QString TFormPROG::blockText(int row, NumberField f) const
{
    const db::TProgZELTClass &d = *ctx_.db;
    const int m = moduleIndex();
    switch (f) {
    case FieldMinSk: return d.GetMinSkText(m, row);
    case FieldMaxSk: return d.GetMaxSkText(m, row);
    case FieldUst1: return d.GetUst1Text(m, row);
    case FieldUst2:
    default: return d.GetUst2Text(m, row);
    }
}

void TFormPROG::setBlockText(int row, NumberField f, const QString &text)
{
    db::TProgZELTClass &d = *ctx_.db;
    const int m = moduleIndex();
    switch (f) {
    case FieldMinSk: d.SetMinSkText(text, m, row); break;
    case FieldMaxSk: d.SetMaxSkText(text, m, row); break;
    case FieldUst1: d.SetUst1Text(text, m, row); break;
    default: d.SetUst2Text(text, m, row); break;
    }
}

// With a known value the field shows the text rebuilt from the remembered number and the block
// text; without one it shows the block text unchanged, in the language's decimal mark.
void TFormPROG::restoreNumber(int row, NumberField f)
{
    static constexpr Column fields[NumberFieldCount] = {ColNSK, ColVSK, ColUst, ColUsta};
    edit(row, fields[f])->setText(shownNumber(known_[row][f] ? db::restoredFieldText(remembered(row, f), blockText(row, f),
                                                                                      db::NumberFieldSize)
                                                             : blockText(row, f)));
}

// Callers set the field text first: Sk1Click writes "-200" into the field, then calls this with
// -200.0, so the block text is taken from the field.
void TFormPROG::acceptNumber(int row, NumberField f, double value)
{
    static constexpr Column fields[NumberFieldCount] = {ColNSK, ColVSK, ColUst, ColUsta};
    remembered(row, f) = float(value);
    known_[row][f] = true;
    setBlockText(row, f, enteredNumber(edit(row, fields[f])->text()));
}

void TFormPROG::takeBaseline()
{
    for (int row = 0; row < RowCount; ++row)
        for (int f = 0; f < NumberFieldCount; ++f)
            takeBaseline(row, NumberField(f));
}

// The baseline is the block text plus its parsed value; known is false when the text holds no
// number.
void TFormPROG::takeBaseline(int row, NumberField f)
{
    Baseline &b = baseline_[row][f];
    b.text = blockText(row, f);
    bool ok = false;
    b.value = float(db::parseNumber(b.text, &ok));
    b.known = ok;
}

// Puts back the block text and the known flag; the remembered value is restored only when the
// baseline held a number, otherwise the old value stays.
void TFormPROG::undoToBaseline(int row, NumberField f)
{
    static constexpr Column fields[NumberFieldCount] = {ColNSK, ColVSK, ColUst, ColUsta};
    const Baseline &b = baseline_[row][f];
    setBlockText(row, f, b.text);
    known_[row][f] = b.known;
    if (b.known)
        remembered(row, f) = b.value;
    edit(row, fields[f])->setText(shownNumber(b.known ? db::restoredFieldText(b.value, b.text, db::NumberFieldSize) : b.text));
}

void TFormPROG::hint(QWidget *control, const QString &message)
{
    // Placed in the marker's own frame: the form's content, which scrolls on a small screen.
    EditView view(control, ErrorText->parentWidget());
    // The marker names the field it stands at.
    ErrorText->setBuddy(control);
    ctx_.serv->ShowErrorHint(&view, &hintView_, message);
    // A long message next to a field on the right would run off the dialog: shift it left
    // just enough to stay readable, still overlapping the field's lower edge.
    const int overflow = ErrorText->geometry().right() - (ErrorText->parentWidget()->width() - 3);
    if (overflow > 0)
        ErrorText->move(qMax(2, ErrorText->x() - overflow), ErrorText->y());
}

void TFormPROG::clearHint(QWidget *control)
{
    // The marker goes once the field it names has passed its check.
    if (ErrorText->buddy() == control)
        ErrorText->hide();
}

void TFormPROG::setBlokSaved(int moduleNumber, int value)
{
    // Module numbers count from 1: number 1 sets entry 0, and 0 or anything above ModuleCount is
    // ignored.
    if (moduleNumber >= 1 && moduleNumber <= db::ModuleCount)
        ctx_.db->BlokSaved[moduleNumber - 1] = value;
}

// ---- leaving a field ---------------------------------------------------------------------

void TFormPROG::Ust1Exit(QWidget *sender)
{
    // Does nothing without a module or when the sender is not a row field; the position field gets
    // its own check, every other column the numeric one.
    int row = 0;
    Column column = ColSk;
    if (moduleIndex() < 0 || !locate(sender, row, column))
        return;
    if (column == ColPoz)
        exitPozField(row);
    else
        exitNumberField(row, column);
}

void TFormPROG::exitNumberField(int row, Column column)
{
    db::TProgZELTClass &d = *ctx_.db;
    const int m = moduleIndex();
    QLineEdit *e = edit(row, column);
    if (!e)
        return;
    // "." and "," both mark the decimals, whatever the language; the field shows the
    // language's mark.
    if (const QString shown = shownNumber(enteredNumber(e->text())); shown != e->text())
        e->setText(shown);
    EditView view(e, this);

    // The dead zone is checked as kind 5; on failure the field goes back to the stored zone,
    // otherwise the field's integer is stored.
    if (column == ColZonaIns) {
        if (ctx_.serv->CheckNumber(&view, 5) != 0) {
            e->setText(QString::number(d.GetZona(m, row)));
            return;
        }
        bool ok = false;
        const int zone = db::parseInteger(e->text(), &ok);
        d.SetZona(m, row, zone);
        clearHint(e);
        return;
    }

    // Check kinds: 0 for the scale minimum, 1 for the maximum, 2 for both setpoints; any other
    // column is left unchecked.
    NumberField field = FieldMinSk;
    int kind = 0;
    switch (column) {
    case ColNSK: field = FieldMinSk; kind = 0; break;
    case ColVSK: field = FieldMaxSk; kind = 1; break;
    case ColUst: field = FieldUst1; kind = 2; break;
    case ColUsta: field = FieldUst2; kind = 2; break;
    default: return;
    }
    // A nonzero result means the text was rejected, and the field goes back to its last accepted
    // value.
    if (ctx_.serv->CheckNumber(&view, kind) != 0) {
        restoreNumber(row, field);
        return;
    }
    const double value = valueOf(enteredNumber(e->text()));
    // Sensors 14 and 15 keep their scale within -200..200: entering 250 shows the marker and
    // restores the field.
    if ((column == ColNSK || column == ColVSK) && freeScaleSensor(d.GetTipVh(m, row)) &&
        (value > 200.0 || value < -200.0)) {
        hint(e);
        restoreNumber(row, field);
        return;
    }
    acceptNumber(row, field, value);
    clearHint(e);
}

void TFormPROG::exitPozField(int row)
{
    QLineEdit *e = edit(row, ColPoz);
    // A character the device's code page cannot hold would reach it as a wrong byte.
    QString error;
    // Passing a null output only tests whether the text can be encoded; on failure the error box
    // is shown and the last accepted text put back.
    if (!db::encode1251(e->text(), nullptr, &error)) {
        EditView view(e, this);
        ctx_.serv->ShowErrorBox(&view, error);
        e->setText(pozAccepted_[row]);
        return;
    }
    pozAccepted_[row] = e->text();
    clearHint(e);
    // An accepted position clears the module's BlokRead entry, as Razm1Click does for a unit
    // choice.
    ctx_.db->BlokRead[moduleIndex()] = 0;
}

void TFormPROG::MinSk1Exit(QWidget *sender)
{
    // Acts only on a combo box left with no text, such as a range box with nothing chosen.
    auto *box = qobject_cast<QComboBox *>(sender);
    if (box && box->currentText().isEmpty())
        emptyRangeBox(box);
}

void TFormPROG::emptyRangeBox(QComboBox *box)
{
    // The box turns red while the beep and the error text run, then goes back to white.
    EditView view(box, this);
    view.setColour(db::ColourRed);
    ctx_.msg->beep();
    ctx_.msg->plain(db::TServClass::DefaultErrorText());
    view.setColour(db::ColourWhite);
}

// ---- keys --------------------------------------------------------------------------------

int TFormPROG::Ust1KeyDown(QWidget *sender, int key, bool shift)
{
    // Returns CheckKey's result to the caller; Enter also moves focus to the next widget in the
    // tab chain.
    EditView view(sender, this);
    const int r = ctx_.serv->CheckKey(&view, key, shift);
    if (r == db::TServClass::KeyEnter)
        focusNextChild();
    return r;
}

bool TFormPROG::Poz1KeyDown(QWidget * /*sender*/, int key)
{
    // Only Return is handled here: true tells the caller the key was used, and focus moves along
    // the tab chain.
    if (key != db::vk::Return)
        return false;
    focusNextChild();
    return true;
}

// ---- changes and choices -----------------------------------------------------------------

void TFormPROG::Poz1Change(QWidget * /*sender*/)
{
    // Marks the module being programmed, and the block module when its number is not 0, as
    // unsaved; both numbers count from 1.
    const db::TProgZELTClass &d = *ctx_.db;
    setBlokSaved(d.GetNModProg(), 0);
    if (d.GetNModBlok() != 0)
        setBlokSaved(d.GetNModBlok(), 0);
}

void TFormPROG::Razm1Click(QWidget * /*sender*/)
{
    const int m = moduleIndex();
    if (m >= 0)
        ctx_.db->BlokRead[m] = 0;
}

void TFormPROG::Sk1Click(QWidget *sender, int index)
{
    // Choosing the type already stored does nothing; a new type is stored for every module, but
    // only a temperature module changes its scale controls.
    int row = 0;
    Column column = ColSk;
    const int m = moduleIndex();
    if (m < 0 || !locate(sender, row, column) || column != ColSk || index < 0)
        return;
    db::TProgZELTClass &d = *ctx_.db;
    if (index == d.GetTipVh(m, row))
        return;
    d.SetTipVh(index, m, row);
    if (!isFeno())
        return;

    // A free scale sensor gets -200..200 and range 0; the new baseline makes an undo return to
    // these values rather than to the old range.
    if (freeScaleSensor(index)) {
        showFreeScale(row, true);
        edit(row, ColNSK)->setText(QStringLiteral("-200"));
        acceptNumber(row, FieldMinSk, -200.0);
        edit(row, ColVSK)->setText(QStringLiteral("200"));
        acceptNumber(row, FieldMaxSk, 200.0);
        d.SetDiap(0, m, row);
        takeBaseline(row, FieldMinSk);
        takeBaseline(row, FieldMaxSk);
        return;
    }
    // A sensor with a range table starts at range 0, and the texts the boxes show after filling
    // become the stored minimum and maximum.
    showFreeScale(row, false);
    d.SetDiap(0, m, row);
    fillRangeBoxes(row, index, 0);
    const QString minText = combo(row, ColMinSk)->currentText();
    const QString maxText = combo(row, ColMaxSk)->currentText();
    d.SetMinSkText(minText, m, row);
    remembered(row, FieldMinSk) = float(valueOf(minText));
    known_[row][FieldMinSk] = true;
    d.SetMaxSkText(maxText, m, row);
    remembered(row, FieldMaxSk) = float(valueOf(maxText));
    known_[row][FieldMaxSk] = true;
    takeBaseline(row, FieldMinSk);
    takeBaseline(row, FieldMaxSk);
}

void TFormPROG::MinSk1Click(QWidget *sender)
{
    int row = 0;
    Column column = ColSk;
    const int m = moduleIndex();
    if (m < 0 || !locate(sender, row, column) || column != ColMinSk)
        return;
    db::TProgZELTClass &d = *ctx_.db;
    ComboView minBox(combo(row, ColMinSk));
    ComboView maxBox(combo(row, ColMaxSk));
    maxBox.clear();
    // The maximum list is rebuilt for the chosen minimum: the first table entry whose Min equals
    // it gives the start, so with minimums 0 and -50, choosing -50 gives first = 1; text that is
    // not a number or not found gives 0.
    const auto table = db::TProgZELTClass::RangeTable(combo(row, ColSk)->currentIndex());
    bool ok = false;
    const double min = db::parseNumber(minBox.text(), &ok);
    int first = 0;
    for (size_t i = 0; ok && i < table.size(); ++i)
        if (double(table[i].Min) == min) {
            first = int(i);
            break;
        }
    db::TProgZELTClass::FillMaxSk(minBox, maxBox, table, first);
    int diap = first;
    // FindDiap then sets the range from both boxes, starting from the entry found above.
    db::TProgZELTClass::FindDiap(minBox, maxBox, table, diap);
    d.SetDiap(diap, m, row);
    d.SetMinSkText(minBox.text(), m, row);
    remembered(row, FieldMinSk) = float(valueOf(minBox.text()));
    known_[row][FieldMinSk] = true;
    d.SetMaxSkText(maxBox.text(), m, row);
    remembered(row, FieldMaxSk) = float(valueOf(maxBox.text()));
    known_[row][FieldMaxSk] = true;
    takeBaseline(row, FieldMinSk);
    takeBaseline(row, FieldMaxSk);
}

void TFormPROG::MaxSk2Click(QWidget *sender)
{
    int row = 0;
    Column column = ColSk;
    const int m = moduleIndex();
    if (m < 0 || !locate(sender, row, column) || column != ColMaxSk)
        return;
    db::TProgZELTClass &d = *ctx_.db;
    ComboView minBox(combo(row, ColMinSk));
    ComboView maxBox(combo(row, ColMaxSk));
    // The minimum box is left as it is: the range is looked up again from both boxes starting at
    // 0, and only the maximum text and value are stored.
    const auto table = db::TProgZELTClass::RangeTable(combo(row, ColSk)->currentIndex());
    int diap = 0;
    db::TProgZELTClass::FindDiap(minBox, maxBox, table, diap);
    d.SetDiap(diap, m, row);
    d.SetMaxSkText(maxBox.text(), m, row);
    remembered(row, FieldMaxSk) = float(valueOf(maxBox.text()));
    known_[row][FieldMaxSk] = true;
    takeBaseline(row, FieldMinSk);
    takeBaseline(row, FieldMaxSk);
}

} // namespace zelt::dialogs
