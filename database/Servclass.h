#pragma once
// TServClass: the main window's small state object (selected and target device, file
// mode) and the entry checks shared by the dialogs.

#include "EditView.h"
#include "HintView.h"

#include <QString>
#include <QtGlobal>

namespace zelt::link {
class IMessenger;
}

namespace zelt::db {

// Selected device, target device and file mode, plus the checks of numeric entries.
class TServClass {
public:
    // The messenger shows the error box and sounds the beep; it may be set later.
    explicit TServClass(link::IMessenger *messenger = nullptr);

    qint32 NUstr = 0;     // selected device index (device number - 1)
    qint32 NUstrZ = 0;    // target device index of a number change
    qint32 RegimFile = 0; // 1 while a configuration file is shown
    link::IMessenger *Messenger = nullptr;

    // Check results.
    static constexpr int KeyThrough = 0;
    static constexpr int KeyRefused = 1;
    static constexpr int KeyEnter = 13;

    // Beeps and shows the message (default " Ошибка ввода ") in the hint label, placed
    // 5 pixels right of the control's left edge and 5 pixels above its bottom edge.
    void ShowErrorHint(IEditView *control, IHintView *hint, const QString &message = QString());
    // Colours the control red, beeps, shows the error box (default " Ошибка ввода ",
    // caption "Ошибка"), and colours the control white once the box is closed.
    void ShowErrorBox(IEditView *control, const QString &message = QString());
    // Key filter of numeric fields; key is a virtual-key code (see KeyCodes.h). Refuses no
    // editing or typing key: 0 = through, 13 = Enter on a non-empty field, 1 = Enter on an
    // empty one (error box shown).
    int CheckKey(IEditView *control, int key, bool shift);
    // Checks the control's text by kind: 0 scale minimum, 1 scale maximum, 2 setpoint
    // (number within -32767..32767), 5 dead zone (whole number 0..3), other kinds only the
    // form. "." counts as the decimal comma. 0 = accepted, 1 = refused (error box shown).
    int CheckNumber(IEditView *control, int kind);

    // The default error text.
    static QString DefaultErrorText();
};

} // namespace zelt::db
