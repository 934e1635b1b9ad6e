#pragma once

#include "tev/window.hpp"
#include "tree/draw_target.hpp"
#include "tree/window_access.hpp"

namespace tev {

// Binds a window's drawing, and so its presentation space, to the frame and the clip of one
// paint pass for as long as the scope lives: every drawing call of the window's Paint lands on
// `frame`, confined to `clip`. The binding ends with the scope, also when Paint raises.
class PaintScope {
  public:
    PaintScope(Window& window, Surface& frame, Region clip)
        : window_(window),
          alive_(window.watch()),
          target_{&frame, WindowAccess::deviceLeft(window), WindowAccess::deviceBottomRow(window),
                  std::move(clip)} {
        WindowAccess::bindPaintTarget(window_, &target_);
    }
    ~PaintScope() {
        // A Paint may have destroyed its own window; then there is nothing to unbind.
        if (alive_.alive()) {
            WindowAccess::bindPaintTarget(window_, nullptr);
        }
    }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

  private:
    Window& window_;
    WindowWatch alive_;
    DrawTarget target_;
};

}  // namespace tev
