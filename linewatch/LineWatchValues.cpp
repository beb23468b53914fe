// The values of a read: state changes become journal rows, values become history samples;
// for the watcher's own polling and for the reads of the main window alike.

#include "LineWatcher.h"

#include "Payloads.h"

#include <QCoreApplication>

#include <cmath>

namespace zelt::linewatch {

namespace {

// The device data of an image, without the references to any window's labels.
void copyData(db::TProgZELTClass &to, const db::TProgZELTClass &from)
{
    to.TipPribor = from.TipPribor;
    to.TipModul = from.TipModul;
    to.Blok = from.Blok;
    to.RazmList = from.RazmList;
    to.RazmDefault = from.RazmDefault;
    to.Znach = from.Znach;
    to.Sost = from.Sost;
    to.MinSkF = from.MinSkF;
    to.MaxSkF = from.MaxSkF;
    to.Ust1F = from.Ust1F;
    to.Ust2F = from.Ust2F;
    to.BlokRead = from.BlokRead;
}

} // namespace

void LineWatcher::valuesIn(DeviceWatch &d, const QDateTime &t)
{
    db::TProgZELTClass &image = *d.image;
    image.DecodeReply(0x47, db::AssembleValueBuffer(firstHalf_, secondHalf_));
    journalStates(d, image, t);
}

void LineWatcher::journalStates(DeviceWatch &d, const db::TProgZELTClass &image, const QDateTime &t)
{
    std::vector<values::PolledValue> rows = values::PolledRows(image, d.number, t);
    const qint64 ms = t.toMSecsSinceEpoch();
    for (const values::PolledValue &v : rows) {
        const int k = (v.module - 1) * db::InputsPerModule + (v.input - 1);
        const int before = d.states[size_t(k)];
        const int now = image.Sost[size_t(k)];
        const bool block = image.GetBlokNMod(v.module - 1) == v.module;
        const double span = block ? double(image.MaxSkF[size_t(k)]) - double(image.MinSkF[size_t(k)]) : 0.0;
        harvest_.samples.push_back(history::Sample{v.key(), ms, v.number, now, span > 0 ? span : 0.0});
        if (block && d.infoDue)
            harvest_.inputs.push_back(history::InputInfo{v.key(), v.device, v.module, v.input, v.tag, v.unit,
                                                         double(image.MinSkF[size_t(k)]), double(image.MaxSkF[size_t(k)])});
        const QString oldText = values::StateText(before);
        // The first read after start: only what is out of norm is worth a row.
        const bool changed = d.valuesKnown ? oldText != v.state : OutOfNorm(now);
        if (!changed)
            continue;
        history::JournalEvent e;
        e.timeRead = t;
        e.timeRecorded = t;
        e.line = links_.LineName();
        e.device = d.number;
        e.module = v.module;
        e.input = v.input;
        e.tag = v.tag;
        e.kind = history::EventKind::State;
        // Entering a state: that state's weight; back to norm: information.
        e.severity = OutOfNorm(now) ? SeverityOf(now) : history::Severity::Information;
        const int concerned = SetpointOf(now) != 0 ? now : before;
        e.condition = ConditionText(concerned);
        if (block && SetpointOf(concerned) != 0)
            e.setpoint = SetpointOf(concerned) == 1 ? double(image.Ust1F[size_t(k)]) : double(image.Ust2F[size_t(k)]);
        e.oldState = d.valuesKnown ? oldText : QString();
        e.newState = v.state;
        e.value = v.number;
        e.valueText = v.value;
        e.unit = v.unit;
        harvest_.events.push_back(std::move(e));
    }
    for (int k = 0; k < db::InputCount; ++k)
        d.states[size_t(k)] = image.Sost[size_t(k)];
    d.infoDue = d.infoDue && rows.empty();
    d.rows = std::move(rows);
    d.valuesKnown = true;
}

void LineWatcher::TakeRead(int number, const db::TProgZELTClass &image, const QDateTime &t)
{
    if (number < 1 || number > 31)
        return;
    DeviceWatch &d = watch(number);
    links_.PortWorks(t, harvest_.events);
    links_.Answered(d, t, harvest_.events);
    if (d.image->TipModul != image.TipModul)
        d.valuesKnown = false;
    copyData(*d.image, image);
    d.infoDue = true;
    d.identified = true;
    d.blocksDue = false;
    journalStates(d, *d.image, t);
    emit DeviceChanged(number);
    // Between two cycles of the overview the main window's read is a harvest of its own.
    if (!running_)
        emitHarvest();
}

void LineWatcher::TakeFailure(int number, int status, const QDateTime &t)
{
    if (number < 1 || number > 31)
        return;
    DeviceWatch &d = watch(number);
    if (LinkJournal::IsPortFailure(status))
        portFailed(t, status);
    else if (LinkJournal::IsSilence(status))
        links_.Silent(d, t, harvest_.events);
    else
        return;
    emit DeviceChanged(number);
    if (!running_)
        emitHarvest();
}

} // namespace zelt::linewatch
