// Configuration files: create a blank one, open one into the database, save the database.

#include "Obr_zelt.h"

namespace zelt::ui {

void TForm1::CreatFileClick() {}

void TForm1::OpenFileClick() {}

void TForm1::SaveFileClick() {}

} // namespace zelt::ui
