// The outcome of every write, said plainly once the written blocks were read back.

#include "Obr_zelt.h"

#include <QCoreApplication>

namespace zelt::ui {

void TForm1::ShowReadBack(const configtools::ReadBackResult &r)
{
    if (r.ok())
        Ctx.msg->information(r.text(), QCoreApplication::translate("mainwindow", "Подтверждение"));
    else
        Ctx.msg->error(r.text(), QCoreApplication::translate("mainwindow", "Ошибка"));
}

} // namespace zelt::ui
