#pragma once

#include <wayland-client.h>

#include <cstdint>

struct wl_cursor_theme;

namespace tev {

// The arrow the pointer shows over the window: on Wayland each program sets it as the pointer
// enters one of its surfaces, from the user's cursor theme (XCURSOR_THEME, XCURSOR_SIZE).
class PointerCursor {
  public:
    PointerCursor(wl_compositor* compositor, wl_shm* shm);
    ~PointerCursor();
    PointerCursor(const PointerCursor&) = delete;
    PointerCursor& operator=(const PointerCursor&) = delete;

    // Shows the arrow for the pointer's entry `serial`, at the output scale `scale`.
    void show(wl_pointer* pointer, std::uint32_t serial, int scale);

  private:
    wl_shm* shm_;
    wl_surface* surface_ = nullptr;
    wl_cursor_theme* theme_ = nullptr;
    int themeScale_ = 0;
};

}  // namespace tev
