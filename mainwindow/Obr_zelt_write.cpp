// Writing to the device: one module through the programming dialog, a whole configuration.

#include "Obr_zelt.h"

namespace zelt::ui {

void TForm1::Prog_ZELTClick(QObject *sender)
{
    Q_UNUSED(sender);
}

void TForm1::OutPortClick() {}

} // namespace zelt::ui
