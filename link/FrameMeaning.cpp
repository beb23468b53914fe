/*
 * Turns request frames and status codes into short translated texts for frame records, traces and
 * logs. RequestMeaning reads the function byte and hands the payload bytes to one helper each for
 * blocks, values and coil commands. FrameMeaning picks which bytes to name: the frame itself for a
 * sent record, the stored request for a reply. OutcomeText names a status by direction, and
 * TraceLine joins time, arrow, hex bytes, meaning and the record's status text into one line.
 * Every byte is read through at(), so a short frame never reads past its end.
 */
#include "FrameMeaning.h"

#include <QCoreApplication>

namespace zelt::link {

namespace {

constexpr int kInputs = 48;
constexpr std::uint8_t kUnitList = 0x23;

// Gives the byte as 0..255, or -1 for an index outside the array.
int at(const QByteArray &b, int i)
{
    return i >= 0 && i < b.size() ? static_cast<std::uint8_t>(b.at(i)) : -1;
}

// Bytes of the payload: the frame minus address, function and CRC.
int payloadLength(const QByteArray &frame)
{
    // Frames shorter than four bytes count as having no payload; a 5-byte frame such as "01 44 03
    // xx xx" has a payload of 1.
    return frame.size() >= 4 ? static_cast<int>(frame.size()) - 4 : 0;
}

QString hex2(int v)
{
    // Two upper-case hex digits, zero-padded: 10 gives "0A".
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
}

// A block read or written: a module's parameter block or the unit list.
QString blockMeaning(bool write, int block)
{
    // The unit list is checked first; blocks 1..8 are named by module number, and any other block
    // is shown in hex, so 0x30 gives "блока 0x30".
    if (block == kUnitList)
        return write ? QCoreApplication::translate("link", "запись списка размерностей")
                     : QCoreApplication::translate("link", "чтение списка размерностей");
    if (block >= 1 && block <= 8)
        return (write ? QCoreApplication::translate("link", "запись блока модуля %1")
                      : QCoreApplication::translate("link", "чтение блока модуля %1"))
            .arg(block);
    return (write ? QCoreApplication::translate("link", "запись блока 0x%1")
                  : QCoreApplication::translate("link", "чтение блока 0x%1"))
        .arg(hex2(block));
}

QString valuesMeaning(int first, int count)
{
    // Channels 128..135 read one at a time are named by module: 128 is module 1 and 135 is module
    // 8.
    if (first >= 128 && first <= 135 && count == 1)
        return QCoreApplication::translate("link", "значение канала Тхс модуля %1").arg(first - 127);
    // A range must lie within the 48 inputs and is shown 1-based: first 0, count 24 gives "входов
    // 1..24". First 40 with count 10 ends past 48 and falls through to the raw text below.
    if (first >= 0 && count >= 1 && first + count <= kInputs)
        return count == 1 ? QCoreApplication::translate("link", "значение входа %1").arg(first + 1)
                          : QCoreApplication::translate("link", "значения входов %1..%2").arg(first + 1).arg(first + count);
    return QCoreApplication::translate("link", "значения: канал %1, число %2").arg(first).arg(count);
}

// Coil commands of calibration: address high byte = command, low byte = module x 16 + row.
QString coilMeaning(int high, int low, int value)
{
    // The low byte packs module and row: 0x23 gives module 2, input 3.
    const QString where = QCoreApplication::translate("link", "модуль %1, вход %2").arg(low / 16).arg(low % 16);
    switch (high) {
    case 0x10:
        // Only the value 0xFF means on; any other value reads as off.
        return (value == 0xFF ? QCoreApplication::translate("link", "режим калибровки вкл.: ") : QCoreApplication::translate("link", "режим калибровки выкл.: "))
               + where;
    case 0x11:
        return QCoreApplication::translate("link", "калибровка начала шкалы: ") + where;
    case 0x12:
        return QCoreApplication::translate("link", "калибровка конца шкалы: ") + where;
    default:
        // An unknown command shows the coil address as four hex digits, high byte first.
        return QCoreApplication::translate("link", "запись катушки %1%2").arg(hex2(high), hex2(low));
    }
}

} // namespace

QString RequestMeaning(const QByteArray &request)
{
    // -1 here means the frame has fewer than two bytes.
    const int func = at(request, 1);
    if (func < 0)
        return QCoreApplication::translate("link", "неполный кадр");
    const int n = payloadLength(request);
    const QString shortFrame = QCoreApplication::translate("link", "кадр функции 0x%1 без данных").arg(hex2(func));
    switch (func) {
    case 0x11:
        return QCoreApplication::translate("link", "идентификация");
    case 0x44:
        // n excludes the CRC, so byte 2 is read only when it belongs to the payload.
        return n >= 1 ? blockMeaning(false, at(request, 2)) : shortFrame;
    case 0x45:
        return n >= 1 ? blockMeaning(true, at(request, 2)) : shortFrame;
    case 0x47:
        return n >= 2 ? valuesMeaning(at(request, 2), at(request, 3)) : shortFrame;
    case 0x0E:
        return QCoreApplication::translate("link", "подтверждение");
    case 0x05:
        return n >= 3 ? coilMeaning(at(request, 2), at(request, 3), at(request, 4)) : shortFrame;
    case 0x46:
        return QCoreApplication::translate("link", "установка времени");
    default:
        return QCoreApplication::translate("link", "функция 0x%1").arg(hex2(func));
    }
}

QString FrameMeaning(const FrameRecord &record)
{
    // A reply is named after the request it answers, so both lines of a transaction say the same.
    return RequestMeaning(record.direction == FrameDirection::Sent ? record.bytes : record.request);
}

QString OutcomeText(int status, FrameDirection direction)
{
    const bool sent = direction == FrameDirection::Sent;
    switch (status) {
    // Statuses 0 and 1 read differently by direction: a sent frame with status 1 never went on the
    // line.
    case 0:
        return sent ? QCoreApplication::translate("link", "отправлен") : QCoreApplication::translate("link", "ответ");
    case 1:
        return sent ? QCoreApplication::translate("link", "не отправлен: функция не разрешена") : QCoreApplication::translate("link", "исключение 01");
    case 6:
        return QCoreApplication::translate("link", "исключение 06: идет запись базы данных");
    case 128:
        return QCoreApplication::translate("link", "чужой заголовок");
    case 129:
        return QCoreApplication::translate("link", "неполный ответ");
    case 130:
        return QCoreApplication::translate("link", "нет ответа");
    case 131:
        return QCoreApplication::translate("link", "ошибка CRC");
    case 256:
        return QCoreApplication::translate("link", "не отправлен: порт не открыт");
    case 257:
        return sent ? QCoreApplication::translate("link", "не отправлен: ошибка порта") : QCoreApplication::translate("link", "ошибка порта");
    default:
        // Any other status in 2..255 is a device exception shown in hex, e.g. 3 gives "исключение
        // 03"; anything else gives "статус N".
        if (status > 0 && status < 256)
            return QCoreApplication::translate("link", "исключение ") + hex2(status);
        return QCoreApplication::translate("link", "статус %1").arg(status);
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
    // A record with no bytes, such as a port error before anything arrived, shows "-" so the line
    // keeps its columns.
    if (hex.isEmpty())
        hex = QStringLiteral("-");
    // The status text is printed as stored, either a caller's own text or OutcomeText.
    return QStringLiteral("%1 %2 %3  %4  [%5]")
        .arg(record.wallTime.toString(QStringLiteral("HH:mm:ss.zzz")), sent ? QStringLiteral("->") : QStringLiteral("<-"),
             hex, FrameMeaning(record), record.statusText);
}

} // namespace zelt::link
