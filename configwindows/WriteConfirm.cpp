#include "WriteConfirm.h"

#include "AppContext.h"
#include "CompareWindow.h"
#include "ConfigCompare.h"
#include "DeviceConfigRead.h"
#include "Progzeltclass.h"

namespace zelt::configwindows {

namespace {

bool refused(link::IMessenger &msg, const QString &why)
{
    msg.error(QStringLiteral("Резервная копия не сделана: %1\nЗапись не выполнена").arg(why),
              QStringLiteral("Резервная копия"));
    return false;
}

} // namespace

bool ConfirmConfigWrite(dialogs::AppContext &ctx, int devIndex, const db::TProgZELTClass &config, QWidget *parent,
                        const configtools::Backups &backups)
{
    db::TProgZELTClass current;
    QString why;
    if (!configtools::DeviceConfigRead::ReadBlocks(*ctx.port, devIndex, config.TipModul, current, &why))
        return refused(*ctx.msg, QStringLiteral("конфигурация устройства не считана: ") + why);

    // F10 writes the module blocks only: the device keeps its unit list.
    const QList<configtools::Difference> diffs =
        configtools::compareConfigurations(current, config, configtools::CompareScope::BlocksOntoA);
    const int device = devIndex + 1;
    for (;;) {
        link::Message question;
        question.text = QStringLiteral("Конфигурация будет записана в устройство %1.\n").arg(device)
                        + (diffs.isEmpty() ? QStringLiteral("Она совпадает с конфигурацией устройства.")
                                           : QStringLiteral("Изменится параметров: %1.").arg(diffs.size()));
        question.caption = QStringLiteral("Подтвердите запись конфигурации");
        question.icon = link::MsgIcon::Question;
        question.buttons = link::MsgButtons::YesNoCancel;
        question.defaultAnswer = link::MsgAnswer::Yes;
        question.yesText = QStringLiteral("Записать");
        question.noText = QStringLiteral("Показать изменения");
        question.cancelText = QStringLiteral("Отмена");
        const link::MsgAnswer answer = ctx.msg->show(question);
        if (answer == link::MsgAnswer::No) {
            CompareWindow window(QStringLiteral("Изменения при записи в устройство %1").arg(device),
                                 QStringLiteral("в устройстве"), QStringLiteral("будет записано"), diffs, parent);
            ctx.runner->exec(window);
            continue;
        }
        if (answer != link::MsgAnswer::Yes)
            return false;
        break;
    }

    if (!backups.Save(current, devIndex, nullptr, &why))
        return refused(*ctx.msg, why);
    return true;
}

} // namespace zelt::configwindows
