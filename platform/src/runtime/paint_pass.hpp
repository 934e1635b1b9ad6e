#pragma once

#include <cstddef>
#include <vector>

#include "tev/region.hpp"

namespace tev {

class Backend;
class Surface;
class Window;

// Damage and painting. Damaging an area only records it; one pass then walks the tree,
// parents before children and siblings bottom first, and lets each window paint the damaged
// part of itself that shows, through a PaintScope; then the changed pixels are presented.
class PaintPass {
  public:
    PaintPass(Window& root, Surface& frame, Backend& backend);

    // Device pixels to repaint; the part outside the frame is dropped.
    void damage(const Region& area);
    // Device pixels drawn outside the pass, shown with the next present without repainting.
    void notePresented(const DeviceRect& area);
    const Region& pendingDamage() const { return damage_; }
    // Whether a pass is painting now.
    bool repainting() const { return repainting_; }

    // Repaints the damaged areas and presents them with what was drawn outside the pass;
    // answers the number of pixels repainted.
    long long repaint();
    // Repaints until no damage is left, within reason: a Paint may damage more (one that
    // moves or invalidates something).
    void repaintUntilWhole();

  private:
    void paintTree(Window& window, const Region& area, std::size_t depth);

    Window& root_;
    Surface& frame_;
    Backend& backend_;
    Region damage_;
    Region presented_;
    bool repainting_ = false;
    // The children of the window being painted at each depth of the tree, copied because a
    // Paint may change them; the lists keep their room from pass to pass.
    std::vector<std::vector<Window*>> childLists_;
};

}  // namespace tev
