/*
 * Keeps one watched device's picture in a shared db image and derives the texts and cells shown
 * for it. takeIdentify decodes an identify reply and flags the blocks for reading again on the
 * first identification or when the module layout changes. takeBlock stores either the unit list or
 * one module's block. kindText, linkText, moduleCell and outOfNorm then read the image, link state
 * and states array.
 */
#include "DeviceWatch.h"

#include "Payloads.h"

#include <QCoreApplication>

namespace zelt::linewatch {

DeviceWatch::DeviceWatch() : image(std::make_shared<db::TProgZELTClass>()) {}

bool DeviceWatch::hasHalf(int half) const
{
    // Half 0 covers slots 0 to 3, half 1 covers slots 4 to 7.
    for (int m = half * 4; m < half * 4 + 4; ++m)
        if (moduleType(m) != 0)
            return true;
    return false;
}

void DeviceWatch::takeIdentify(const std::uint8_t *reply, qsizetype size)
{
    const auto before = image->TipModul;
    image->TipPribor = -1;
    image->DecodeReply(0x11, reply, size);
    // The first identification or a changed module layout forces every block to be read again.
    // Only a changed layout marks the values unknown.
    if (image->TipModul != before || !identified) {
        blocksDue = true;
        image->BlokRead.fill(0);
    }
    identified = true;
    if (image->TipModul != before)
        valuesKnown = false;
}

void DeviceWatch::takeBlock(int block, const std::uint8_t *reply, qsizetype size)
{
    // The unit list is stored apart and never counts as a read module block.
    if (block == db::UnitListBlock) {
        image->SetRazmList(reply, size);
        image->RazmDefault = 0;
        return;
    }
    image->DecodeReply(0x44, reply, size);
    // Block numbers are one-based: block 1 fills slot 0.
    const int m = block - 1;
    if (image->ParseBlok(m))
        image->BlokRead[size_t(m)] = 1;
}

QString DeviceWatch::kindText() const
{
    // Nothing is shown before identification while the kind is still -1.
    if (!identified && kind() == -1)
        return QString();
    if (isZelt())
        return QStringLiteral("ZELT-3");
    if (kind() == -1)
        return QCoreApplication::translate("linewatch", "не определен тип прибора");
    return QCoreApplication::translate("linewatch", "не ZELT (код %1)").arg(kind());
}

QString DeviceWatch::linkText() const
{
    switch (link) {
    case LinkState::Answering: return QCoreApplication::translate("linewatch", "отвечает");
    case LinkState::Silent:
        return QCoreApplication::translate("linewatch", "нет ответа с %1").arg(silentSince.toString(QStringLiteral("HH:mm:ss")));
    case LinkState::Unknown: break;
    }
    return QString();
}

Cell DeviceWatch::moduleCell(int slot) const
{
    // An empty cell for an out-of-range or empty slot, or before values are known; otherwise the
    // worst state over the slot's inputs.
    if (slot < 0 || slot >= db::ModuleCount || moduleType(slot) == 0 || !valuesKnown)
        return Cell::Empty;
    Cell worst = Cell::Normal;
    for (int j = 0; j < db::InputsPerModule; ++j)
        worst = Worse(worst, CellOf(states[size_t(slot * db::InputsPerModule + j)]));
    return worst;
}

QStringList DeviceWatch::outOfNorm() const
{
    QStringList out;
    if (!valuesKnown)
        return out;
    for (const values::PolledValue &v : rows) {
        // Module and input are one-based: module 1, input 1 is index 0; rows outside the array are
        // skipped.
        const int k = (v.module - 1) * db::InputsPerModule + (v.input - 1);
        if (k < 0 || k >= db::InputCount || !OutOfNorm(states[size_t(k)]))
            continue;
        // Without a tag the row is named module.input, giving for example "3.2: state, value
        // unit".
        const QString name = v.tag.isEmpty() ? QStringLiteral("%1.%2").arg(v.module).arg(v.input) : v.tag;
        QString text = name + QStringLiteral(": ") + v.state;
        if (!v.value.isEmpty())
            text += QStringLiteral(", ") + v.value + (v.unit.isEmpty() ? QString() : u' ' + v.unit);
        out << text;
    }
    return out;
}

} // namespace zelt::linewatch
