/*
 * Reads back the blocks that were written and compares each with the payload that was sent.
 * ReadBack walks the SentBlock list in order, reading each block through readBlock, which asks
 * again while the device reports busy. The unit list is compared name by name. A module block is
 * compared by building two databases that differ only in that block and letting
 * compareConfigurations report the fields. Everything is collected in a ReadBackResult: the
 * modules found as sent, the unit-list flag, one line per difference, or the first failed read,
 * after which reading stops; text() and add() format and merge results.
 */
#include "WriteVerify.h"

#include "Comportclass.h"
#include "ConfigCompare.h"
#include "ConfigFields.h"
#include "Payloads.h"
#include "Progzeltclass.h"

#include <QCoreApplication>

#include <algorithm>

namespace zelt::configtools {

namespace {

constexpr std::uint8_t FuncReadBlock = 0x44;

// The written and the read value of one difference in the read-back's words.
QString differenceText(const Difference &d)
{
    // The module is shown only when positive, and the input only together with a module.
    QStringList where;
    if (d.module > 0)
        where << QCoreApplication::translate("configtools", "модуль %1").arg(d.module);
    if (d.module > 0 && d.input > 0)
        where << QCoreApplication::translate("configtools", "вход %1").arg(d.input);
    where << d.title;
    // A value that is blank after trimming is shown as a dash.
    const auto shown = [](const QString &v) { return v.trimmed().isEmpty() ? QStringLiteral("—") : v.trimmed(); };
    return where.join(QStringLiteral(", ")) + QStringLiteral(": ")
           + QCoreApplication::translate("configtools", "записано %1, в устройстве %2").arg(shown(d.a), shown(d.b));
}

// One 0x44 read; a device still busy with the write (exception 6) is asked again.
int readBlock(link::TComPortClass &port, int devIndex, int block, link::ReplyBuffer &reply)
{
    // With BusyRetryMs 5000 and BusyPauseMs 500 a busy device is asked at 0, 500, … 5000 ms of
    // waiting, 11 requests in all. The status of the last one is returned even if it is still
    // busy; any other status returns at once.
    int waited = 0;
    for (;;) {
        // Cleared before each try so no bytes of a busy answer remain.
        reply.fill(0);
        const int status = port.Exchange(devIndex, FuncReadBlock, db::bytesOf(db::BlockReadPayload(block)), reply);
        if (status != link::Status::DeviceBusy || waited >= WriteVerify::BusyRetryMs)
            return status;
        port.WaitMs(WriteVerify::BusyPauseMs);
        waited += WriteVerify::BusyPauseMs;
    }
}

// The slot is zero-filled first, so a short source leaves the tail at zero; a longer one is cut at
// BlokSize.
void copyBlock(db::TProgZELTClass &z, int m, const quint8 *bytes, qsizetype size)
{
    auto &blok = z.Blok[size_t(m)];
    std::fill(blok.begin(), blok.end(), quint8(0));
    std::copy_n(bytes, std::min<qsizetype>(size, db::BlokSize), blok.begin());
}

} // namespace

QString WriteVerify::modulesText(const QList<int> &modules)
{
    // Runs of three or more read as a range: "1-3, 5, 7".
    QStringList numbers;
    // Each pass finds the longest run of consecutive numbers starting at i. Example: 1,2,3,5,7
    // gives "1-3", "5", "7". A run of two, such as 4,5, stays "4, 5" because j - i is only 1.
    for (qsizetype i = 0; i < modules.size();) {
        qsizetype j = i;
        while (j + 1 < modules.size() && modules[j + 1] == modules[j] + 1)
            ++j;
        if (j - i >= 2) {
            numbers << QStringLiteral("%1-%2").arg(modules[i]).arg(modules[j]);
        } else {
            for (qsizetype k = i; k <= j; ++k)
                numbers << QString::number(modules[k]);
        }
        i = j + 1;
    }
    // Singular or plural is chosen by the number of entries, not of ranges. An empty list gives
    // the plural form with no numbers.
    return (modules.size() == 1 ? QCoreApplication::translate("configtools", "модуль %1") : QCoreApplication::translate("configtools", "модули %1")).arg(numbers.join(QStringLiteral(", ")));
}

QString ReadBackResult::text() const
{
    QStringList what;
    if (!modules.isEmpty())
        what << WriteVerify::modulesText(modules);
    if (unitList)
        what << QCoreApplication::translate("configtools", "список размерностей");
    // When ok, a single line names what was verified; otherwise the lines are the differences,
    // then the failed read, then what did verify.
    if (ok())
        return QCoreApplication::translate("configtools", "Записано и проверено: %1").arg(what.join(QStringLiteral(", ")));
    QStringList lines;
    if (!differences.isEmpty()) {
        lines << QCoreApplication::translate("configtools", "Запись не удалась: устройство хранит не то, что записано");
        lines << differences;
    }
    if (status != 0)
        lines << QCoreApplication::translate("configtools", "Запись не проверена: %1").arg(failure);
    if (!what.isEmpty())
        lines << QCoreApplication::translate("configtools", "Проверено: %1").arg(what.join(QStringLiteral(", ")));
    return lines.join(u'\n');
}

void ReadBackResult::add(const ReadBackResult &other)
{
    // The first failure is kept; a later one does not overwrite it.
    if (status == 0 && other.status != 0) {
        status = other.status;
        failure = other.failure;
    }
    // Lists are appended as they are, so a module verified in both results appears twice.
    modules << other.modules;
    unitList = unitList || other.unitList;
    differences << other.differences;
}

ReadBackResult WriteVerify::ReadBack(link::TComPortClass &port, int devIndex, const QList<SentBlock> &blocks,
                                     const db::TProgZELTClass &unitsOf)
{
    ReadBackResult result;
    for (const SentBlock &sent : blocks) {
        const int block = sent.block();
        link::ReplyBuffer reply{};
        // A failed read ends the walk: later blocks stay unread, and what was verified before is
        // kept.
        const int status = readBlock(port, devIndex, block, reply);
        if (status != link::Status::Ok) {
            result.status = status;
            result.failure = port.StatusMessage(devIndex, status).text;
            return result;
        }
        if (block == db::UnitListBlock) {
            db::TProgZELTClass written;
            db::TProgZELTClass held;
            // Byte 0 of the payload is the block number, so the unit-list bytes start at index 1,
            // bounded both by RazmListSize and by the payload's length.
            for (int i = 0; i < db::RazmListSize && i + 1 < sent.payload.size(); ++i)
                written.RazmList[size_t(i)] = static_cast<quint8>(sent.payload.at(i + 1));
            held.SetRazmList(reply.data(), qsizetype(reply.size()));
            bool same = true;
            for (int i = 0; i < db::RazmCount; ++i) {
                const QString a = written.GetRazmName(i);
                const QString b = held.GetRazmName(i);
                // Names are compared without surrounding spaces, so padding alone is no
                // difference.
                if (a.trimmed() == b.trimmed())
                    continue;
                same = false;
                result.differences << QCoreApplication::translate("configtools", "размерность %1: записано %2, в устройстве %3").arg(i).arg(a, b);
            }
            // True only if every name matched. Mismatches add lines and leave the flag false;
            // either way the module path below is skipped.
            result.unitList = same;
            continue;
        }
        const int m = block - 1;
        // Any other block number, including 0 from an empty payload, is skipped: it is neither
        // verified nor reported as different.
        if (m < 0 || m >= db::ModuleCount)
            continue;
        // Two images alike in everything but this block: the one sent, the one read.
        db::TProgZELTClass written;
        db::TProgZELTClass held;
        // Both images get the same types, unit list and device kind from unitsOf, so the only
        // thing that can differ is block m.
        for (db::TProgZELTClass *z : {&written, &held}) {
            z->TipPribor = db::IdentifiedZelt;
            z->TipModul = unitsOf.TipModul;
            z->RazmDefault = unitsOf.RazmDefault;
            z->RazmList = unitsOf.RazmList;
        }
        // The payload is copied whole, byte 0 included, because it is the block exactly as it went
        // out.
        copyBlock(written, m, reinterpret_cast<const quint8 *>(sent.payload.constData()), sent.payload.size());
        // The block's data start after address, function and byte count.
        const int count = std::min<int>(reply[2], db::BlokSize);
        copyBlock(held, m, reply.data() + 3, count);
        QStringList diffs;
        // Only the differences of this block's module are kept; any others are ignored.
        for (const Difference &d : compareConfigurations(written, held, CompareScope::BlocksOntoA))
            if (d.module == block)
                diffs << differenceText(d);
        // No differences: the module counts as verified.
        if (diffs.isEmpty())
            result.modules << block;
        else
            result.differences << diffs;
    }
    return result;
}

} // namespace zelt::configtools
