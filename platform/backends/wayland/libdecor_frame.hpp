#pragma once

#include <wayland-client.h>

#include <functional>
#include <memory>
#include <string>

struct libdecor;
struct libdecor_frame;

namespace tev {

// A window's title bar and borders drawn by the program itself, through libdecor, for a
// compositor that does not draw them. libdecor (and the plugin it loads, with its drawing
// libraries) is loaded at run time, only when such a frame is made, so that under a compositor
// that draws decorations itself none of it is mapped.
class LibdecorFrame {
  public:
    struct Handlers {
        // The compositor's size for the window's content, 0 x 0 where it leaves it to the
        // program; the frame is committed with the answered size.
        std::function<std::pair<int, int>(int width, int height)> configure;
        // The title bar's close button.
        std::function<void()> close;
    };

    // Decorates `surface` (which must have no role yet) as a toplevel of a fixed content size;
    // null when libdecor is not installed.
    static std::unique_ptr<LibdecorFrame> create(wl_display* display, wl_surface* surface,
                                                 const std::string& title, int width, int height,
                                                 Handlers handlers);
    ~LibdecorFrame();
    LibdecorFrame(const LibdecorFrame&) = delete;
    LibdecorFrame& operator=(const LibdecorFrame&) = delete;

  private:
    struct Library;
    LibdecorFrame(std::unique_ptr<Library> library, Handlers handlers);

    std::unique_ptr<Library> library_;
    Handlers handlers_;
    libdecor* context_ = nullptr;
    libdecor_frame* frame_ = nullptr;
};

}  // namespace tev
