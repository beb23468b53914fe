// Measuring ranges of the FENO temperature sensors and the range combo box helpers.

#include "NumberText.h"
#include "Progzeltclass.h"

namespace zelt::db {

namespace {

// The order matters: an input's Diap indexes its table, and the boxes list the ranges in
// table order (the 46-entry table is not sorted).
constexpr TRange ThermocoupleLEJ[] = {{-120, 30}, {-50, 100}, {-50, 150}, {-50, 200}, {0, 100},
                                      {0, 150},   {0, 200},   {0, 300},   {0, 400},   {0, 600},
                                      {0, 800},   {50, 200},  {150, 400}};
constexpr TRange ThermocoupleK[] = {{-50, 200}, {0, 200},   {0, 300},   {0, 400},   {0, 600},  {0, 800},
                                    {0, 900},   {0, 1100},  {200, 600}, {200, 800}, {400, 900}, {600, 1100}};
constexpr TRange ThermocoupleT[] = {{-120, 30}, {-50, 100}, {0, 100}, {0, 150}, {0, 200}, {0, 300}};
constexpr TRange ThermocoupleSR[] = {{0, 1300}, {500, 1300}};
constexpr TRange ThermocoupleA[] = {{100, 1800}, {1000, 1800}};
// The minima here are not grouped: -50 appears at entries 15 to 22 and again at 24 and 43.
constexpr TRange ResistancePt[] = {
    {-200, -150}, {-200, -100}, {-200, -70}, {-200, 0},   {-200, 40},  {-200, 50},  {-200, 70},
    {-200, 100},  {-200, 150},  {-150, 0},   {-120, 30},  {-100, 50},  {-100, 200}, {-90, 50},
    {-70, 180},   {-50, 0},     {-50, 50},   {-50, 100},  {-50, 150},  {-50, 200},  {-50, 250},
    {-50, 400},   {-50, 500},   {-30, 50},   {-50, 600},  {-30, 20},   {-25, 25},   {-20, 50},
    {-20, 30},    {0, 50},      {0, 100},    {0, 150},    {0, 200},    {0, 300},    {0, 400},
    {0, 500},     {0, 650},     {50, 200},   {100, 200},  {100, 300},  {200, 300},  {200, 500},
    {-200, 600},  {-50, 120},   {-10, 100},  {0, 120}};
constexpr TRange ResistanceNi[] = {{-50, 0}, {-50, 50}, {-50, 100}, {-50, 150}, {-50, 180}, {-25, 25},
                                   {0, 50},  {0, 100},  {0, 150},   {0, 180},   {50, 100}};

// These counts are fixed here so that a change to any table's length fails to compile rather than
// shifting stored Diap indexes.
static_assert(std::size(ThermocoupleLEJ) == 13 && std::size(ThermocoupleK) == 12 &&
              std::size(ThermocoupleT) == 6 && std::size(ThermocoupleSR) == 2 &&
              std::size(ThermocoupleA) == 2 && std::size(ResistancePt) == 46 &&
              std::size(ResistanceNi) == 11);

// The box text is read with the same comma rules as the entry fields, and the result is compared
// as a float with the table values.
float boxValue(const IItemListView &box, bool *ok)
{
    return float(parseNumber(box.text(), ok));
}

} // namespace

std::span<const TRange> TProgZELTClass::RangeTable(int sensorType)
{
    switch (sensorType) {
    case 0:
    case 1:
    case 3: return ThermocoupleLEJ;
    case 2: return ThermocoupleK;
    case 4: return ThermocoupleT;
    case 5:
    case 6: return ThermocoupleSR;
    case 7:
    case 8:
    case 9: return ThermocoupleA;
    case 10:
    case 11:
    case 12: return ResistancePt;
    case 13: return ResistanceNi;
    // An empty table makes FillMinSk return at once and FillMaxSk and FindDiap find nothing.
    default: return {};
    }
}

void TProgZELTClass::FillMinSk(IItemListView &minBox, std::span<const TRange> table, int d)
{
    if (table.empty())
        return;
    // When d is out of range, the first minimum stays selected.
    const bool haveD = d >= 0 && d < int(table.size());
    minBox.addItem(formatNumber(table[0].Min));
    minBox.setCurrentIndex(minBox.count() - 1);
    float previous = table[0].Min;
    for (size_t i = 1; i < table.size(); ++i) {
        const float min = table[i].Min;
        // Repeats that are next to each other are skipped quickly; repeats further apart are
        // caught by the scan of earlier entries.
        if (min == previous)
            continue;
        bool seen = false;
        // Example in ResistancePt: -50 at entry 24 follows -30, but the scan finds it at entry 15,
        // so it is not added twice.
        for (size_t e = 0; e < i && !seen; ++e)
            seen = table[e].Min == min;
        if (!seen) {
            minBox.addItem(formatNumber(min));
            // The selection follows the minimum of range d, however many entries share it.
            if (haveD && table[size_t(d)].Min == min)
                minBox.setCurrentIndex(minBox.count() - 1);
        }
        previous = min;
    }
}

void TProgZELTClass::FillMaxSk(const IItemListView &minBox, IItemListView &maxBox,
                               std::span<const TRange> table, int d)
{
    bool ok = false;
    const float min = boxValue(minBox, &ok);
    // A box text that is not a number adds nothing to the maximum box.
    if (!ok)
        return;
    const bool haveD = d >= 0 && d < int(table.size());
    for (const TRange &r : table) {
        if (r.Min != min)
            continue;
        maxBox.addItem(formatNumber(r.Max));
        // Only the maximum is compared here, so when the minimum box shows a different minimum
        // than range d's, an equal maximum in that group is still selected.
        if (haveD && table[size_t(d)].Max == r.Max)
            maxBox.setCurrentIndex(maxBox.count() - 1);
    }
}

void TProgZELTClass::FindDiap(const IItemListView &minBox, const IItemListView &maxBox,
                              std::span<const TRange> table, int &out)
{
    bool okMin = false;
    bool okMax = false;
    const float min = boxValue(minBox, &okMin);
    const float max = boxValue(maxBox, &okMax);
    if (!okMin || !okMax)
        return;
    // The loop does not stop at a match, so the last matching entry wins.
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].Min == min && table[i].Max == max)
            out = int(i);
}

} // namespace zelt::db
