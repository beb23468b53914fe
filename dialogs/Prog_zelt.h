#pragma once
// FormPROG: the module programming dialog (six inputs of one module).

#include "AppContext.h"

#include <QDialog>

namespace zelt::dialogs {

class TFormKalibr;

class TFormPROG : public QDialog {
    Q_OBJECT
public:
    explicit TFormPROG(AppContext &ctx, QWidget *parent = nullptr);

    // The calibration dialog that ButKalibrClick opens (created after this one).
    void SetKalibrForm(TFormKalibr *kalibr) { kalibr_ = kalibr; }

    // Fills every control from the database for module NModProg.
    void LoadModule();
    // Sends the block of module NModProg with 0x45 (and 0x0E on request).
    void SaveClick();
    void ButKalibrClick();

private:
    AppContext &ctx_;
    TFormKalibr *kalibr_ = nullptr;
};

} // namespace zelt::dialogs
