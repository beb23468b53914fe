#pragma once
// Room programming: changing one module. The module programming dialog with its entry rules,
// load and close paths, and the calibration window. May use ui, configtools (backup and
// read-back of a write), database and link; the main window opens it.
//
// FormPROG: the module programming dialog (six inputs of one module).

#include "AppContext.h"
#include "WriteVerify.h"

// WidgetViews.h keeps QPointers to these, which need the complete types.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QString>

#include "WidgetViews.h"

#include <array>

class QEvent;
class QKeyEvent;
class QPushButton;
class QShowEvent;

namespace zelt::dialogs {

class TFormKalibr;

// Edits the six input rows of module NModProg, checks every entry and the whole module on
// closing, and sends the module's block to the device on the engineer's consent.
class TFormPROG : public QDialog {
    Q_OBJECT
public:
    static constexpr int RowCount = 6;

    // Columns of the row table, in the order in which the table lists a row's controls.
    enum Column {
        ColSk,
        ColRazm,
        ColTUst,
        ColTInp,
        ColMinSk,
        ColMaxSk,
        ColPoz,
        ColNSK,
        ColVSK,
        ColUst,
        ColUsta,
        ColZonaIns,
        ColumnCount
    };

    explicit TFormPROG(AppContext &ctx, QWidget *parent = nullptr);
    ~TFormPROG() override;

    // The calibration dialog that ButKalibrClick opens (created after this one).
    void SetKalibrForm(TFormKalibr *kalibr) { kalibr_ = kalibr; }

    // Fills every control from the database for module NModProg.
    void LoadModule();
    // Enables the scale columns and the calibration button by access level (runs on show).
    void FormShow();
    // Sends the block of module NModProg with 0x45 (and 0x0E on request) after a backup of
    // the device, then reads it back; lastTransfer and lastReadBack say how it went.
    void SaveClick();
    // The same send for a caller that shows the outcome itself: backup only when asked
    // (a number change has made its own), the read-back at NUstr once the device is back.
    enum class SendResult {
        NotSent,       // backup refused or the write failed (shown)
        NotConfirmed,  // the block went out, the confirmation failed (shown)
        Sent,          // the block went out; *readBack says whether the device holds it
    };
    SendResult SendBlock(bool backup, configtools::ReadBackResult *readBack);

    // What the last showing did with the module, for the message that follows it.
    enum class Transfer { None, Declined, Sent, Failed };
    Transfer lastTransfer = Transfer::None;
    configtools::ReadBackResult lastReadBack;
    void ButKalibrClick();
    // Closes the dialog through the close check.
    void OKClick();

    // ---- handlers of the row controls; the sender is the control that raised the event.
    // Tests call them as the user's actions do (typing, leaving a field, choosing an item).
    void Ust1Exit(QWidget *sender);
    void MinSk1Exit(QWidget *sender);
    // Key filter of the numeric fields and row combo boxes (key: virtual-key code).
    // Returns the check result: 0 = let the key through, otherwise the key is consumed.
    int Ust1KeyDown(QWidget *sender, int key, bool shift);
    // Enter in a position tag moves on; returns true when the key is consumed.
    bool Poz1KeyDown(QWidget *sender, int key);
    void Poz1Change(QWidget *sender);
    void Razm1Click(QWidget *sender);
    void Sk1Click(QWidget *sender, int index);
    void MinSk1Click(QWidget *sender);
    void MaxSk2Click(QWidget *sender);
    void ErrorTextMouseMove();
    // Runs the close check and, when it passes, the storing and sending. Returns whether the
    // dialog may close; modalResult gets kResultCancel or kResultYes.
    bool FormCloseQuery(int &modalResult);

    // ---- what the calibration dialog reads (input = 0..5, the row's input index)
    QString PozText(int input) const;
    QString RazmText(int input) const;
    QString TypeText() const;

    // Control of the row table (row 0..5); null outside it.
    QWidget *RowControl(int row, Column column) const;

    // Every attempt to close (OK, Escape, the close box) goes through the close check.
    void done(int r) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Numeric fields whose accepted value the database remembers as a float.
    enum NumberField { FieldMinSk, FieldMaxSk, FieldUst1, FieldUst2, NumberFieldCount };

    void createHeader();
    void createRows();
    void createButtons();
    void setTabOrderChain();
    void connectRow(int row);

    // Finds the row and column of a row control; false for any other widget.
    bool locate(const QObject *control, int &row, Column &column) const;
    QLineEdit *edit(int row, Column column) const;
    QComboBox *combo(int row, Column column) const;
    bool isFeno() const;
    int moduleIndex() const; // NModProg - 1, or -1 when it names no module
    int inputNumber(int row) const { return moduleIndex() * RowCount + row; }

    void loadRow(int row, int type);
    void fillRangeBoxes(int row, int sensor, int diap);
    void showFreeScale(int row, bool free);

    // Remembered value of a numeric field: the database's float entry.
    float &remembered(int row, NumberField f) const;
    QString blockText(int row, NumberField f) const;
    void setBlockText(int row, NumberField f, const QString &text);
    // Writes the remembered value back into a field whose entry was refused on leaving; a
    // field that never held a number gets the block's own text back, so it keeps failing
    // until a number is entered.
    void restoreNumber(int row, NumberField f);
    void acceptNumber(int row, NumberField f, double value);
    // The numeric texts of the block as they stand when the dialog opens or passes its check,
    // and the scale that a sensor or range choice sets.
    void takeBaseline();
    void takeBaseline(int row, NumberField f);
    // Undoes an entry that the close check refused: field, block and remembered value go
    // back to the baseline, so no refused value stays behind in the block.
    void undoToBaseline(int row, NumberField f);
    void exitNumberField(int row, Column column);
    void exitPozField(int row);
    void setBlokSaved(int moduleNumber, int value);
    // Runs the exit handler of a row control by its column (the unit, setpoint type and input
    // type boxes have none).
    void runExitHandler(QWidget *control, Column column);
    // Leaves the field being edited, as a move of the focus to the first control would.
    void leaveCurrentField();

    // Close check pieces.
    bool checkRows(bool &error);
    void checkSetpointTypes(bool &error);
    bool writeBack();
    void closeWith(int result);

    void hint(QWidget *control, const QString &message = QString());
    void clearHint(QWidget *control);
    void emptyRangeBox(QComboBox *box);

    AppContext &ctx_;
    TFormKalibr *kalibr_ = nullptr;

    QLabel *LabMod = nullptr;
    QLabel *LabNMod = nullptr;
    QLabel *LabTMod = nullptr;
    QLabel *ErrorText = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label11 = nullptr;
    std::array<QComboBox *, 4> sources_{}; // ComboBox1..ComboBox4
    QPushButton *OK = nullptr;
    QPushButton *ButKalibr = nullptr;
    QPushButton *Save = nullptr;

    // The row table: the 12 controls of each row, in Column order.
    std::array<std::array<QWidget *, ColumnCount>, RowCount> RowTable{};
    // Whether the remembered value of a numeric field stems from a number.
    std::array<std::array<bool, NumberFieldCount>, RowCount> known_{};
    struct Baseline {
        bool known = false;
        float value = 0.0f;
        QString text; // as the block holds it
    };
    std::array<std::array<Baseline, NumberFieldCount>, RowCount> baseline_{};
    // Last accepted position tag of each row (restored when a tag cannot be stored).
    std::array<QString, RowCount> pozAccepted_;

    HintView hintView_;
    bool suppressExit_ = false; // focus moved by the program: no exit handler
    bool closing_ = false;      // a close check is running
    // The field a failed close check left the focus in, with its text then: closing again
    // without touching it does not check it a second time.
    QWidget *errorFocus_ = nullptr;
    QString errorFocusText_;
};

} // namespace zelt::dialogs
