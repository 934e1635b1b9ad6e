#pragma once

#include "tree/draw_target.hpp"

namespace tev {

class Surface;
class Window;

// How a window's drawing reaches pixels, one of the platform's drawing modes: inside the paint
// pass on the frame, in the part its paint scope bound; outside it on the frame where the
// window shows, presented with the next present. A control that draws otherwise (the
// application window keeps its own pixels; a static control draws only while its presentation
// space is locked, and shows a face of its own) gives its window a canvas derived from this
// one. What the canvas answers depends on the window's paint binding, never on virtual
// members of the window.
class WindowCanvas {
  public:
    virtual ~WindowCanvas() = default;

    // The canvas of a window that gives none.
    static WindowCanvas& plain();

    // The window's own look (its face, its bitmap, its kept pixels), drawn by the paint pass
    // before its Paint; nothing by default.
    virtual void paintLook(Window& window, Surface& frame, const Region& clip);
    // The surface and clip that the window's presentation space draws on.
    virtual DrawTarget drawTarget(Window& window);
    // What a drawing call changed: outside the paint pass it is shown with the next present.
    virtual void noteDrawn(Window& window, const DeviceRect& touched);
};

}  // namespace tev
