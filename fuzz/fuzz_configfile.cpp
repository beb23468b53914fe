// Fuzz target: a configuration file (".zelt") as the loader takes it, then shown as the
// main window and `zelt-cli show` show it, and saved again.
//
// Whatever the bytes, a load either applies the whole file or nothing; a file that loaded
// saves to bytes that load to the same configuration.

#include "ConfigFile.h"
#include "FuzzViews.h"
#include "DisplayTexts.h"
#include "ItemList.h"
#include "Progzeltclass.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace zelt;

void showAll(db::TProgZELTClass &d)
{
    db::ItemList defaults(db::defaultUnitNames());
    db::ItemList change;
    d.ShowRazmList(defaults, change);
    for (int m = 0; m < db::ModuleCount; ++m) {
        d.ShowBlokLabels(m, &defaults, &change);
        for (int j = 0; j < db::InputsPerModule; ++j) {
            (void)d.GetMinSkText(m, j);
            (void)d.GetMaxSkText(m, j);
            (void)d.GetUst1Text(m, j);
            (void)d.GetUst2Text(m, j);
            (void)db::TProgZELTClass::RangeTable(d.GetTipVh(m, j));
        }
    }
    d.ShowModules();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The loader reads no more than the layout; a little more shows that the rest is ignored.
    if (size > std::size_t(db::ConfigFileSize) + 64)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // The main window's load: all or nothing.
    db::TProgZELTClass d;
    fuzz::Views views;
    views.attach(d);
    d.SetTipModul(4, 0);
    const auto blokBefore = d.Blok;
    const auto typesBefore = d.TipModul;
    QString error;
    const bool loaded = db::ConfigFile::Decode(d, bytes, nullptr, &error) == db::ConfigStatus::Ok;
    if (!loaded && (d.Blok != blokBefore || d.TipModul != typesBefore || error.isEmpty()))
        std::abort(); // a refused file changed the database, or said nothing

    // The damaged-file view: every block that is there, errors named. It is shown for a
    // refused file; a file that loaded is shown below, with the same blocks.
    {
        db::TProgZELTClass damaged;
        fuzz::Views damagedViews;
        damagedViews.attach(damaged);
        db::ConfigLoadReport report;
        db::ConfigFile::DecodeEveryBlock(damaged, bytes, &report);
        if (!loaded)
            showAll(damaged);
    }
    if (!loaded)
        return 0;
    showAll(d);
    // Saved and loaded again, it is the same configuration (byte 1 of a block is the
    // device saved from, here 0).
    const QByteArray saved = db::ConfigFile::Encode(d, 0);
    db::TProgZELTClass again;
    if (db::ConfigFile::Decode(again, saved) != db::ConfigStatus::Ok || again.TipModul != d.TipModul
        || again.RazmList != d.RazmList || again.BlokRead != d.BlokRead || again.RazmDefault != d.RazmDefault)
        std::abort();
    for (int m = 0; m < db::ModuleCount; ++m) {
        auto expected = d.Blok[m];
        if (expected[0] != 0)
            expected[1] = 0;
        if (again.Blok[m] != expected)
            std::abort();
    }
    return 0;
}
