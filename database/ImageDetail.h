#pragma once
// Record offsets, index checks and fixed-field reading shared by the parts of the device image.

#include "Cp1251.h"
#include "DeviceImage.h"

namespace zelt::db::detail {

inline constexpr int MinSkOffset = 2;
inline constexpr int MaxSkOffset = 9;
inline constexpr int Ust1Offset = 16;
inline constexpr int Ust2Offset = 23;
inline constexpr int RecordsOffset = 2;
inline constexpr int PozOffset = 182;

inline bool validModule(int m) { return m >= 0 && m < ModuleCount; }
inline bool validInput(int m, int j) { return validModule(m) && j >= 0 && j < InputsPerModule; }

// Byte i of a frame, or 0 when the frame does not hold it.
inline quint8 frameByte(const quint8 *reply, qsizetype size, qsizetype i)
{
    return reply && i >= 0 && i < size ? reply[i] : 0;
}

// Text of a fixed field up to its first zero byte.
inline QString textUpToZero(const quint8 *bytes, int size)
{
    int n = 0;
    while (n < size && bytes[n] != 0)
        ++n;
    return decode1251(reinterpret_cast<const char *>(bytes), n);
}

} // namespace zelt::db::detail
