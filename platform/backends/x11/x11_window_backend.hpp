#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pointer_translator.hpp"
#include "tev/backend.hpp"
#include "window_placement.hpp"
#include "x11_connection.hpp"
#include "x11_frame_presenter.hpp"
#include "x11_keys.hpp"

namespace tev {

// The application window on an X server, through xcb.
//
// - The window is created unmapped, with its properties for the window manager (title,
//   class, process, fixed size, the close protocol), and mapped once its first frame is
//   drawn. It has no background: the server never clears it, so it never shows empty, and an
//   expose is answered from the last frame.
// - Waiting for input blocks in poll() on the connection: an idle program uses no processor
//   time. Everything already waiting is read in one batch, so consecutive pointer motions
//   merge into the latest.
// - While a control holds the capture, the window grabs the pointer, so the drag reports
//   outside the window and its release arrives wherever it happens. When the system takes
//   the mouse away (the focus moves, the window is unmapped or iconified, the grab is broken,
//   or a motion shows the button up without a release), the drag ends with one CaptureLost.
// - A broken connection, a window destroyed by another client, or any protocol error is a
//   DisplayError: one line and status 2.
class X11WindowBackend : public Backend {
  public:
    X11WindowBackend(const std::string& title, std::optional<int> requestedScale);
    ~X11WindowBackend() override;
    X11WindowBackend(const X11WindowBackend&) = delete;
    X11WindowBackend& operator=(const X11WindowBackend&) = delete;

    std::unique_ptr<Surface> createFrame(int width, int height) override;
    void present(const Surface& frame, const Region& changed) override;
    void waitForInput(const Surface& frame, std::vector<PointerInput>& input) override;
    void captureChanged(bool held) override;

  private:
    // The layout of the screen's pixels; a DisplayError where the program cannot draw them.
    X11PixelFormat choosePixelFormat() const;
    void createWindow(const std::string& title);
    void handle(const xcb_generic_event_t& event, const Surface& frame,
                std::vector<PointerInput>& input);
    void showExposed(const Surface& frame, const xcb_expose_event_t& expose);
    // Whether the window is viewable now: mapped, and so are the windows it sits in.
    bool viewable() const;
    // Whether the keyboard focus is on the window now.
    bool hasFocus() const;
    [[noreturn]] void raiseProtocolError(const xcb_generic_error_t& error) const;

    X11Connection connection_;
    WindowPlacement placement_;
    xcb_window_t window_ = 0;
    xcb_atom_t wmProtocols_ = XCB_ATOM_NONE;
    xcb_atom_t wmDeleteWindow_ = XCB_ATOM_NONE;
    std::unique_ptr<X11FramePresenter> presenter_;
    PointerTranslator pointer_;
    X11Keyboard keyboard_;
    // Where the last pointer event happened, in window pixels.
    std::optional<std::pair<int, int>> lastPointer_;
    bool shown_ = false;
};

}  // namespace tev
