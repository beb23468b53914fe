// "Порт → Поиск устройств": the scan window; the number chosen there is selected and read.

#include "Obr_zelt.h"
#include "ScanWindow.h"

#include <QComboBox>
#include <QTableWidget>

namespace zelt::ui {

void TForm1::ScanClick()
{
    const CommandScope scope(*this);
    StopTimer(); // no polling read between the scan's requests
    scan::ScanWindow window(Ctx, this);
    window.onSettingsApplied = [this](const scan::LineFormat &f) {
        FormPort->SetSelections(QString::number(f.baud), f.parityLetter(), QString::number(f.stopBits));
    };
    const int result = Ctx.runner->exec(window);
    // What the scan found is the line the overview watches on this port.
    QList<int> found;
    for (int r = 0; r < window.Found->rowCount(); ++r)
        if (const QTableWidgetItem *it = window.Found->item(r, 0))
            found << it->data(Qt::UserRole).toInt();
    if (!found.isEmpty())
        SetLineDevices(found);
    if (result != dialogs::kResultOk || window.ChosenNumber() == 0)
        return;
    const int index = window.ChosenNumber() - 1;
    SelectDevice(index);
    CBoxUstrClick(); // as if chosen in "Устр. №": the panels of the old device go
    InPortClick();
}

} // namespace zelt::ui
