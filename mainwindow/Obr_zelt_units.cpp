// The device's unit list: rename one entry, put the default list in, choose an entry.

#include "Obr_zelt.h"

namespace zelt::ui {

void TForm1::ButRazmClick() {}

void TForm1::ButDefaultClick() {}

void TForm1::CBoxRazmChangeClick() {}

} // namespace zelt::ui
