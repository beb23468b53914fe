/*
 * Decodes device replies into the image. Each reply is a frame whose byte 2 is the data byte
 * count. Every read goes through frameByte or a checked size, so the decoders never read past the
 * end of a frame. Type identification must come first, because block replies are taken only while
 * TipPribor holds the ZELT code.
 */
#include "Progzeltclass.h"

#include "ImageDetail.h"

namespace zelt::db {

using namespace detail;

// ---- replies ------------------------------------------------------------------------------

bool TProgZELTClass::DecodeReply(int func, const quint8 *reply, qsizetype size)
{
    if (!reply || size < 3)
        return false;
    const int count = reply[2];
    switch (func) {
    case 0x11:
        if (count == 8 && size >= 3 + 8) {
            for (int i = 0; i < ModuleCount; ++i)
                TipModul[i] = reply[3 + i];
            // This code is what later 0x44 replies are checked against.
            TipPribor = IdentifiedZelt;
            return true;
        }
        if (count == 3 && size >= 3 + 3) {
            // A foreign device code replaces TipPribor, so block replies are refused until a ZELT
            // identify comes again.
            TipPribor = reply[5];
            return true;
        }
        return false;
    case 0x44: {
        if (TipPribor != IdentifiedZelt || count != BlokSize || size < 3 + BlokSize)
            return false;
        // The block's own first byte carries its 1-based module number, and the block is stored
        // starting from that byte.
        const int n = reply[3];
        if (n < 1 || n > ModuleCount)
            return false;
        SetBlok(n - 1, reply + 3, BlokSize);
        return true;
    }
    case 0x47:
        for (int i = 0; i < ModuleCount; ++i) {
            for (int j = 0; j < InputsPerModule; ++j) {
                const int k = InputsPerModule * i + j;
                // Each module takes 54 bytes: six 8-byte value texts, then six state bytes at +48.
                // For example, k = 9 (module index 1, j = 3) reads its text at 81 and its state at
                // 108.
                const qsizetype at = 3 + 54 * i;
                for (int b = 0; b < ValueTextSize; ++b)
                    Znach[k][b] = frameByte(reply, size, at + 8 * j + b);
                Sost[k] = frameByte(reply, size, at + 48 + j);
            }
        }
        LiveValues = true;
        return true;
    default:
        return false;
    }
}

void TProgZELTClass::DecodeKalReply6(const quint8 *reply, qsizetype size)
{
    // The same layout as one module of a 0x47 reply, without a module offset.
    for (int j = 0; j < InputsPerModule; ++j) {
        for (int b = 0; b < ValueTextSize; ++b)
            KalZnach[j][b] = frameByte(reply, size, 3 + 8 * j + b);
        KalSost[j] = frameByte(reply, size, 3 + 48 + j);
    }
}

void TProgZELTClass::DecodeKalReply7(const quint8 *reply, qsizetype size)
{
    for (int b = 0; b < ValueTextSize - 1; ++b)
        KalZnach[6][b] = frameByte(reply, size, 3 + b);
    KalZnach[6][ValueTextSize - 1] = 0;
    // The state byte follows the full 8-byte slot, even though only 7 text bytes are kept.
    KalSost[6] = frameByte(reply, size, 3 + 8);
}

} // namespace zelt::db
