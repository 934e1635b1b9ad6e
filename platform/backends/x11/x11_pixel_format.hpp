#pragma once

#include <pixman.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tev {

// How the screen's pixels are laid out in an image the program sends: the frame's own layout
// (32 bits, red in bits 16 to 23) needs no conversion; other TrueColor layouts (15, 16 and
// 30 bits, or the channels in another order) are converted with pixman as the frame is
// presented.
struct X11PixelFormat {
    pixman_format_code_t code = PIXMAN_x8r8g8b8;
    std::uint8_t depth = 24;
    int bytesPerPixel = 4;

    bool isFramesOwn() const { return code == PIXMAN_x8r8g8b8 && bytesPerPixel == 4; }
    // A pixel of the frame's layout (0x00RRGGBB) as the screen's pixel value, for drawing
    // requests such as a fill's foreground.
    std::uint32_t pixelValue(std::uint32_t framePixel) const;
};

// The layout of the screen's root visual, or a one-line reason why the program cannot draw
// on it (8-bit PseudoColor, a byte order other than the program's, channels pixman has no
// format for), without the program's name.
struct X11PixelFormatChoice {
    std::optional<X11PixelFormat> format;
    std::string whyNot;
};
X11PixelFormatChoice x11PixelFormat(const xcb_setup_t& setup, const xcb_screen_t& screen);

}  // namespace tev
