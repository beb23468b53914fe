#include "FrameMeaning.h"

namespace zelt::link {

namespace {

constexpr int kInputs = 48;
constexpr std::uint8_t kUnitList = 0x23;

int at(const QByteArray &b, int i)
{
    return i >= 0 && i < b.size() ? static_cast<std::uint8_t>(b.at(i)) : -1;
}

// Bytes of the payload: the frame minus address, function and CRC.
int payloadLength(const QByteArray &frame)
{
    return frame.size() >= 4 ? static_cast<int>(frame.size()) - 4 : 0;
}

QString hex2(int v)
{
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
}

QString blockName(int block)
{
    if (block == kUnitList)
        return QStringLiteral("списка размерностей");
    if (block >= 1 && block <= 8)
        return QStringLiteral("блока модуля %1").arg(block);
    return QStringLiteral("блока 0x%1").arg(hex2(block));
}

QString valuesMeaning(int first, int count)
{
    if (first >= 128 && first <= 135 && count == 1)
        return QStringLiteral("значение канала Тхс модуля %1").arg(first - 127);
    if (first >= 0 && count >= 1 && first + count <= kInputs)
        return count == 1 ? QStringLiteral("значение входа %1").arg(first + 1)
                          : QStringLiteral("значения входов %1..%2").arg(first + 1).arg(first + count);
    return QStringLiteral("значения: канал %1, число %2").arg(first).arg(count);
}

// Coil commands of calibration: address high byte = command, low byte = module x 16 + row.
QString coilMeaning(int high, int low, int value)
{
    const QString where = QStringLiteral("модуль %1, вход %2").arg(low / 16).arg(low % 16);
    switch (high) {
    case 0x10:
        return (value == 0xFF ? QStringLiteral("режим калибровки вкл.: ") : QStringLiteral("режим калибровки выкл.: "))
               + where;
    case 0x11:
        return QStringLiteral("калибровка начала шкалы: ") + where;
    case 0x12:
        return QStringLiteral("калибровка конца шкалы: ") + where;
    default:
        return QStringLiteral("запись катушки %1%2").arg(hex2(high), hex2(low));
    }
}

} // namespace

QString RequestMeaning(const QByteArray &request)
{
    const int func = at(request, 1);
    if (func < 0)
        return QStringLiteral("неполный кадр");
    const int n = payloadLength(request);
    const QString shortFrame = QStringLiteral("кадр функции 0x%1 без данных").arg(hex2(func));
    switch (func) {
    case 0x11:
        return QStringLiteral("идентификация");
    case 0x44:
        return n >= 1 ? QStringLiteral("чтение ") + blockName(at(request, 2)) : shortFrame;
    case 0x45:
        return n >= 1 ? QStringLiteral("запись ") + blockName(at(request, 2)) : shortFrame;
    case 0x47:
        return n >= 2 ? valuesMeaning(at(request, 2), at(request, 3)) : shortFrame;
    case 0x0E:
        return QStringLiteral("подтверждение");
    case 0x05:
        return n >= 3 ? coilMeaning(at(request, 2), at(request, 3), at(request, 4)) : shortFrame;
    case 0x46:
        return QStringLiteral("установка времени");
    default:
        return QStringLiteral("функция 0x%1").arg(hex2(func));
    }
}

QString FrameMeaning(const FrameRecord &record)
{
    return RequestMeaning(record.direction == FrameDirection::Sent ? record.bytes : record.request);
}

QString OutcomeText(int status, FrameDirection direction)
{
    const bool sent = direction == FrameDirection::Sent;
    switch (status) {
    case 0:
        return sent ? QStringLiteral("отправлен") : QStringLiteral("ответ");
    case 1:
        return sent ? QStringLiteral("не отправлен: функция не разрешена") : QStringLiteral("исключение 01");
    case 6:
        return QStringLiteral("исключение 06: идет запись базы данных");
    case 128:
        return QStringLiteral("чужой заголовок");
    case 129:
        return QStringLiteral("неполный ответ");
    case 130:
        return QStringLiteral("нет ответа");
    case 131:
        return QStringLiteral("ошибка CRC");
    case 256:
        return QStringLiteral("не отправлен: порт не открыт");
    case 257:
        return sent ? QStringLiteral("не отправлен: ошибка порта") : QStringLiteral("ошибка порта");
    default:
        if (status > 0 && status < 256)
            return QStringLiteral("исключение ") + hex2(status);
        return QStringLiteral("статус %1").arg(status);
    }
}

QString HexBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString TraceLine(const FrameRecord &record)
{
    const bool sent = record.direction == FrameDirection::Sent;
    QString hex = HexBytes(record.bytes);
    if (hex.isEmpty())
        hex = QStringLiteral("-");
    return QStringLiteral("%1 %2 %3  %4  [%5]")
        .arg(record.wallTime.toString(QStringLiteral("HH:mm:ss.zzz")), sent ? QStringLiteral("->") : QStringLiteral("<-"),
             hex, FrameMeaning(record), record.statusText);
}

} // namespace zelt::link
