#pragma once
// FormNastr: the exchange settings dialog (transmit delay; the hidden attempt counts and
// polling interval keep their values and still deliver them).

#include "AppContext.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zelt::dialogs {

class TFormNastr : public QDialog {
    Q_OBJECT
public:
    explicit TFormNastr(AppContext &ctx, QWidget *parent = nullptr);

    void FormCreate();
    void OKClick();

    // Up-down buttons bound to Edit1: 1..100, step 1, no wrap-around.
    int UpDownPosition() const { return position_; }
    void SetUpDownPosition(int value);
    void UpDownClick(int step);

    QLabel *Label5 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QWidget *UpDown1 = nullptr;
    QToolButton *UpDown1Up = nullptr;
    QToolButton *UpDown1Down = nullptr;
    QPushButton *OK = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *CBoxPovt1 = nullptr;
    QLabel *Label11 = nullptr;
    QComboBox *CBoxPovt2 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *Interval_T = nullptr;

    static constexpr int UpDownMin = 1;
    static constexpr int UpDownMax = 100;

protected:
    // Up and Down in Edit1 step the value as the up-down buttons do.
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    // A close without OK gives Cancel (2) and puts the last confirmed values back.
    void done(int result) override;

private:
    void FormClose(int result);

    AppContext &ctx_;
    int position_ = 1;
    int povt1Sel_ = 1;
    int povt2Sel_ = 1;
    int delaySel_ = 25;
};

} // namespace zelt::dialogs
