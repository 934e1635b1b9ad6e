/*
 * Holds a window's drawing state, made of a color table, the current foreground and background
 * indices, the area attributes and a path of rectangles, and draws lines and boxes with it. Each
 * drawing call takes the owning window's draw target afresh and converts window coordinates, with
 * y up from the bottom, to device pixels. It narrows the clip to the path clip when one is set,
 * draws, and reports the touched pixels to the window. A path is built by beginPath, drawBox calls
 * and endPath, and it becomes a clip only through clipToPath.
 */
#include "tev/pres_space.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tev/runtime_error.hpp"
#include "tev/surface.hpp"
#include "tev/window.hpp"
#include "tree/window_access.hpp"

namespace tev {

namespace {

constexpr std::array<Rgb, PresSpace::TableSize> kDefaultTable{{
    {255, 255, 255},  // 0: white, the lit edge of an engraved groove
    {128, 128, 128},  // 1: dark grey, its shadowed edge
    {0, 0, 0},        // 2: black
    {0, 0, 255},      // 3: blue
    {255, 0, 0},      // 4: red
    {255, 0, 255},    // 5: magenta
    {0, 255, 0},      // 6: green
    {0, 255, 255},    // 7: cyan
    {255, 255, 0},    // 8: yellow
    {192, 192, 192},  // 9: light grey
    {0, 0, 128},      // 10: dark blue
    {128, 0, 0},      // 11: dark red
    {128, 0, 128},    // 12: dark magenta
    {0, 128, 0},      // 13: dark green
    {0, 128, 128},    // 14: dark cyan
    {128, 128, 0},    // 15: brown
}};

// These are indices into the table, giving black drawing on white.
constexpr int kDefaultForeground = 2;
constexpr int kDefaultBackground = 0;

std::uint8_t toComponent(double value, const char* operation) {
    if (!std::isfinite(value)) {
        throw RuntimeError(operation, "color component is not a finite number");
    }
    // Rounds to the nearest whole value and clamps it to 0 to 255: 127.5 gives 128, 300 gives 255
    // and -4 gives 0.
    return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0, 255.0));
}

enum BoxMode { Fill = 1, Outline = 2, OutlineAndFill = 3 };

struct DevicePoint {
    int x;
    int y;
};

// A point in a window's pixels on a target where the window's pixel (0, 0) lies at (left,
// bottomRow).
DevicePoint toDevice(const PositionPair& point, int left, int bottomRow, const char* operation) {
    // Device rows count downward, so y is subtracted: with bottomRow 300, window y 20 becomes row
    // 280.
    return {left + toPixel(point.x, operation), bottomRow - toPixel(point.y, operation)};
}

// Narrows the target's clip to the boxes of a clip path, in the window's pixels.
void narrowToPath(DrawTarget& target, const std::vector<Rect>& path, const char* operation) {
    Region allowed;
    for (const Rect& box : path) {
        const DevicePoint a = toDevice({box.x1, box.y1}, target.left, target.bottomRow, operation);
        const DevicePoint b = toDevice({box.x2, box.y2}, target.left, target.bottomRow, operation);
        // Each path box becomes a device rectangle, and the union of them all bounds where drawing
        // may reach.
        allowed.unite(DeviceRect::spanning(a.x, a.y, b.x, b.y));
    }
    target.clip.intersect(allowed);
}

}  // namespace

PresSpace::PresSpace(Window& owner)
    : owner_(owner),
      table_(kDefaultTable),
      foreground_(kDefaultForeground),
      background_(kDefaultBackground),
      area_{kDefaultForeground, kDefaultBackground, 0, 0, 0} {}

void PresSpace::checkIndex(int index, const char* operation) const {
    if (index < 0 || index > maxColorIndex()) {
        throw RuntimeError(operation, "color index " + std::to_string(index) + " is outside 0 to " +
                                          std::to_string(maxColorIndex()));
    }
}

Rgb PresSpace::setColorIndex(int index, const std::array<double, 3>& components) {
    checkIndex(index, "setColorIndex");
    const Rgb color{toComponent(components[0], "setColorIndex"),
                    toComponent(components[1], "setColorIndex"),
                    toComponent(components[2], "setColorIndex")};
    // Returns the color the entry had, so a caller can restore it.
    return std::exchange(table_[static_cast<std::size_t>(index)], color);
}

Rgb PresSpace::colorOfIndex(int index) const {
    checkIndex(index, "colorOfIndex");
    return table_[static_cast<std::size_t>(index)];
}

std::array<int, 2> PresSpace::setColor(std::optional<int> foreground,
                                       std::optional<int> background) {
    // Both indices are checked before either one changes, so a bad background leaves the
    // foreground as it was.
    if (foreground) {
        checkIndex(*foreground, "setColor");
    }
    if (background) {
        checkIndex(*background, "setColor");
    }
    const std::array<int, 2> previous{foreground_, background_};
    foreground_ = foreground.value_or(foreground_);
    background_ = background.value_or(background_);
    return previous;
}

AttributeArray PresSpace::setAttrArea(const AttributeArray& attributes) {
    // Everything is checked before the area changes, so a failing call leaves it as it was. An
    // unset element keeps its current value, and the array returned is the whole previous area,
    // whatever length was passed.
    if (attributes.size() > area::Count) {
        throw RuntimeError("setAttrArea", "an area attribute array has at most 5 elements, got " +
                                              std::to_string(attributes.size()));
    }
    for (const std::size_t colorElement : {area::Color, area::BackgroundColor}) {
        if (colorElement < attributes.size() && attributes[colorElement]) {
            checkIndex(*attributes[colorElement], "setAttrArea");
        }
    }
    AttributeArray previous = area_;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        if (attributes[i]) {
            area_[i] = attributes[i];
        }
    }
    return previous;
}

void PresSpace::drawLine(const PositionPair& from, const PositionPair& to, const char* operation) {
    DrawTarget target = WindowAccess::drawTarget(owner_);
    const DevicePoint a = toDevice(from, target.left, target.bottomRow, operation);
    const DevicePoint b = toDevice(to, target.left, target.bottomRow, operation);
    // A line reaches no further than one pixel beyond the pixels its ends span (its square
    // caps); one that misses the clip has nothing to draw. Painting part of a control, most
    // of its lines miss: a slider repainted under its thumb draws one tick of ten.
    const DeviceRect reach = DeviceRect::spanning(std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1,
                                                  std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
    // The test uses only the clip's extents, so a line passing through a gap in the clip still
    // goes on and is clipped pixel by pixel.
    if (reach.intersected(target.clip.extents()).isEmpty()) {
        return;
    }
    WindowAccess::aim(owner_, target, reach);
    if (clip_) {
        narrowToPath(target, *clip_, operation);
    }
    // Only the span between the line's ends, within the clip extents, counts as touched, and it is
    // reported only when it is not empty.
    const DeviceRect touched =
        DeviceRect::spanning(a.x, a.y, b.x, b.y).intersected(target.clip.extents());
    target.surface->drawLine(a.x, a.y, b.x, b.y, table_[static_cast<std::size_t>(foreground_)],
                             target.clip);
    if (!touched.isEmpty()) {
        WindowAccess::noteDrawn(owner_, target, touched);
    }
}

void PresSpace::drawBox(const PositionPair& from, const PositionPair& to, int mode,
                        const char* operation) {
    // Inside a path bracket the mode is neither checked nor used and nothing is drawn. The box is
    // kept in window coordinates with its corners ordered, so (10, 20) to (0, 5) is stored as (0,
    // 5) to (10, 20).
    if (pathOpen_) {
        // Inside a path bracket the box only becomes part of the path; check it now all the same.
        toPixel(from.x, operation);
        toPixel(from.y, operation);
        toPixel(to.x, operation);
        toPixel(to.y, operation);
        building_.push_back({std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x),
                             std::max(from.y, to.y)});
        return;
    }
    if (mode != Fill && mode != Outline && mode != OutlineAndFill) {
        throw RuntimeError(operation, "unknown box mode " + std::to_string(mode) +
                                          " (1 fills, 2 outlines, 3 does both)");
    }
    DrawTarget target = WindowAccess::drawTarget(owner_);
    const DevicePoint a = toDevice(from, target.left, target.bottomRow, operation);
    const DevicePoint b = toDevice(to, target.left, target.bottomRow, operation);
    const DeviceRect box = DeviceRect::spanning(a.x, a.y, b.x, b.y);
    WindowAccess::aim(owner_, target, box);
    if (clip_) {
        narrowToPath(target, *clip_, operation);
    }
    bool changed = false;
    if (mode == Fill || mode == OutlineAndFill) {
        // An unset area color falls back to the default foreground index, not to the current
        // foreground.
        const int areaColor = area_[area::Color].value_or(kDefaultForeground);
        changed |=
            target.surface->fillRect(box, table_[static_cast<std::size_t>(areaColor)], target.clip);
    }
    if (mode == Outline || mode == OutlineAndFill) {
        const Rgb line = table_[static_cast<std::size_t>(foreground_)];
        // The outline is four one-pixel strips along the box's edges; a box at x 10 with width 5
        // puts its right strip at x 14.
        const int right = box.x + box.width - 1;
        const int bottom = box.y + box.height - 1;
        changed |= target.surface->fillRect({box.x, box.y, box.width, 1}, line, target.clip);
        changed |= target.surface->fillRect({box.x, bottom, box.width, 1}, line, target.clip);
        changed |= target.surface->fillRect({box.x, box.y, 1, box.height}, line, target.clip);
        changed |= target.surface->fillRect({right, box.y, 1, box.height}, line, target.clip);
    }
    // A box that repeats what is there (the same swatch painted again) has nothing to show.
    const DeviceRect touched = box.intersected(target.clip.extents());
    if (changed && !touched.isEmpty()) {
        WindowAccess::noteDrawn(owner_, target, touched);
    }
}

void PresSpace::beginPath(const char* operation) {
    if (pathOpen_) {
        throw RuntimeError(operation, "a path is open already");
    }
    pathOpen_ = true;
    // A new bracket starts empty; a finished earlier path stays until endPath replaces it.
    building_.clear();
}

void PresSpace::endPath(const char* operation) {
    if (!pathOpen_) {
        throw RuntimeError(operation, "no path is open");
    }
    pathOpen_ = false;
    // The new path replaces any earlier one not yet used as a clip. The moved-from vector is then
    // cleared, because a move leaves its contents unspecified.
    path_ = std::move(building_);
    building_.clear();
}

void PresSpace::clipToPath(bool enable, const char* operation) {
    if (!enable) {
        // Turning clipping off works in any state and leaves a finished path where it is.
        clip_.reset();
        return;
    }
    if (pathOpen_) {
        throw RuntimeError(operation, "the path is still open (close it with GraPathEnd)");
    }
    if (!path_) {
        throw RuntimeError(operation, "there is no path to clip to");
    }
    // The path is used up, so clipping again after turning clipping off needs a new path built.
    clip_ = std::move(path_);
    path_.reset();
}

}  // namespace tev
