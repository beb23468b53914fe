#pragma once
// A widget-free colour value: the database decides colours, the GUI turns them into QColor.

#include <QtGlobal>

namespace zelt::db {

// Plain RGB colour of a label's background or font.
struct Rgb {
    quint8 r = 0;
    quint8 g = 0;
    quint8 b = 0;

    constexpr bool operator==(const Rgb &) const = default;
};

// Colours of the module panels and the input checks.
inline constexpr Rgb ColourGreen{0, 255, 0};
inline constexpr Rgb ColourRed{255, 0, 0};
inline constexpr Rgb ColourYellow{255, 255, 0};
inline constexpr Rgb ColourPurple{128, 0, 128};
inline constexpr Rgb ColourBlack{0, 0, 0};
inline constexpr Rgb ColourWhite{255, 255, 255};
// The classic tooltip background; the GUI replaces it with the system's own at start-up.
inline constexpr Rgb ColourInfoBackgroundDefault{255, 255, 225};

} // namespace zelt::db
