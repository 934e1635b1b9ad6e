#include "tev/surface.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "pixels/png_writer.hpp"
#include "tev/geometry.hpp"
#include "tev/runtime_error.hpp"

namespace tev {

namespace {

// RGB24 leaves the top byte of a pixel unused; fills set it, other writes may not.
bool sameColor(std::uint32_t a, std::uint32_t b) {
    return ((a ^ b) & 0x00FFFFFFu) == 0;
}

// The largest width and height of a surface, which keeps every pixel offset and every
// fixed-point coordinate of the line drawing within range.
constexpr int kLargestSide = 32767;

void checkSize(int width, int height) {
    if (width < 0 || height < 0 || width > kLargestSide || height > kLargestSide) {
        throw RuntimeError("Surface", "cannot make a " + std::to_string(width) + " x " +
                                          std::to_string(height) +
                                          " surface: invalid value (typically too big) for the "
                                          "size of the input (surface, pattern, etc.)");
    }
}

void checkLayout(int width, int height, int bytesPerRow) {
    checkSize(width, height);
    if (bytesPerRow % 4 != 0 || bytesPerRow < width * 4) {
        throw RuntimeError("Surface", "cannot make a " + std::to_string(width) + " x " +
                                          std::to_string(height) +
                                          " surface: invalid value for stride");
    }
}

// The pixels of a slanting line one pixel wide, from the centre of pixel (xa, ya) to the
// centre of (xb, yb) with square caps: the pixels the earlier cairo-based drawing (an aliased
// stroke) covered, reproduced exactly so that no drawing changes. That stroke was three
// quadrilaterals in 24.8 fixed point: the body, the segment pushed half a pixel to either
// side, and a cap of half a pixel beyond each end, every offset rounded to the nearest 1/256
// on its own. A pixel is in a quadrilateral when the quadrilateral's edges, each taken where
// it crosses 127/256 below the top of the pixel's row, enclose the pixel's centre, the left
// edge included and the right one not; a row counts for an edge when its centre lies in the
// edge's height, rounded the same way.
class SlantingLine {
  public:
    SlantingLine(int xa, int ya, int xb, int yb) {
        const double dx = xb - xa;
        const double dy = yb - ya;
        const double length = std::hypot(dx, dy);
        // Half a pixel across the line and half a pixel along it.
        const Point across{toFixed(-0.5 * dy / length), toFixed(0.5 * dx / length)};
        const Point along{toFixed(0.5 * dx / length), toFixed(0.5 * dy / length)};
        const Point a{xa * kOne + kOne / 2, ya * kOne + kOne / 2};
        const Point b{xb * kOne + kOne / 2, yb * kOne + kOne / 2};
        quads_[0] = {a + across, b + across, b - across, a - across};
        quads_[1] = {a + across, a - across, a - across - along, a + across - along};
        quads_[2] = {b + across, b + across + along, b - across + along, b - across};
    }

    // Calls span(row, left, right) for the pixels [left, right) of each row from `top` to
    // `bottom` (excluded) that a quadrilateral covers; the spans of the three may overlap.
    template <typename Span>
    void forEachSpan(int top, int bottom, Span&& span) const {
        for (const Quad& quad : quads_) {
            std::int64_t highest = quad[0].y;
            std::int64_t lowest = quad[0].y;
            for (const Point& corner : quad) {
                highest = std::min(highest, corner.y);
                lowest = std::max(lowest, corner.y);
            }
            const int first = static_cast<int>(std::max<std::int64_t>(top, toPixel(highest)));
            const int last = static_cast<int>(std::min<std::int64_t>(bottom, toPixel(lowest)));
            for (int row = first; row < last; ++row) {
                quadSpan(quad, row, span);
            }
        }
    }

  private:
    static constexpr std::int64_t kOne = 256;

    struct Point {
        std::int64_t x;
        std::int64_t y;
        Point operator+(const Point& other) const { return {x + other.x, y + other.y}; }
        Point operator-(const Point& other) const { return {x - other.x, y - other.y}; }
    };
    using Quad = std::array<Point, 4>;

    // Round to nearest, ties to even, as the earlier conversion to fixed point did.
    static std::int64_t toFixed(double value) {
        return static_cast<std::int64_t>(std::nearbyint(value * kOne));
    }
    // The first pixel (or row) whose centre lies at or after `v`.
    static std::int64_t toPixel(std::int64_t v) { return floorDiv(v + kOne / 2 - 1, kOne); }

    template <typename Span>
    static void quadSpan(const Quad& quad, int row, Span& span) {
        const std::int64_t sampleY = row * kOne + kOne / 2 - 1;
        // A convex quadrilateral crosses a row at two edges at most: one going down, one up.
        std::array<std::int64_t, 4> crossings{};
        std::array<int, 4> directions{};
        int count = 0;
        for (std::size_t i = 0; i < quad.size(); ++i) {
            Point from = quad[i];
            Point to = quad[(i + 1) % quad.size()];
            int direction = 1;
            if (from.y > to.y) {
                std::swap(from, to);
                direction = -1;
            }
            if (from.y == to.y || row < toPixel(from.y) || row >= toPixel(to.y)) {
                continue;
            }
            // Exact: the products stay far below 2^63 for any coordinates a line is given.
            const auto offset = static_cast<__int128>(sampleY - from.y) * (to.x - from.x);
            const auto height = static_cast<__int128>(to.y - from.y);
            auto step = offset / height;
            if (offset % height != 0 && offset < 0) {
                --step;
            }
            crossings[static_cast<std::size_t>(count)] = from.x + static_cast<std::int64_t>(step);
            directions[static_cast<std::size_t>(count)] = direction;
            ++count;
        }
        // Non-zero winding over the crossings in order along the row.
        std::array<std::size_t, 4> order{0, 1, 2, 3};
        // Insertion sort: four crossings at most.
        for (int i = 1; i < count; ++i) {
            for (int j = i; j > 0 && crossings[order[static_cast<std::size_t>(j)]] <
                                         crossings[order[static_cast<std::size_t>(j - 1)]];
                 --j) {
                std::swap(order[static_cast<std::size_t>(j)],
                          order[static_cast<std::size_t>(j - 1)]);
            }
        }
        int winding = 0;
        std::int64_t start = 0;
        for (int i = 0; i < count; ++i) {
            const std::size_t at = order[static_cast<std::size_t>(i)];
            if (winding == 0) {
                start = crossings[at];
            }
            winding += directions[at];
            if (winding == 0) {
                const std::int64_t left = toPixel(start);
                const std::int64_t right = toPixel(crossings[at]);
                if (left < right) {
                    span(row, static_cast<int>(std::max<std::int64_t>(left, INT32_MIN)),
                         static_cast<int>(std::min<std::int64_t>(right, INT32_MAX)));
                }
            }
        }
    }

    std::array<Quad, 3> quads_;
};

template <typename Span>
void forEachSlantingLineSpan(int xa, int ya, int xb, int yb, int top, int bottom, Span&& span) {
    SlantingLine(xa, ya, xb, yb).forEachSpan(top, bottom, span);
}

}  // namespace

Surface::Surface(int width, int height, Rgb background) : width_(width), height_(height) {
    checkSize(width, height);
    // Rows are whole words apart and start zeroed, which is black: only another color needs
    // painting.
    const std::size_t words = static_cast<std::size_t>(width) * height;
    owned_.reset(new std::uint32_t[std::max<std::size_t>(words, 1)]());
    pixels_ = owned_.get();
    wordsPerRow_ = width;
    if (background != Rgb{0, 0, 0}) {
        std::fill_n(pixels_, words, 0xFF000000u | background.packed());
    }
}

Surface::Surface(std::uint32_t* pixels, int width, int height, int bytesPerRow)
    : width_(width), height_(height) {
    checkLayout(width, height, bytesPerRow);
    pixels_ = pixels;
    wordsPerRow_ = bytesPerRow / 4;
}

void Surface::moveToMemory(std::uint32_t* pixels, int bytesPerRow) {
    checkLayout(width_, height_, bytesPerRow);
    for (int y = 0; y < height_; ++y) {
        std::memcpy(
            reinterpret_cast<unsigned char*>(pixels) + static_cast<std::ptrdiff_t>(y) * bytesPerRow,
            pixelRow(y), static_cast<std::size_t>(width_) * 4);
    }
    pixels_ = pixels;
    wordsPerRow_ = bytesPerRow / 4;
    owned_.reset();
    lastFill_.valid = false;
}

Surface::~Surface() = default;

std::uint32_t Surface::pixel(int x, int y) const {
    return pixelRow(y)[x] & 0x00FFFFFFu;
}

Rgb Surface::rgbAt(int x, int y) const {
    const std::uint32_t value = pixel(x, y);
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

bool Surface::fillRect(const DeviceRect& rect, Rgb color, const Region& clip) {
    // Whole pixels of one color: written straight into the pixel rows, part by part of the
    // clip.
    const DeviceRect area = rect.intersected(bounds());
    if (area.isEmpty() || clip.isEmpty()) {
        return false;
    }
    const std::uint32_t value = 0xFF000000u | color.packed();
    if (lastFill_.valid && lastFill_.value == value && lastFill_.rect == area &&
        lastFill_.clip == clip) {
        return false;
    }
    bool changed = false;
    for (const DeviceRect& part : clip.rects()) {
        const DeviceRect piece = part.intersected(area);
        for (int row = piece.y; row < piece.y + piece.height; ++row) {
            std::uint32_t* start = pixelRow(row) + piece.x;
            // Rows are looked at before they are written only until one differs: a fill
            // that repeats what is there stops at its first pixel row by row, one that
            // changes something costs one look at its first row.
            if (!changed) {
                std::uint32_t difference = 0;
                for (int col = 0; col < piece.width; ++col) {
                    difference |= start[col] ^ value;
                }
                if (sameColor(difference, 0)) {
                    continue;
                }
                changed = true;
            }
            std::fill_n(start, piece.width, value);
        }
    }
    // Every pixel of the fill now holds its color, whether written or found so. The clip is
    // copied into the room the last one had.
    lastFill_.valid = true;
    lastFill_.rect = area;
    lastFill_.value = value;
    lastFill_.clip = clip;
    return changed;
}

void Surface::drawLine(int xa, int ya, int xb, int yb, Rgb color, const Region& clip) {
    if (clip.isEmpty()) {
        return;
    }
    // A horizontal or vertical line covers exactly the pixels from one end to the other.
    if (xa == xb || ya == yb) {
        fillRect(DeviceRect::spanning(xa, ya, xb, yb), color, clip);
        return;
    }
    // A slanting line stays within the pixels its ends span, and one more on every side for
    // its square caps; a clip that misses those leaves nothing to draw.
    const DeviceRect reach = DeviceRect::spanning(std::min(xa, xb) - 1, std::min(ya, yb) - 1,
                                                  std::max(xa, xb) + 1, std::max(ya, yb) + 1);
    const DeviceRect area = reach.intersected(clip.extents()).intersected(bounds());
    if (area.isEmpty()) {
        return;
    }
    const std::uint32_t value = 0xFF000000u | color.packed();
    const RegionRects parts = clip.rects();
    lastFill_.valid = false;
    forEachSlantingLineSpan(
        xa, ya, xb, yb, area.y, area.y + area.height, [&](int row, int left, int right) {
            for (const DeviceRect& part : parts) {
                if (row < part.y || row >= part.y + part.height) {
                    continue;
                }
                const int from = std::max({left, part.x, area.x});
                const int to = std::min({right, part.x + part.width, area.x + area.width});
                if (from < to) {
                    std::fill(pixelRow(row) + from, pixelRow(row) + to, value);
                }
            }
        });
}

void Surface::drawBitmap(const Bitmap& bitmap, int x, int y, const Region& clip) {
    const DeviceRect target = DeviceRect{x, y, bitmap.width, bitmap.height}.intersected(bounds());
    if (target.isEmpty() || clip.isEmpty()) {
        return;
    }
    lastFill_.valid = false;
    for (const DeviceRect& part : clip.rects()) {
        const DeviceRect piece = part.intersected(target);
        for (int row = piece.y; row < piece.y + piece.height; ++row) {
            std::uint32_t* pixels = pixelRow(row);
            for (int col = piece.x; col < piece.x + piece.width; ++col) {
                pixels[col] = bitmap.at(col - x, row - y);
            }
        }
    }
}

bool Surface::drawGlyph(const std::uint8_t* rows, int rowCount, int x, int y, Rgb foreground,
                        Rgb background) {
    const DeviceRect target = DeviceRect{x, y, 8, rowCount}.intersected(bounds());
    if (target.isEmpty()) {
        return false;
    }
    const std::uint32_t ink = 0xFF000000u | foreground.packed();
    const std::uint32_t paper = 0xFF000000u | background.packed();
    bool changed = false;
    for (int row = target.y; row < target.y + target.height; ++row) {
        const std::uint8_t bits = rows[row - y];
        // Each bit picks ink or paper through a mask rather than a branch: glyph bits follow
        // no pattern a branch predictor could learn.
        std::array<std::uint32_t, 8> line;
        for (int bit = 0; bit < 8; ++bit) {
            const std::uint32_t inkMask = 0u - ((bits >> (7 - bit)) & 1u);
            line[static_cast<std::size_t>(bit)] = (ink & inkMask) | (paper & ~inkMask);
        }
        std::uint32_t* pixels = pixelRow(row);
        std::uint32_t difference = 0;
        for (int col = target.x; col < target.x + target.width; ++col) {
            difference |= pixels[col] ^ line[static_cast<std::size_t>(col - x)];
        }
        if (!sameColor(difference, 0)) {
            std::copy_n(line.begin() + (target.x - x), target.width, pixels + target.x);
            changed = true;
            // Text beside a filled box (a swatch and its caption) leaves the box's fill known.
            if (lastFill_.valid && !lastFill_.rect.intersected(target).isEmpty()) {
                lastFill_.valid = false;
            }
        }
    }
    return changed;
}

void Surface::copyFrom(const Surface& source, const Region& region) {
    const DeviceRect area = bounds().intersected(source.bounds());
    if (region.isEmpty() || area.isEmpty()) {
        return;
    }
    lastFill_.valid = false;
    for (const DeviceRect& part : region.rects()) {
        const DeviceRect piece = part.intersected(area);
        for (int row = piece.y; row < piece.y + piece.height; ++row) {
            std::copy_n(source.pixelRow(row) + piece.x, piece.width, pixelRow(row) + piece.x);
        }
    }
}

void Surface::writePng(const std::string& path, int scale) const {
    writeSurfacePng(*this, path, scale);
}

}  // namespace tev
