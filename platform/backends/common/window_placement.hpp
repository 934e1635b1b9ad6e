#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tev/region.hpp"

namespace tev {

// A rectangle of the screen, in root-window pixels: the same rectangle of whole pixels as the
// frame's (top-left pixel, rows growing downwards), measured on the screen instead.
using ScreenArea = DeviceRect;

// What the desktop says about how large things should be drawn. Each is read as the desktop
// sets it; none needs to be present.
struct DesktopScaleSettings {
    std::optional<double> xftDpi;              // the Xft.dpi resource
    std::optional<std::string> gdkScale;       // GDK_SCALE, a whole number
    std::optional<std::string> qtScaleFactor;  // QT_SCALE_FACTOR, a real number
};

// The Xft.dpi resource out of the text of the screen's resource database (the root window's
// RESOURCE_MANAGER property, one "name:\tvalue" a line); nothing when it is absent or not a
// positive number.
std::optional<double> xftDpiFromResources(std::string_view resources);

// GDK_SCALE and QT_SCALE_FACTOR from the environment, with `xftDpi`.
DesktopScaleSettings desktopScaleSettings(std::optional<double> xftDpi);

// The whole-number scale the desktop asks for: the environment's explicit factors first
// (GDK_SCALE, then QT_SCALE_FACTOR), else the Xft.dpi resource at 96 dpi per step; 1 when
// nothing is set or a setting cannot be read. Fractions round to the nearest step, a half
// down: the pixels are enlarged whole, and a window that is slightly too small is better
// than one that is too large.
int desktopScale(const DesktopScaleSettings& settings);

// What the window manager adds around a window (title bar, borders), in pixels a side, as
// _NET_FRAME_EXTENTS reports it; all zero without a window manager or one that draws none.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// The work area a desktop announces (the part of the screen its panels leave free), checked
// against the whole `screen`: one that is empty or reaches off the screen is a mistake of the
// desktop (or of whichever client set it), and the whole screen is used instead. Takes the
// figures as the server hands them over, however large.
ScreenArea workAreaOnScreen(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                            const ScreenArea& screen);

// Where the application window opens and how much it is enlarged.
struct WindowPlacement {
    int scale = 1;
    // The window's client area: with the window manager's frame around it, centred in the
    // work area, and wholly inside it whenever it fits at all.
    ScreenArea area;
    // The client area with the window manager's frame around it: where a window manager
    // puts the frame's top-left corner for the position the program asks for.
    ScreenArea outer;
    // When an explicit --scale had to be made smaller to fit, or the work area is smaller than
    // the window even at scale 1: one line that says so (no program name, no newline); empty
    // otherwise.
    std::string note;
};

// Places a window of `width` x `height` pixels at scale 1, with the window manager's `frame`
// around it, in `workArea`. With an explicit `requestedScale` (--scale) the scale is that, or
// the largest at which the window and its frame fit; without one it is `desktopScale`, or the
// largest that fits, without a word. Never below 1.
WindowPlacement placeWindow(int width, int height, std::optional<int> requestedScale,
                            int desktopScale, const ScreenArea& workArea,
                            const FrameExtents& frame = {});

}  // namespace tev
