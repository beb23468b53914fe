#pragma once
// The program's version, shared by the GUI, the command line and the "about" box.

namespace zelt {

// "0.1", or "0.1 (v0.1-3-gabc1234-dirty)" when built from a git checkout.
const char *versionText();

} // namespace zelt
