#pragma once
// FormKalibr: calibration of the input scales of one module.

#include "AppContext.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

namespace zelt::dialogs {

class LabelView;
class TFormPROG;

// The calibration window: seven rows (six inputs and the FENO extra channel) read from the
// device every 3 s, with the coil commands that put an input into calibration mode and take
// the present signal as the start or end of its scale.
class TFormKalibr : public QDialog {
    Q_OBJECT
public:
    static constexpr int RowCount = 7;
    static constexpr int TimerInterval = 3000;

    explicit TFormKalibr(AppContext &ctx, QWidget *parent = nullptr);
    ~TFormKalibr() override;

    // The opening sequence of the programming dialog's "Калибровка" button: reads the
    // module, takes tags and units from the programming dialog, shows this dialog modally.
    void Open(TFormPROG &prog);

    // Handlers (public so that the owner and tests can run them as the window would).
    void FormShow();
    void FormClose();
    void Timer1Timer();
    void InClick();
    void Button1Click();
    // row 1..7; pressed = the button's new state. False when the device refused it.
    bool SpBut1Click(int row, bool pressed);
    void KalMin1Click(int row);
    void KalMax1Click(int row);

    // Report flag of the periodic read: 1 while the timer is stopped, 0 while it runs.
    int KalErrReports = 1;

    // The controls of row 1..7 (for the owner's and the tests' eyes).
    QToolButton *speedButton(int row) const;
    QPushButton *minButton(int row) const;
    QPushButton *maxButton(int row) const;
    QTimer *timer() const { return Timer1; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    struct Row {
        QLabel *Vh = nullptr;
        QLabel *KV = nullptr;
        QLabel *V = nullptr;
        QLabel *RV = nullptr;
        QLabel *NV = nullptr;
        QLabel *AV = nullptr;
        QToolButton *SpBut = nullptr;
        QPushButton *KalMin = nullptr;
        QPushButton *KalMax = nullptr;
        std::unique_ptr<LabelView> vView, nvView, rvView, kvView, avView;
    };

    void FormCreate();
    void buildRow(QFrame *panel, int row);
    void giveReferencesToDatabase();
    void setRowShown(int row, bool shown);
    void copyProgTexts();
    // Reads the module's six inputs (and the extra channel of a FENO module) into the
    // database; reportModuleFailure says whether a failed module read is shown.
    bool readModule(bool reportModuleFailure);
    int sendCoil(std::uint8_t command, int row, bool on);
    void scaleCommand(std::uint8_t command, int row, const QString &question);
    void speedButtonClicked(int row, bool checked);
    void enableScaleButtons();
    int moduleNumber() const;
    bool isFeno() const;
    int deviceIndex() const;

    AppContext &ctx_;
    QPointer<TFormPROG> prog_;
    std::array<Row, RowCount> rows_;
    QPushButton *Button1 = nullptr;
    QLabel *Label1 = nullptr;
    QTimer *Timer1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Mod1 = nullptr;
    QLabel *TipMod = nullptr;
    QLabel *StaticText7 = nullptr;

    // A handler of this window is running: a timer tick that falls inside it (in a message
    // box or a wait) is skipped rather than starting a second exchange.
    bool handlerRunning_ = false;
    // FormShow ran for this opening and FormClose has not yet.
    bool shownOpening_ = false;
};

} // namespace zelt::dialogs
