#pragma once
// FormKalibr: calibration of the input scales of one module.

#include "AppContext.h"

#include <QDialog>

namespace zelt::dialogs {

class TFormPROG;

class TFormKalibr : public QDialog {
    Q_OBJECT
public:
    explicit TFormKalibr(AppContext &ctx, QWidget *parent = nullptr);

    // The opening sequence of the programming dialog's "Калибровка" button: reads the
    // module, takes tags and units from the programming dialog, shows this dialog modally.
    void Open(TFormPROG &prog);

private:
    AppContext &ctx_;
};

} // namespace zelt::dialogs
