// "Справка → О программе": what program this is and which build.

#include "Obr_zelt.h"
#include "ZeltVersion.h"
#include <QCoreApplication>

namespace zelt::ui {

void TForm1::AboutClick()
{
    const QString text = QCoreApplication::translate("mainwindow", "Сервисная программа ZELT-3\nВерсия %1\n\nQt %2")
                             .arg(QString::fromUtf8(zelt::versionText()), QString::fromLatin1(qVersion()));
    Ctx.msg->show({text, QCoreApplication::translate("mainwindow", "О программе"), link::MsgIcon::Information, link::MsgButtons::Ok,
                   link::MsgAnswer::Ok});
}

} // namespace zelt::ui
