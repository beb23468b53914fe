/*
 * ConfirmConfigWrite first reads the device's present module blocks, using the types of the
 * configuration to be written, into a separate database. It counts the differences from the new
 * configuration and then asks a three-way question. "Записать" goes on, "Показать изменения" opens
 * a CompareWindow and asks again, and any other answer returns false. After "Записать", the
 * configuration read from the device is saved as a backup, and true is returned only if that save
 * succeeds.
 */
#include "WriteConfirm.h"

#include "AppContext.h"
#include "CompareWindow.h"
#include "ConfigCompare.h"
#include "DeviceConfigRead.h"
#include "Progzeltclass.h"

#include <QCoreApplication>

namespace zelt::configwindows {

namespace {

// Shows the error and returns false, so callers can return its result directly.
bool refused(link::IMessenger &msg, const QString &why)
{
    msg.error(QCoreApplication::translate("configwindows", "Резервная копия не сделана: %1\nЗапись не выполнена").arg(why),
              QCoreApplication::translate("configwindows", "Резервная копия"));
    return false;
}

} // namespace

bool ConfirmConfigWrite(dialogs::AppContext &ctx, int devIndex, const db::TProgZELTClass &config, QWidget *parent,
                        const configtools::Backups &backups)
{
    db::TProgZELTClass current;
    QString why;
    // No identify request is sent: the types come from config, and blocks are read for its
    // non-zero slots.
    if (!configtools::DeviceConfigRead::ReadBlocks(*ctx.port, devIndex, config.TipModul, current, &why))
        return refused(*ctx.msg, QCoreApplication::translate("configwindows", "конфигурация устройства не считана: ") + why);

    // F10 writes the module blocks only: the device keeps its unit list.
    const QList<configtools::Difference> diffs =
        configtools::compareConfigurations(current, config, configtools::CompareScope::BlocksOntoA);
    // Shown as a 1-based number: device index 0 is device 1.
    const int device = devIndex + 1;
    // The differences are computed once; the loop only repeats the question after the changes have
    // been shown.
    for (;;) {
        link::Message question;
        question.text = QCoreApplication::translate("configwindows", "Конфигурация будет записана в устройство %1.\n").arg(device)
                        + (diffs.isEmpty() ? QCoreApplication::translate("configwindows", "Она совпадает с конфигурацией устройства.")
                                           : QCoreApplication::translate("configwindows", "Изменится параметров: %1.").arg(diffs.size()));
        question.caption = QCoreApplication::translate("configwindows", "Подтвердите запись конфигурации");
        question.icon = link::MsgIcon::Question;
        question.buttons = link::MsgButtons::YesNoCancel;
        question.defaultAnswer = link::MsgAnswer::Yes;
        question.yesText = QCoreApplication::translate("configwindows", "Записать");
        question.noText = QCoreApplication::translate("configwindows", "Показать изменения");
        question.cancelText = QCoreApplication::translate("configwindows", "Отмена");
        const link::MsgAnswer answer = ctx.msg->show(question);
        if (answer == link::MsgAnswer::No) {
            CompareWindow window(QCoreApplication::translate("configwindows", "Изменения при записи в устройство %1").arg(device),
                                 QCoreApplication::translate("configwindows", "в устройстве"), QCoreApplication::translate("configwindows", "будет записано"), diffs, parent);
            ctx.runner->exec(window);
            continue;
        }
        // Cancel, or any answer other than Yes or No, ends with false before a backup is made.
        if (answer != link::MsgAnswer::Yes)
            return false;
        break;
    }

    // What is saved is current, the configuration the device held before the write.
    if (!backups.Save(current, devIndex, nullptr, &why))
        return refused(*ctx.msg, why);
    return true;
}

} // namespace zelt::configwindows
