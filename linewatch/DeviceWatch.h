#pragma once
// What the watcher knows of one device of the line: its kind and modules, link state, last
// answer, last values and states (with tags, units and setpoints once its blocks are read).

#include "PolledValues.h"
#include "Progzeltclass.h"
#include "StateRules.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace zelt::linewatch {

enum class LinkState { Unknown, Answering, Silent };

struct DeviceWatch {
    int number = 0;                            // 1..31
    LinkState link = LinkState::Unknown;
    QDateTime lastAnswer;
    QDateTime silentSince;
    int silentCycles = 0;                      // cycles in a row without an answer
    qint64 nextProbeMs = 0;                    // a long-silent device is asked again from then
    bool identified = false;                   // identified since it (last) came back
    bool blocksDue = true;                     // unit list and module blocks to be read
    bool valuesKnown = false;                  // states below come from a read
    bool infoDue = true;                       // tags and units to hand to the history
    std::array<quint8, db::InputCount> states{};
    std::vector<values::PolledValue> rows;     // last values of the present modules
    std::shared_ptr<db::TProgZELTClass> image; // decoded replies

    DeviceWatch();
    int kind() const { return image->TipPribor; }
    bool isZelt() const { return image->TipPribor == db::IdentifiedZelt; }
    int moduleType(int slot) const { return image->GetTipModul(slot); } // slot 0..7
    bool hasHalf(int half) const;                                        // 0: slots 1..4, 1: 5..8
    // Takes an identify reply: blocks (and values) due again when the modules changed or
    // the device was not identified since it came back.
    void takeIdentify(const std::uint8_t *reply, qsizetype size);
    // Takes the reply to a read of block (the unit list, or a module block 1..8).
    void takeBlock(int block, const std::uint8_t *reply, qsizetype size);

    // "ZELT-3", "не ZELT (код N)", "" before identify.
    QString kindText() const;
    // "отвечает", "нет ответа с 10:42:13", "" before the first attempt.
    QString linkText() const;
    // Worst state of the module's inputs (Empty for an empty slot or no values yet).
    Cell moduleCell(int slot) const;
    // The inputs out of norm as the panels show them: "PT-101: H(L-H), 89,3 КПа".
    QStringList outOfNorm() const;
};

} // namespace zelt::linewatch
