#pragma once
// The device read of the main window without the window (identify, live values, unit list,
// every present module's block), shared by `read` and `save-config`.

#include "LinkSession.h"
#include "Progzeltclass.h"

#include <QString>

#include <array>

namespace zelt::cli {

// What one read brought: the device image, which blocks hold their slot's module, and why a
// block is missing or does not parse.
struct DeviceImage {
    db::TProgZELTClass zelt;
    std::array<bool, db::ModuleCount> loaded{};
    std::array<QString, db::ModuleCount> errors;
    // The read went through every present module (the image can be shown); false when it
    // ended early at a failed request or a device of another kind.
    bool complete = false;
};

// Reads device number `device` (1..31). The program's messages go out through the session's
// message seam. Returns kExitOk only when everything was read and every block parses.
int ReadDevice(LinkSession &session, int device, DeviceImage &image);

} // namespace zelt::cli
