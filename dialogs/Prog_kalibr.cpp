/*
 * Sets up the calibration dialog's object name and window title, and keeps the shared application
 * context it is given for its lifetime.
 */
#include "Prog_kalibr.h"

#include "Prog_zelt.h"

namespace zelt::dialogs {

TFormKalibr::TFormKalibr(AppContext &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("FormKalibr"));
    setWindowTitle(QStringLiteral("Калибровка аналоговых входов ZELT"));
}

void TFormKalibr::Open(TFormPROG &prog)
{
    Q_UNUSED(prog);
}

} // namespace zelt::dialogs
