/*
 * Sets the pointer's image from the user's cursor theme. One surface is made with the object and
 * reused for every show(). The theme is loaded at the first show() and reloaded only when the
 * scale changes. Each show() puts the theme's first arrow image on that surface and hands it to
 * the pointer with the entry's serial.
 */
#include "pointer_cursor.hpp"

#include <wayland-cursor.h>

#include <cstdlib>
#include <string>

namespace tev {

namespace {

// The theme's size in logical pixels: XCURSOR_SIZE where the session sets it, as other
// programs read it.
int cursorSize() {
    const char* size = std::getenv("XCURSOR_SIZE");
    if (size != nullptr) {
        // atoi gives 0 for text that is not a number, which fails the range check, as does
        // anything above 256; either way the size falls back to 24.
        const int value = std::atoi(size);
        if (value > 0 && value <= 256) {
            return value;
        }
    }
    return 24;
}

}  // namespace

PointerCursor::PointerCursor(wl_compositor* compositor, wl_shm* shm)
    : shm_(shm), surface_(wl_compositor_create_surface(compositor)) {}

PointerCursor::~PointerCursor() {
    if (theme_ != nullptr) {
        wl_cursor_theme_destroy(theme_);
    }
    if (surface_ != nullptr) {
        wl_surface_destroy(surface_);
    }
}

void PointerCursor::show(wl_pointer* pointer, std::uint32_t serial, int scale) {
    if (theme_ == nullptr || themeScale_ != scale) {
        if (theme_ != nullptr) {
            wl_cursor_theme_destroy(theme_);
        }
        // Loaded at the size in buffer pixels: 24 at scale 2 loads 48-pixel images, which the
        // buffer scale set below shows at 24 logical pixels.
        theme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), cursorSize() * scale, shm_);
        themeScale_ = scale;
    }
    wl_cursor* cursor = nullptr;
    if (theme_ != nullptr) {
        cursor = wl_cursor_theme_get_cursor(theme_, "left_ptr");
        if (cursor == nullptr) {
            cursor = wl_cursor_theme_get_cursor(theme_, "default");
        }
    }
    if (cursor == nullptr || cursor->image_count == 0) {
        // No theme: the compositor's own arrow, where it has one.
        return;
    }
    wl_cursor_image* image = cursor->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (buffer == nullptr) {
        return;
    }
    wl_surface_set_buffer_scale(surface_, scale);
    wl_surface_attach(surface_, buffer, 0, 0);
    wl_surface_damage_buffer(surface_, 0, 0, static_cast<std::int32_t>(image->width),
                             static_cast<std::int32_t>(image->height));
    wl_surface_commit(surface_);
    // Hotspots come in buffer pixels and are divided down to logical ones: a hotspot at 8 at scale
    // 2 becomes 4.
    wl_pointer_set_cursor(pointer, serial, surface_,
                          static_cast<std::int32_t>(image->hotspot_x) / scale,
                          static_cast<std::int32_t>(image->hotspot_y) / scale);
}

}  // namespace tev
