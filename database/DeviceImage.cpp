/*
 * Holds the byte image of one device and gives index-checked access to it: every getter returns 0
 * or an empty string for an index out of range, and every setter then does nothing. Block m is 230
 * bytes: byte 0 is the module number, byte 1 the device index, and six 30-byte input records start
 * at byte 2, whose first two bytes pack several small fields. The unit list is 96 bytes holding 16
 * six-byte Windows-1251 names. It is filled from a reply frame, from a list view or one name at a
 * time, and read back through the same encoding.
 */
#include "DeviceImage.h"

#include "ImageDetail.h"

#include <algorithm>
#include <cstring>

namespace zelt::db {

using namespace detail;

TDeviceImage::TDeviceImage()
{
    // Every module starts with BlokSaved 1; TipModul, the blocks and the unit list start zeroed by
    // their member initializers.
    BlokSaved.fill(1);
}

quint8 *TDeviceImage::record(int m, int j)
{
    // Input j of module m starts at byte 2 + 30·j, so input 5 spans bytes 152..181, just before
    // PozOffset 182. There is no index check here; every caller in this file checks with
    // validInput first.
    return Blok[m].data() + RecordsOffset + RecordSize * j;
}

const quint8 *TDeviceImage::record(int m, int j) const
{
    return Blok[m].data() + RecordsOffset + RecordSize * j;
}

qint32 TDeviceImage::GetTipModul(int m) const
{
    return validModule(m) ? TipModul[m] : 0;
}

void TDeviceImage::SetTipModul(qint32 value, int m)
{
    if (validModule(m))
        TipModul[m] = value;
}

quint8 TDeviceImage::GetBlokByte(int m, int i) const
{
    // Bytes 0..229 of the block can be read; any other i reads as 0.
    return validModule(m) && i >= 0 && i < BlokSize ? Blok[m][i] : 0;
}

quint8 TDeviceImage::GetBlokNMod(int m) const
{
    return GetBlokByte(m, 0);
}

quint8 TDeviceImage::GetBlokNUstr(int m) const
{
    return GetBlokByte(m, 1);
}

void TDeviceImage::SetBlokNUstr(int value, int m)
{
    // Only the low 8 bits are kept: a value of 300 stores 44.
    if (validModule(m))
        Blok[m][1] = quint8(value);
}

// ---- bit fields of record bytes 0 and 1: each setter leaves the other bits alone -------

int TDeviceImage::GetRazmKod(int m, int j) const
{
    return validInput(m, j) ? record(m, j)[0] >> 4 : 0;
}

void TDeviceImage::SetRazmKod(int value, int m, int j)
{
    if (validInput(m, j)) {
        quint8 &b = record(m, j)[0];
        // Example: with byte 0x35 and value 7, the byte becomes 0x75. The value is masked to 4
        // bits, so 0x17 also stores 7.
        b = quint8((b & 0x0F) | ((value & 0x0F) << 4));
    }
}

int TDeviceImage::GetTipVh(int m, int j) const
{
    return validInput(m, j) ? record(m, j)[0] & 0x0F : 0;
}

void TDeviceImage::SetTipVh(int value, int m, int j)
{
    if (validInput(m, j)) {
        quint8 &b = record(m, j)[0];
        b = quint8((b & 0xF0) | (value & 0x0F));
    }
}

int TDeviceImage::GetTipUst(int m, int j) const
{
    return validInput(m, j) ? record(m, j)[1] >> 6 : 0;
}

void TDeviceImage::SetTipUst(int value, int m, int j)
{
    if (validInput(m, j)) {
        quint8 &b = record(m, j)[1];
        // The value is masked to 2 bits, so 5 stores 1.
        b = quint8((b & 0x3F) | ((value & 0x03) << 6));
    }
}

int TDeviceImage::GetZona(int m, int j) const
{
    return validInput(m, j) ? (record(m, j)[1] >> 4) & 0x03 : 0;
}

// This setter takes the value last, unlike the other setters.
void TDeviceImage::SetZona(int m, int j, int value)
{
    if (validInput(m, j)) {
        quint8 &b = record(m, j)[1];
        b = quint8((b & 0xCF) | ((value & 0x03) << 4));
    }
}

int TDeviceImage::GetSignal(int m, int j) const
{
    return validInput(m, j) ? record(m, j)[1] & 0x07 : 0;
}

void TDeviceImage::SetSignal(int value, int m, int j)
{
    if (validInput(m, j)) {
        quint8 &b = record(m, j)[1];
        b = quint8((b & 0xF8) | (value & 0x07));
    }
}

int TDeviceImage::GetDiap(int m, int j) const
{
    // Bits 5-0 cover the Zona bits (5-4) and the Signal bits (2-0). SetDiap therefore overwrites
    // both, and GetZona and GetSignal both see the change.
    return validInput(m, j) ? record(m, j)[1] & 0x3F : 0;
}

void TDeviceImage::SetDiap(int value, int m, int j)
{
    if (validInput(m, j)) {
        quint8 &b = record(m, j)[1];
        b = quint8((b & 0xC0) | (value & 0x3F));
    }
}
void TDeviceImage::SetBlok(int m, const quint8 *src, qsizetype size)
{
    if (!validModule(m))
        return;
    Blok[m].fill(0);
    // A null source or a size of 0 leaves the block all zero. A 100-byte source leaves bytes
    // 100..229 zero.
    if (src && size > 0)
        std::memcpy(Blok[m].data(), src, size_t(std::min<qsizetype>(size, BlokSize)));
}
// ---- unit list ----------------------------------------------------------------------------

quint8 TDeviceImage::GetRazmByte(int i) const
{
    return i >= 0 && i < RazmListSize ? RazmList[i] : 0;
}

void TDeviceImage::SetRazmByte(int i, quint8 value)
{
    if (i >= 0 && i < RazmListSize)
        RazmList[i] = value;
}

QString TDeviceImage::GetRazmName(int i) const
{
    if (i < 0 || i >= RazmCount)
        return QString();
    quint8 name[RazmNameSize];
    for (int c = 0; c < RazmNameSize; ++c) {
        const quint8 b = RazmList[RazmNameSize * i + c];
        // Spaces become zero so that textUpToZero stops at the first space: "МПа" stored as three
        // bytes plus three spaces reads back as "МПа".
        name[c] = b == ' ' ? 0 : b;
    }
    return textUpToZero(name, RazmNameSize);
}

bool TDeviceImage::SetRazmName(int i, const QString &text, QString *error)
{
    if (i < 0 || i >= RazmCount)
        return false;
    QByteArray bytes;
    // The text is cut to 6 characters before encoding, so at most 6 bytes result. A refused
    // character returns false and leaves the entry unchanged.
    if (!encode1251(text.left(RazmNameSize), &bytes, error))
        return false;
    quint8 *entry = RazmList.data() + RazmNameSize * i;
    // The entry is padded with spaces: "%" is stored as '%' followed by five spaces.
    std::memset(entry, ' ', RazmNameSize);
    std::memcpy(entry, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), RazmNameSize)));
    return true;
}

void TDeviceImage::FillRazmCombo(IItemListView &box) const
{
    box.clear();
    for (int i = 0; i < RazmCount; ++i)
        box.addItem(GetRazmName(i));
}

bool TDeviceImage::SetRazmFromCombo(const IItemListView &box, int i, QString *error)
{
    return SetRazmName(i, box.itemText(i), error);
}

void TDeviceImage::SetRazmList(const quint8 *reply, qsizetype size)
{
    // RazmList byte i comes from frame byte 4 + i. A 50-byte frame fills entries 0..45 and leaves
    // 46..95 at 0.
    for (int i = 0; i < RazmListSize; ++i)
        RazmList[i] = frameByte(reply, size, 4 + i);
}

bool TDeviceImage::ShowRazmList(const IItemListView &razmDef, IItemListView &razmChange)
{
    if (RazmDefault == 1) {
        // Each of the 16 entries takes the first 6 characters of razmDef's item with the same
        // index.
        for (int i = 0; i < RazmCount; ++i)
            SetRazmFromCombo(razmDef, i);
        razmChange.setCurrentIndex(-1);
        return false;
    }
    FillRazmCombo(razmChange);
    razmChange.setCurrentIndex(0);
    return true;
}
QString TDeviceImage::GetZnachText(int k) const
{
    // k runs over 0..47 and r over 0..6. At most 8 bytes are decoded, so a field with no zero byte
    // yields all 8.
    return k >= 0 && k < InputCount ? textUpToZero(Znach[k].data(), ValueTextSize) : QString();
}

QString TDeviceImage::GetKalZnachText(int r) const
{
    return r >= 0 && r < KalRowCount ? textUpToZero(KalZnach[r].data(), ValueTextSize) : QString();
}

} // namespace zelt::db
