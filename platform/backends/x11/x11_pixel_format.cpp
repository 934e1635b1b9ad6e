/*
 * Decides whether the screen's root visual can be drawn on and, if so, which pixman format the
 * frame's x8r8g8b8 pixels are converted into. x11PixelFormat finds the root visual and its depth
 * among the screen's allowed depths. It takes the bits per pixel the setup lists for that depth,
 * then matches depth, bits and channel masks against a fixed table of TrueColor layouts. A visual
 * that is not TrueColor, a server byte order unlike the host's, or no matching row yields a
 * readable reason instead of a format. pixelValue converts single pixels the same way the
 * presenter converts rectangles.
 */
#include "x11_pixel_format.hpp"

#include <array>
#include <bit>

namespace tev {

namespace {

// A visual matches a row only when all five of depth, bitsPerPixel and the three masks are equal
// to it.
struct KnownLayout {
    std::uint8_t depth;
    std::uint8_t bitsPerPixel;
    std::uint32_t red, green, blue;
    pixman_format_code_t code;
};

// The TrueColor layouts X servers use, and pixman's name for each.
constexpr std::array<KnownLayout, 8> kLayouts{{
    {24, 32, 0xFF0000, 0x00FF00, 0x0000FF, PIXMAN_x8r8g8b8},
    {24, 32, 0x0000FF, 0x00FF00, 0xFF0000, PIXMAN_x8b8g8r8},
    {16, 16, 0xF800, 0x07E0, 0x001F, PIXMAN_r5g6b5},
    {16, 16, 0x001F, 0x07E0, 0xF800, PIXMAN_b5g6r5},
    {15, 16, 0x7C00, 0x03E0, 0x001F, PIXMAN_x1r5g5b5},
    {15, 16, 0x001F, 0x03E0, 0x7C00, PIXMAN_x1b5g5r5},
    {30, 32, 0x3FF00000, 0x000FFC00, 0x000003FF, PIXMAN_x2r10g10b10},
    {30, 32, 0x000003FF, 0x000FFC00, 0x3FF00000, PIXMAN_x2b10g10r10},
}};

// Any class not named above, DirectColor included, falls to the default.
const char* className(std::uint8_t visualClass) {
    switch (visualClass) {
        case XCB_VISUAL_CLASS_STATIC_GRAY:
            return "StaticGray";
        case XCB_VISUAL_CLASS_GRAY_SCALE:
            return "GrayScale";
        case XCB_VISUAL_CLASS_STATIC_COLOR:
            return "StaticColor";
        case XCB_VISUAL_CLASS_PSEUDO_COLOR:
            return "PseudoColor";
        case XCB_VISUAL_CLASS_TRUE_COLOR:
            return "TrueColor";
        default:
            return "DirectColor";
    }
}

}  // namespace

std::uint32_t X11PixelFormat::pixelValue(std::uint32_t framePixel) const {
    // The frame's own layout passes through unchanged, e.g. 0x00FF8000 stays 0x00FF8000.
    if (isFramesOwn()) {
        return framePixel;
    }
    // One pixel converted the way the frame's rectangles are.
    std::uint32_t converted = 0;
    // Both images wrap the local words as 1x1 images with a 4-byte stride, so unref frees no
    // pixels. On a little-endian host with PIXMAN_r5g6b5, red 0x00FF0000 comes out as 0xF800.
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_x8r8g8b8, 1, 1, &framePixel, 4);
    pixman_image_t* destination = pixman_image_create_bits(code, 1, 1, &converted, 4);
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, destination, 0, 0, 0, 0, 0, 0, 1, 1);
    pixman_image_unref(destination);
    pixman_image_unref(source);
    return converted;
}

X11PixelFormatChoice x11PixelFormat(const xcb_setup_t& setup, const xcb_screen_t& screen) {
    const xcb_visualtype_t* visual = nullptr;
    std::uint8_t depth = 0;
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
             xcb_visualtype_next(&visuals)) {
            // The loops continue after a match, so a later match would replace an earlier one.
            if (visuals.data->visual_id == screen.root_visual) {
                visual = visuals.data;
                depth = depths.data->depth;
            }
        }
    }
    if (visual == nullptr) {
        return {std::nullopt, "its screen names no visual of its own"};
    }
    const std::string shown = std::to_string(depth) + "-bit " + className(visual->_class);
    const std::string needed =
        "this program draws in TrueColor of 15, 16, 24 or 30 bits; no backend can show it there";
    if (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR) {
        return {std::nullopt, "its screen shows " + shown + " pixels, and " + needed};
    }
    std::uint8_t bitsPerPixel = 0;
    for (auto formats = xcb_setup_pixmap_formats_iterator(&setup); formats.rem > 0;
         xcb_format_next(&formats)) {
        // With no format for the depth, bitsPerPixel stays 0, no row matches, and the reason
        // reports "0 bits each".
        if (formats.data->depth == depth) {
            bitsPerPixel = formats.data->bits_per_pixel;
        }
    }
    // Both server and host must be little-endian, or both not. For example, an MSB-first server on
    // a little-endian host gives false.
    const bool byteOrderMatches = (setup.image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) ==
                                  (std::endian::native == std::endian::little);
    for (const KnownLayout& layout : kLayouts) {
        if (layout.depth == depth && layout.bitsPerPixel == bitsPerPixel &&
            layout.red == visual->red_mask && layout.green == visual->green_mask &&
            layout.blue == visual->blue_mask) {
            // A matching row in the wrong byte order ends the search, so the reason names the byte
            // order.
            if (!byteOrderMatches) {
                break;
            }
            // 32 bits give 4 bytes per pixel and 16 bits give 2.
            return {X11PixelFormat{layout.code, depth, bitsPerPixel / 8}, {}};
        }
    }
    return {std::nullopt,
            "its screen's " + shown + " pixels (" + std::to_string(bitsPerPixel) + " bits each" +
                (byteOrderMatches ? "" : ", in another byte order") +
                ") are laid out in a way this program cannot draw; try --platform sdl"};
}

}  // namespace tev
