/*
 * Turns the link's status codes into the texts and message boxes the user sees. Every text goes
 * through QCoreApplication::translate in the "link" context, so an installed translator can
 * replace it. StatusMessage chooses, for each status, a warning or an error Message. Most device
 * statuses start with a prefix that names the device and the port. A status the switch does not
 * list falls to a generic warning that shows the code in hex.
 */
#include "StatusTexts.h"

#include <QCoreApplication>

namespace zelt::link {

QString PortLostText()
{
    return QCoreApplication::translate("link", "COM-порт отключен. Проверьте оборудование, перезапустите программу.");
}

QString NoPortAccessText()
{
    return QCoreApplication::translate("link", "нет доступа к порту: добавьте пользователя в группу dialout и войдите заново");
}

QString WarningCaption()
{
    return QCoreApplication::translate("link", "Предупреждение");
}

QString ErrorCaption()
{
    return QCoreApplication::translate("link", "Ошибка");
}

// A default-constructed Message stands for "nothing to show", so the caller can tell Ok apart from
// every other status.
Message StatusMessage(int devIndex, int status, const QString &portName, const QString &portError)
{
    if (status == Status::Ok)
        return {};
    // The device number is 1-based on screen: devIndex 0 on "ttyUSB0" gives a prefix of "1
    // ttyUSB0" after the translated word.
    const QString prefix = QCoreApplication::translate("link", "устройство ") + QString::number(devIndex + 1) + u' ' + portName;
    // Both builders give one Ok button with Ok as its answer; they differ only in caption and
    // icon.
    auto warn = [](const QString &text) { return Message{text, WarningCaption(), MsgIcon::Warning, MsgButtons::Ok, MsgAnswer::Ok}; };
    auto err = [](const QString &text) { return Message{text, ErrorCaption(), MsgIcon::Error, MsgButtons::Ok, MsgAnswer::Ok}; };

    switch (status) {
    case Status::DeviceBusy:
        return warn(prefix + QCoreApplication::translate("link", " Идет запись базы данных. Ждите."));
    case Status::BadReply:
        return warn(prefix + QCoreApplication::translate("link", " ошибка приема данных "));
    case Status::Partial:
        return warn(prefix + QCoreApplication::translate("link", " тайм-аут приема данных"));
    case Status::NoAnswer:
        return warn(prefix + QCoreApplication::translate("link", " не отвечает на запрос"));
    case Status::BadCrc:
        return warn(prefix + QCoreApplication::translate("link", " ошибка контрольной суммы"));
    // The open and not-open texts carry no device prefix, since they concern the port as a whole.
    case Status::CannotOpen:
        return warn(QCoreApplication::translate("link", " невозможно открыть последовательный порт "));
    // The codes 133, 134 and 135 are matched as bare numbers, and their texts take no prefix.
    case 133:
        return err(QCoreApplication::translate("link", "вероятно, порт не настроен"));
    case 134:
        return err(QCoreApplication::translate("link", "сбой настройки порта при выключении прибора"));
    case 135:
        return err(QCoreApplication::translate("link", "ошибка настройки порта"));
    case Status::PortNotOpen:
        return err(QCoreApplication::translate("link", "Не выбран COM-порт."));
    // Only this case shows portError, the port's own reason, after the prefix.
    case Status::PortIoError:
        return err(prefix + QCoreApplication::translate("link", " ошибка порта: ") + portError);
    // The hex field is at least two digits and upper case. Status 1 (NotAllowed) shows as "01",
    // 255 as "FF", and 258 as "102", because the width is only a minimum.
    default:
        return warn(prefix + QCoreApplication::translate("link", " ошибка обмена ")
                    + QStringLiteral("%1").arg(static_cast<quint32>(status), 2, 16, QLatin1Char('0')).toUpper());
    }
}

} // namespace zelt::link
