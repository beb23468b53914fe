// "Справка → О программе": what program this is and which build.

#include "Obr_zelt.h"
#include "ZeltVersion.h"

namespace zelt::ui {

void TForm1::AboutClick()
{
    const QString text = QStringLiteral("Сервисная программа ZELT-3\nВерсия %1\n\nQt %2")
                             .arg(QString::fromUtf8(zelt::versionText()), QString::fromLatin1(qVersion()));
    Ctx.msg->show({text, QStringLiteral("О программе"), link::MsgIcon::Information, link::MsgButtons::Ok,
                   link::MsgAnswer::Ok});
}

} // namespace zelt::ui
