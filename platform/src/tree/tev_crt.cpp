#include "tev/tev_crt.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "pixels/font.hpp"
#include "tev/application.hpp"
#include "tev/runtime_error.hpp"
#include "tev/surface.hpp"
#include "tree/window_access.hpp"
#include "tree/window_canvas.hpp"
#include "tree/window_host.hpp"

namespace tev {

class TevCrt::RetainedCanvas final : public WindowCanvas {
  public:
    explicit RetainedCanvas(TevCrt& window) : window_(window) {}

    void paintLook(Window&, Surface& frame, const Region& clip) override {
        // The pixels the frame held ahead of the kept ones came back before the damage that
        // led here was recorded.
        frame.copyFrom(*window_.retained_, clip);
    }
    DrawTarget drawTarget(Window&) override {
        Surface& retained = *window_.retained_;
        return {&retained, 0, PixelHeight - 1, Region(retained.bounds())};
    }
    void aim(Window& window, DrawTarget& target, const DeviceRect& reach) override {
        // Outside the paint pass, a drawing that lands only where the window shows in the
        // frame, up to date and uncovered, is written there alone, once: the frame then holds
        // those pixels ahead of the kept surface, which takes them back only when the frame
        // is about to be repainted there.
        if (WindowAccess::paintTarget(window) != nullptr || !window.isShowing()) {
            return;
        }
        WindowHost* host = WindowAccess::host(window);
        if (host == nullptr || &host->root() != &window || host->repainting()) {
            return;
        }
        const DeviceRect inside = reach.intersected(target.surface->bounds());
        // Pixels the frame holds ahead still show uncovered and up to date (covering them or
        // damaging them takes them back), so drawing them again needs no look at the tree.
        if (inside.isEmpty() ||
            (!window_.frameAhead_.covers(inside) && !window_.frameShowsCurrent(*host, inside))) {
            return;
        }
        target.surface = &host->frame();
    }
    void noteDrawn(Window& window, const DrawTarget& target, const DeviceRect& touched) override {
        window_.forgetCells(touched);
        if (target.surface == window_.retained_.get()) {
            window_.damageRetained(touched);
            return;
        }
        window_.frameAhead_.unite(touched);
        WindowCanvas::noteDrawn(window, target, touched);
    }
    void beforeRepaint(Window&, const Surface& frame, const Region& area) override {
        window_.takeBackFromFrame(frame, area);
    }

  private:
    TevCrt& window_;
};

TevCrt::TevCrt(std::string title)
    : title_(std::move(title)),
      retained_(std::make_unique<Surface>(PixelWidth, PixelHeight)),
      retainedCanvas_(std::make_unique<RetainedCanvas>(*this)),
      cells_(static_cast<std::size_t>(Rows) * Columns),
      presSpace_(*this),
      colors_(parseColorPair(colorPairText_, "TevCrt")) {
    WindowAccess::place(*this, {0, 0}, {PixelWidth, PixelHeight}, true);
    WindowAccess::setCanvas(*this, *retainedCanvas_);
}

TevCrt::~TevCrt() = default;

std::string TevCrt::setColorPair(std::string_view pair, const char* operation) {
    const ColorPair parsed = parseColorPair(pair, operation);
    std::string previous = std::move(colorPairText_);
    colorPairText_ = std::string(pair);
    colors_ = parsed;
    return previous;
}

Surface& TevCrt::retainedSurface() {
    if (WindowHost* host = WindowAccess::host(*this)) {
        takeBackFromFrame(host->frame(), Region(retained_->bounds()));
    }
    return *retained_;
}

bool TevCrt::frameShowsCurrent(WindowHost& host, const DeviceRect& area) const {
    // The window's own pixels: not under a child, not waiting to be repainted.
    Region showing(area);
    for (const Window* child : children()) {
        if (child->isVisible()) {
            showing.subtract(child->visibleRegion());
        }
    }
    showing.subtract(host.pendingDamage());
    return showing.covers(area);
}

void TevCrt::takeBackFromFrame(const Surface& frame, const Region& area) {
    if (frameAhead_.isEmpty() || frameAhead_.extents().intersected(area.extents()).isEmpty()) {
        return;
    }
    Region back = frameAhead_;
    back.intersect(area);
    if (back.isEmpty()) {
        return;
    }
    retained_->copyFrom(frame, back);
    frameAhead_.subtract(back);
}

void TevCrt::clearText() {
    // Every kept pixel is written again: none that the frame held ahead is needed back.
    frameAhead_.clear();
    retained_->fillRect(retained_->bounds(), colors_.background, Region(retained_->bounds()));
    forgetCells(retained_->bounds());
    damageRetained(retained_->bounds());
}

void TevCrt::setCursor(int row, int column, const char* operation) {
    if (row < 0 || row >= Rows || column < 0 || column >= Columns) {
        throw RuntimeError(operation, "position (" + std::to_string(row) + ", " +
                                          std::to_string(column) +
                                          ") is outside the text grid of 25 rows by 80 columns");
    }
    row_ = row;
    column_ = column;
}

DeviceRect TevCrt::cellsRect(int row, int column, int count) {
    return {column * CellWidth, row * CellHeight, count * CellWidth, CellHeight};
}

void TevCrt::writeText(std::string_view text) {
    // Only cells whose pixels change are damaged, the neighbours in a row as one rectangle:
    // text written again over itself (a line of values of which one changed) shows only the
    // characters that differ.
    DeviceRect changed;
    auto noteChanged = [&] {
        if (!changed.isEmpty()) {
            damageRetained(changed);
            changed = {};
        }
    };
    // The characters go through a buffer the window keeps: a line of values written on every
    // step of a drag allocates nothing.
    decodeTextInto(text, decoded_);
    for (const char32_t character : decoded_) {
        if (character == U'\n') {
            ++row_;
            column_ = 0;
            continue;
        }
        if (column_ >= Columns) {
            ++row_;
            column_ = 0;
        }
        if (row_ < Rows) {
            const DeviceRect cell = cellsRect(row_, column_, 1);
            CellText& shown = cells_[static_cast<std::size_t>(row_) * Columns + column_];
            const CellText wanted{character, colors_.foreground, colors_.background, true};
            const bool same = shown == wanted;
            shown = wanted;
            if (!same && !frameAhead_.isEmpty()) {
                if (WindowHost* host = WindowAccess::host(*this)) {
                    takeBackFromFrame(host->frame(), Region(cell));
                }
            }
            if (!same && retained_->drawGlyph(glyphFor(character).data(), CellHeight, cell.x,
                                              cell.y, colors_.foreground, colors_.background)) {
                if (!changed.isEmpty() && changed.y == cell.y &&
                    changed.x + changed.width == cell.x) {
                    changed.width += cell.width;
                } else {
                    noteChanged();
                    changed = cell;
                }
            }
        }
        ++column_;
    }
    noteChanged();
    // The cursor stays on the grid: past the end it rests on the last cell.
    if (row_ >= Rows) {
        row_ = Rows - 1;
        column_ = Columns;
    }
}

void TevCrt::damageRetained(const DeviceRect& area) {
    // Only the application window shows its retained pixels; another TevCrt keeps them.
    if (WindowHost* host = WindowAccess::host(*this); host != nullptr && &host->root() == this) {
        host->damage(Region(area));
    }
}

void TevCrt::forgetCells(const DeviceRect& area) {
    const DeviceRect inside = area.intersected(retained_->bounds());
    if (inside.isEmpty()) {
        return;
    }
    for (int row = inside.y / CellHeight; row <= (inside.y + inside.height - 1) / CellHeight;
         ++row) {
        for (int column = inside.x / CellWidth; column <= (inside.x + inside.width - 1) / CellWidth;
             ++column) {
            cells_[static_cast<std::size_t>(row) * Columns + column].known = false;
        }
    }
}

std::string SetColor(std::string_view pair) {
    return Application::current("SetColor").appWindow().setColorPair(pair, "SetColor");
}

TevCrt& Scroll() {
    TevCrt& window = Application::current("Scroll").appWindow();
    window.clearText();
    return window;
}

TevCrt& SetPos(int row, int column) {
    TevCrt& window = Application::current("SetPos").appWindow();
    window.setCursor(row, column, "SetPos");
    return window;
}

TevCrt& DevPos(int row, int column) {
    TevCrt& window = Application::current("DevPos").appWindow();
    window.setCursor(row, column, "DevPos");
    return window;
}

TevCrt& DevOut(std::string_view text) {
    TevCrt& window = Application::current("DevOut").appWindow();
    window.writeText(text);
    return window;
}

std::string Str(double number) {
    constexpr int kWidth = 10;
    // Rounding to two decimals may print -0.00 for tiny negative numbers; so be it, the sign
    // is real. Only an exact negative zero is shown as 0.00.
    char buffer[400];
    if (std::isnan(number)) {
        std::snprintf(buffer, sizeof buffer, "%*s", kWidth, "NaN");
    } else if (std::isinf(number)) {
        std::snprintf(buffer, sizeof buffer, "%*s", kWidth, number > 0 ? "Inf" : "-Inf");
    } else {
        // + 0.0 turns a negative zero into zero. to_chars gives the digits of printf's "%.2f"
        // in the C locale, without printf's cost (the mixer formats three numbers a step).
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number + 0.0,
                                                std::chars_format::fixed, 2);
        (void)error;  // 400 characters hold the longest double with two decimals
        const auto length = static_cast<std::size_t>(end - buffer);
        std::string text(length < kWidth ? kWidth - length : 0, ' ');
        text.append(buffer, length);
        return text;
    }
    return buffer;
}

std::string Str(long long number) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%10lld", number);
    return buffer;
}

AttributeArray Array(std::size_t count) {
    return AttributeArray(count);
}

}  // namespace tev
