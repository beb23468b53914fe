// Giving the selected device a new number.

#include "Obr_zelt.h"

namespace zelt::ui {

void TForm1::CBoxUstrZClick() {}

} // namespace zelt::ui
