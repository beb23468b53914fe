#pragma once
// A small configuration for the comparison and export tests: KORA in slot 1, LUMA in slot 2,
// FENO in slot 3 (input 1 on a thermocouple range, the others on 100M), the default names as
// the device's own unit list.

#include "DisplayTexts.h"
#include "Progzeltclass.h"
#include "SampleBlock.h"

namespace zelt::test {

inline void fillSampleConfig(db::TProgZELTClass &c, int modules = 3)
{
    static const int types[8] = {1, 2, 3, 4, 1, 2, 3, 4};
    c.TipPribor = db::IdentifiedZelt;
    c.RazmDefault = 0;
    for (int i = 0; i < db::RazmCount; ++i)
        c.SetRazmName(i, db::defaultUnitNames().at(i));
    for (int m = 0; m < modules; ++m) {
        c.SetTipModul(types[m], m);
        c.SetBlok(m, sampleBlock(m + 1, 0, 2, QStringLiteral("T%1-%2")));
        if (types[m] != 3)
            continue;
        for (int j = 0; j < db::InputsPerModule; ++j)
            c.SetTipVh(14, m, j); // 100M: no range table, scale within -200..200
        c.SetTipVh(2, m, 0);      // XA(K), range 0: -50..200
        c.SetDiap(0, m, 0);
        c.SetMinSkText(QStringLiteral("-50"), m, 0);
        c.SetMaxSkText(QStringLiteral("200"), m, 0);
    }
}

} // namespace zelt::test
