#pragma once
// Fixed texts of the module panels and the default unit list.

#include <QString>
#include <QStringList>

namespace zelt::db {

// Text after "Тип <n> " for module types 1..4; empty for any other type.
QString moduleTypeString(int type);

// Unit of the input signal of a type 1 (KORA) or type 4 (PIRA) input by its Signal code;
// empty for codes outside 0..4.
QString signalUnitA(int signal);
QString signalUnitB(int signal);

// State text of state code 1..6; empty for 0 and 7 (their rules live with the display).
QString stateText(int code);

// First line of the warning about a device whose identify answer names no device of this
// family: "устройство N - не определен тип прибора" for TipPribor -1, else "устройство N - не ZELT".
QString notZeltText(int devIndex, int tipPribor);

// The 16 names of the default unit list (the items of CBoxRazmDef).
const QStringList &defaultUnitNames();

// The four FENO/KORA/... source lists of the programming dialog, in the program's language.
QStringList fenoSensorNames();   // 16 sensor types
QStringList scaleTypeNames();    // "линейная", "корневая"
QStringList koraSignalNames();   // 5 input signal ranges of KORA
QStringList piraSignalNames();   // 5 input signal ranges of PIRA
const QStringList &setpointTypeNames(); // "LH", "LL", "HH"

} // namespace zelt::db
