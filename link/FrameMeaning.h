#pragma once
// What a frame means in the program's words: "чтение блока модуля 3", "значения входов
// 1..24", "режим калибровки вкл.: модуль 2, вход 3", and the outcome texts of a frame
// ("тайм-аут", "ошибка CRC", "исключение 03", ...). Used by the traffic monitor, the CLI's
// trace and the logs, so they all say the same.

#include "FrameRecord.h"

#include <QByteArray>
#include <QString>

namespace zelt::link {

// Meaning of a request frame (address, function, payload, CRC). A frame too short for its
// function's payload is named as such; nothing past its end is read.
QString RequestMeaning(const QByteArray &request);

// Meaning of a record: that of its request, for a sent frame and a reply alike.
QString FrameMeaning(const FrameRecord &record);

// Short outcome text of a status as a frame shows it: "отправлен"/"ответ" for 0 by
// direction, "нет ответа", "неполный ответ", "ошибка CRC", "чужой заголовок",
// "исключение 03", "не отправлен: функция не разрешена", ...
QString OutcomeText(int status, FrameDirection direction);

// "01 11 C0 2C"
QString HexBytes(const QByteArray &bytes);

// One line of a trace: time, direction, hex, meaning, outcome.
QString TraceLine(const FrameRecord &record);

} // namespace zelt::link
