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
    // One drawing call that reaches no further than `reach` (device pixels) is about to land on
    // `target`: a canvas that keeps its window's pixels in two places may send it to the other
    // one. Nothing changes by default.
    virtual void aim(Window& window, DrawTarget& target, const DeviceRect& reach);
    // What a drawing call on `target` changed: outside the paint pass it is shown with the
    // next present.
    virtual void noteDrawn(Window& window, const DrawTarget& target, const DeviceRect& touched);
    // The frame's pixels in `area` are going to be repainted (the paint pass was told to):
    // a canvas that left its window's current pixels only in the frame takes them back first.
    virtual void beforeRepaint(Window& window, const Surface& frame, const Region& area);
};

}  // namespace tev
