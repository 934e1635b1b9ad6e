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
//   expose is answered from the last frame. Its place and scale count the window manager's
//   frame (_NET_FRAME_EXTENTS, asked for before the window shows), so that the title bar and
//   borders fit on the screen too.
// - Whatever size the desktop imposes (fullscreen, maximised, tiled), the window shows the
//   whole frame at the largest whole scale that fits, centred, on a plain margin; pointer
//   input over the margin is ignored, except during a drag.
// - The window's keyboard focus going and coming is reported (FocusLost, FocusGained).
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
    void waitForInput(const Surface& frame, std::vector<InputEvent>& input) override;
    void captureChanged(bool held) override;
    FramePlacement framePlacement() const override;

  private:
    // The layout of the screen's pixels; a DisplayError where the program cannot draw them.
    X11PixelFormat choosePixelFormat() const;
    void createWindow(const std::string& title);
    void setSizeHints();
    // Asks a window manager that offers it how large its frame around the window will be, and
    // waits a short bounded time for the answer; all zero when none comes.
    FrameExtents requestFrameExtents();
    // The window manager's frame counted: the window moves and takes the scale that fits.
    void placeWithFrame(const FrameExtents& extents, std::optional<int> requestedScale);
    // The window has a new size: the frame is laid out in it and shown whole again.
    void resized(const Surface& frame, int width, int height);
    void handle(const xcb_generic_event_t& event, const Surface& frame,
                std::vector<InputEvent>& input);
    void showExposed(const Surface& frame, const xcb_expose_event_t& expose);
    // Whether the window is viewable now: mapped, and so are the windows it sits in.
    bool viewable() const;
    // Whether the keyboard focus is on the window now.
    bool hasFocus() const;
    // Reports the window's keyboard focus, when it changed since last reported.
    void reportFocus(bool focused, std::vector<InputEvent>& input);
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
    // The keyboard focus as last reported to the platform, which starts out assuming it.
    bool focusReported_ = true;
    FrameLayout layout_;
};

}  // namespace tev
