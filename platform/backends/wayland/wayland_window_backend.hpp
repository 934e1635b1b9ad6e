#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frame_layout.hpp"
#include "libdecor_frame.hpp"
#include "pointer_cursor.hpp"
#include "pointer_translator.hpp"
#include "surface_scale.hpp"
#include "tev/backend.hpp"
#include "tev/region.hpp"
#include "wayland_connection.hpp"
#include "wayland_keys.hpp"
#include "wayland_shm_buffer.hpp"

namespace tev {

// The application window as a Wayland client, talking to the compositor directly.
//
// - The window is a desktop-shell toplevel of a fixed size (640 x 400 times the requested
//   scale, its least and most size alike), titled and identified (app id) by the program's
//   name. Its title bar and borders are the compositor's where it offers to draw them, else
//   drawn through libdecor, loaded only then (none where libdecor is not installed).
// - Frames go to the compositor in two shared-memory buffers that take turns: only the
//   rectangles that changed are copied and declared damaged, and a new frame waits for the
//   compositor's frame callback, so that a flood of changes costs one picture a refresh.
// - Whatever size the compositor imposes, the whole frame shows at the largest whole scale
//   that fits, centred on a plain margin; pointer input over the margin is ignored, except
//   during a drag. The buffers carry the output's scale, so the frame stays sharp on an
//   output of scale 2; where the compositor prefers a fractional scale (and offers the
//   viewporter), the frame is drawn at that scale rounded to a whole one and the compositor
//   scales the rest. A move to an output of another scale draws the frame anew.
// - Keys through xkbcommon with the compositor's keymap, repeated while held; the pointer's
//   buttons, motion and wheel; the keyboard focus going and coming is reported (FocusLost,
//   FocusGained), and a focus loss or a broken pointer grab ends a drag with CaptureLost.
// - The compositor's close request (and start-up's close requests from outside, the signals)
//   is the close request.
// - A lost connection or a protocol error is a DisplayError: one line and status 2.
class WaylandWindowBackend : public Backend {
  public:
    WaylandWindowBackend(const std::string& title, std::optional<int> requestedScale);
    ~WaylandWindowBackend() override;
    WaylandWindowBackend(const WaylandWindowBackend&) = delete;
    WaylandWindowBackend& operator=(const WaylandWindowBackend&) = delete;

    void present(const Surface& frame, const Region& changed) override;
    void waitForInput(const Surface& frame, std::vector<InputEvent>& input) override;

  private:
    // Gives back everything the window holds on the compositor.
    void release();
    void createToplevel(const std::string& title);
    // The compositor says how large the window is (0: its own size), and waits for a picture.
    void configured(int width, int height);
    void bindInputDevices();
    // The window's size (in the compositor's logical pixels) or the buffers' scale changed:
    // the frame is laid out anew, in new buffers.
    void relayout();
    // Sends the changes gathered since the last picture, when the compositor is ready for one.
    void showPending(const Surface& frame);
    void copyScaled(const Surface& frame, const DeviceRect& rect, ShmBuffer& buffer) const;
    // Waits once for the compositor, a close request, the key repeat's timer or the screen
    // readers' bus, and handles what came; answers whether the bus has work.
    bool readAndDispatch();
    void dispatchPending();
    void reportFocus(bool focused);
    void startRepeat(std::uint32_t key);
    void stopRepeat();
    // A pointer position in surface coordinates, in buffer pixels.
    int toBuffer(double surfaceCoordinate) const;

    // The protocol's listeners.
    static const xdg_surface_listener kSurfaceListener;
    static const xdg_toplevel_listener kToplevelListener;
    static const wl_surface_listener kWlSurfaceListener;
    static const wl_callback_listener kFrameListener;
    static const wl_pointer_listener kPointerListener;
    static const wl_keyboard_listener kKeyboardListener;
    static const wp_fractional_scale_v1_listener kFractionalScaleListener;

    WaylandConnection connection_;
    int requestedScale_;
    // The window's own size, in logical pixels: the frame at the requested scale.
    int ownWidth_;
    int ownHeight_;
    // The size the compositor imposes (0: the window's own), and the one the buffers have.
    int configuredWidth_ = 0;
    int configuredHeight_ = 0;
    int width_ = 0;
    int height_ = 0;
    int bufferScale_ = 1;
    bool viaViewport_ = false;
    std::set<wl_output*> entered_;
    // The compositor's preferred scale for the window, in 120ths, once it has sent one.
    std::optional<int> preferredScale120_;

    wl_surface* surface_ = nullptr;
    xdg_surface* shellSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    zxdg_toplevel_decoration_v1* decoration_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    wp_fractional_scale_v1* fractionalScale_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    wl_callback* frameCallback_ = nullptr;
    // The title bar and borders the program draws, where the compositor draws none; it then
    // owns the surface's toplevel role.
    std::unique_ptr<LibdecorFrame> decorations_;

    std::array<std::unique_ptr<ShmBuffer>, 2> buffers_;
    FrameLayout layout_;
    bool configured_ = false;
    bool shown_ = false;
    // Something waits to be committed: a changed frame, a new layout, an acknowledged
    // configure.
    bool commitPending_ = false;
    bool damageAll_ = true;
    // The frame's rectangles changed since the last picture.
    Region pending_;

    std::unique_ptr<PointerCursor> cursor_;
    PointerTranslator translator_;
    std::vector<InputEvent> batch_;
    double pointerX_ = 0;
    double pointerY_ = 0;
    bool leftButtonHeld_ = false;
    // Wheel notches of the current pointer frame, and the smooth scrolling not yet a notch.
    int notchesRight_ = 0;
    int notchesUp_ = 0;
    bool discreteInFrame_ = false;
    double smoothRight_ = 0;
    double smoothUp_ = 0;

    XkbKeyboard keys_;
    bool focusReported_ = true;
    int repeatTimer_ = -1;
    int repeatRate_ = 25;
    int repeatDelay_ = 600;
    std::optional<std::uint32_t> repeatingKey_;
};

}  // namespace tev
