#pragma once
// What the display rules need of a module panel: show and hide it.

namespace zelt::db {

// One of the eight module panels of the main window; the GUI implements it over QFrame.
class IPanelView {
public:
    virtual ~IPanelView() = default;
    virtual bool isShown() const = 0;
    virtual void setShown(bool shown) = 0;
};

} // namespace zelt::db
