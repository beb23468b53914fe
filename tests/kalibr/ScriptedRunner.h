#pragma once
// Plays the engineer while a calibration window is up: shows it, runs the script, closes it.

#include "AppContext.h"
#include "Prog_kalibr.h"

#include <functional>

namespace zelt::test {

class ScriptedRunner final : public dialogs::IDialogRunner {
public:
    std::function<void(dialogs::TFormKalibr &)> user;
    int execs = 0;

    int exec(QDialog &dialog) override
    {
        ++execs;
        dialog.show();
        if (user)
            user(static_cast<dialogs::TFormKalibr &>(dialog));
        if (dialog.isVisible())
            dialog.done(dialogs::kResultCancel);
        return dialogs::kResultCancel;
    }
};

} // namespace zelt::test
