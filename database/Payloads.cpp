/*
 * Builds the request payloads from the device image and joins the two value replies into one
 * buffer. Block and unit-list writes copy the image byte by byte.
 */
#include "Payloads.h"

#include "Progzeltclass.h"

namespace zelt::db {

QByteArray BlockWritePayload(const TProgZELTClass &db, int m, int deviceByte)
{
    // Byte 1 is the only byte that does not come from the block.
    QByteArray out(BlokSize, '\0');
    out[0] = char(db.GetBlokNMod(m));
    out[1] = char(quint8(deviceByte));
    for (int i = 2; i < BlokSize; ++i)
        out[i] = char(db.GetBlokByte(m, i));
    return out;
}

QByteArray UnitListWritePayload(const TProgZELTClass &db)
{
    QByteArray out(1 + RazmListSize, '\0');
    out[0] = char(UnitListBlock);
    for (int i = 0; i < RazmListSize; ++i)
        out[1 + i] = char(db.GetRazmByte(i));
    return out;
}

QByteArray BlockReadPayload(int blockNumber)
{
    return QByteArray(1, char(quint8(blockNumber)));
}

QByteArray ValuesReadPayload(int firstChannel, int count)
{
    QByteArray out(2, '\0');
    out[0] = char(quint8(firstChannel));
    out[1] = char(quint8(count));
    return out;
}

QByteArray AssembleValueBuffer(const QByteArray &firstReply, const QByteArray &secondReply)
{
    constexpr qsizetype Half = 216; // 4 modules x 54 bytes
    // 3 + 216 + 216 = 435 bytes. The second reply's data therefore starts at offset 219, and a
    // short or empty reply leaves its part zero.
    QByteArray out(ValuesBufferSize, '\0');
    // Header and data of modules 1..4.
    const qsizetype n1 = qMin<qsizetype>(firstReply.size(), 3 + Half);
    for (qsizetype i = 0; i < n1; ++i)
        out[i] = firstReply.at(i);
    // Data of modules 5..8 (their reply's own header is not kept).
    for (qsizetype i = 0; i < Half && 3 + i < secondReply.size(); ++i)
        out[3 + Half + i] = secondReply.at(3 + i);
    return out;
}

} // namespace zelt::db
