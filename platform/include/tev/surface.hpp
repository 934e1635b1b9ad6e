#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tev/bitmap.hpp"
#include "tev/color.hpp"
#include "tev/region.hpp"

namespace tev {

// The libraries' interface: exported from the shared libraries, which hide the rest.
#pragma GCC visibility push(default)

// An opaque pixel surface in device coordinates (top-left origin): 32 bits a pixel, red in bits
// 16 to 23, the top byte unused. Every primitive covers whole pixels exactly. Every drawing call
// takes the clip region it must stay inside.
class Surface {
  public:
    Surface(int width, int height, Rgb background = {0, 0, 0});
    // A surface on pixels that someone else owns (a window's framebuffer): 32 bits a pixel,
    // red in bits 16 to 23, rows `bytesPerRow` apart. The memory must outlive the surface, or
    // the surface must move off it first (moveToMemory). Raises a RuntimeError when the
    // layout cannot be used (rows shorter than the width, or not whole words apart).
    Surface(std::uint32_t* pixels, int width, int height, int bytesPerRow);
    ~Surface();

    // Moves the surface onto other memory of the same kind; the pixels are copied over.
    void moveToMemory(std::uint32_t* pixels, int bytesPerRow);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    DeviceRect bounds() const { return {0, 0, width_, height_}; }

    std::uint32_t pixel(int x, int y) const;
    Rgb rgbAt(int x, int y) const;

    // The drawing calls that only write whole pixels answer whether any pixel changed, so a
    // caller can leave alone what a drawing repeats.
    bool fillRect(const DeviceRect& rect, Rgb color, const Region& clip);
    // A line one pixel wide from the centre of one pixel to the centre of another, both
    // end pixels included.
    void drawLine(int xa, int ya, int xb, int yb, Rgb color, const Region& clip);
    void drawBitmap(const Bitmap& bitmap, int x, int y, const Region& clip);
    // An 8-pixel-wide glyph: rows of bits, most significant bit leftmost.
    bool drawGlyph(const std::uint8_t* rows, int rowCount, int x, int y, Rgb foreground,
                   Rgb background);
    void copyFrom(const Surface& source, const Region& region);

    // Writes the surface as a PNG, each pixel enlarged to scale x scale pixels.
    void writePng(const std::string& path, int scale = 1) const;

    // The pixels, for backends that hand them on as they are: row y starts at
    // data() + y * bytesPerRow() / 4.
    const std::uint32_t* data() const { return pixels_; }
    int bytesPerRow() const { return static_cast<int>(wordsPerRow_ * 4); }

  private:
    // The pixels of row y.
    std::uint32_t* pixelRow(int y) const { return pixels_ + y * wordsPerRow_; }

    int width_;
    int height_;
    // The pixels when the surface owns them; empty on someone else's memory.
    std::unique_ptr<std::uint32_t[]> owned_;
    std::uint32_t* pixels_ = nullptr;
    std::ptrdiff_t wordsPerRow_ = 0;
    // The last fill, while nothing else has drawn since: a fill that repeats it (a program
    // painting the same box again) finds its pixels unchanged without reading them. Only the
    // surface writes its pixels; the owner of outside memory only reads them (to present).
    struct LastFill {
        bool valid = false;
        DeviceRect rect;
        std::uint32_t value = 0;
        Region clip;
    };
    LastFill lastFill_;
};

#pragma GCC visibility pop

}  // namespace tev
