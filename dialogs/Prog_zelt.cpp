/*
 * Sets up the programming dialog; ButKalibrClick hands this dialog to the calibration dialog, and
 * does nothing until SetKalibrForm has supplied one.
 */
#include "Prog_zelt.h"

#include "Prog_kalibr.h"

namespace zelt::dialogs {

TFormPROG::TFormPROG(AppContext &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("FormPROG"));
    setWindowTitle(QStringLiteral("Программирование ZELT"));
}

void TFormPROG::LoadModule() {}

void TFormPROG::SaveClick() {}

void TFormPROG::ButKalibrClick()
{
    if (kalibr_)
        kalibr_->Open(*this);
}

} // namespace zelt::dialogs
