/*
 * Runs one window on a Wayland compositor. It builds the surface, with libdecor decorations when
 * the compositor offers no decoration manager, or else an xdg toplevel that asks for server-side
 * ones. Pointer, keyboard and repeat-timer events become InputEvents collected in batch_, and
 * frames are shown through two ShmBuffers. Configure and scale events feed relayout, which picks
 * the buffer scale and size and rebuilds both buffers. present and waitForInput call showPending,
 * which copies changed rectangles into a free buffer and commits at most once per frame callback;
 * listener callbacks run only while the connection dispatches.
 */
#include "wayland_window_backend.hpp"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

#include "tev/surface.hpp"
#include "tev/tev_crt.hpp"
#include "wayland_backend.hpp"

namespace tev {

namespace {

// One notch of a wheel, in the surface units of wl_pointer.axis, for pointers that scroll
// smoothly (touchpads) and send no notches of their own.
constexpr double kSmoothNotch = 10.0;

// Packs the margin color as one xRGB pixel, with red in bits 16 to 23, the layout the shared
// buffers use.
constexpr std::uint32_t marginPixel() {
    return (static_cast<std::uint32_t>(kMarginColor.red) << 16) |
           (static_cast<std::uint32_t>(kMarginColor.green) << 8) | kMarginColor.blue;
}

// Every listener was registered with `this` as its user data, so this cast gets the window back.
WaylandWindowBackend& self(void* data) {
    return *static_cast<WaylandWindowBackend*>(data);
}

}  // namespace

const xdg_surface_listener WaylandWindowBackend::kSurfaceListener = {
    [](void* data, xdg_surface* surface, std::uint32_t serial) {
        auto& window = self(data);
        xdg_surface_ack_configure(surface, serial);
        // The size comes from the xdg_toplevel configure that precedes this xdg_surface configure
        // in the same sequence. The acknowledgement above takes effect with the commit that
        // configured marks as pending.
        window.configured(window.configuredWidth_, window.configuredHeight_);
    }};

const xdg_toplevel_listener WaylandWindowBackend::kToplevelListener = {
    [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
        auto& window = self(data);
        // A size of 0 means the compositor leaves the choice to the window, and a negative size is
        // clamped to 0 as well. relayout then falls back to ownWidth_ and ownHeight_.
        window.configuredWidth_ = std::max(0, width);
        window.configuredHeight_ = std::max(0, height);
    },
    [](void* data, xdg_toplevel*) { self(data).translator_.closeRequested(self(data).batch_); },
    nullptr, nullptr};

const wl_surface_listener WaylandWindowBackend::kWlSurfaceListener = {
    [](void* data, wl_surface*, wl_output* output) {
        auto& window = self(data);
        // The set of outputs the surface is on decides the output scale that relayout uses.
        window.entered_.insert(output);
        window.relayout();
    },
    [](void* data, wl_surface*, wl_output* output) {
        auto& window = self(data);
        window.entered_.erase(output);
        window.relayout();
    }};

const wp_fractional_scale_v1_listener WaylandWindowBackend::kFractionalScaleListener = {
    [](void* data, wp_fractional_scale_v1*, std::uint32_t scale120) {
        auto& window = self(data);
        // The preferred scale comes in 120ths: 180 means 1.5.
        window.preferredScale120_ = static_cast<int>(scale120);
        window.relayout();
    }};

const wl_callback_listener WaylandWindowBackend::kFrameListener = {
    [](void* data, wl_callback* callback, std::uint32_t) {
        auto& window = self(data);
        // A frame callback fires once only. Clearing frameCallback_ is what lets the next
        // showPending commit again.
        wl_callback_destroy(callback);
        window.frameCallback_ = nullptr;
    }};

const wl_pointer_listener WaylandWindowBackend::kPointerListener = {
    // enter
    [](void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface*, wl_fixed_t x,
       wl_fixed_t y) {
        auto& window = self(data);
        // The cursor is set again at each enter, so it matches the current buffer scale.
        window.cursor_->show(pointer, serial, window.bufferScale_);
        window.pointerX_ = wl_fixed_to_double(x);
        window.pointerY_ = wl_fixed_to_double(y);
        // The translator works in buffer pixels; toBuffer converts from surface units.
        window.translator_.motion(window.toBuffer(window.pointerX_),
                                  window.toBuffer(window.pointerY_), window.leftButtonHeld_,
                                  window.batch_);
    },
    // leave: during a drag, the compositor broke the pointer's grab
    [](void* data, wl_pointer*, std::uint32_t, wl_surface*) {
        auto& window = self(data);
        // Only a drag in progress needs ending; a plain leave without the left button held reports
        // nothing.
        if (window.leftButtonHeld_) {
            window.leftButtonHeld_ = false;
            window.translator_.mouseTakenAway(window.batch_);
        }
    },
    // motion
    [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
        auto& window = self(data);
        window.pointerX_ = wl_fixed_to_double(x);
        window.pointerY_ = wl_fixed_to_double(y);
        window.translator_.motion(window.toBuffer(window.pointerX_),
                                  window.toBuffer(window.pointerY_), window.leftButtonHeld_,
                                  window.batch_);
    },
    // button
    [](void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
       std::uint32_t state) {
        auto& window = self(data);
        if (button != BTN_LEFT) {
            return;
        }
        // Button events carry no position, so the last enter or motion position is used.
        const int x = window.toBuffer(window.pointerX_);
        const int y = window.toBuffer(window.pointerY_);
        if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
            window.leftButtonHeld_ = true;
            window.translator_.press(x, y, window.batch_);
        } else {
            window.leftButtonHeld_ = false;
            window.translator_.release(x, y, window.batch_);
        }
    },
    // axis: smooth scrolling, counted in notches unless the frame brings notches itself
    [](void* data, wl_pointer*, std::uint32_t, std::uint32_t axis, wl_fixed_t value) {
        auto& window = self(data);
        // When a frame already brought axis_discrete notches, the smooth value describes the same
        // movement and would count it twice.
        if (window.discreteInFrame_) {
            return;
        }
        const double amount = wl_fixed_to_double(value);
        double& smooth =
            axis == WL_POINTER_AXIS_VERTICAL_SCROLL ? window.smoothUp_ : window.smoothRight_;
        int& notches =
            axis == WL_POINTER_AXIS_VERTICAL_SCROLL ? window.notchesUp_ : window.notchesRight_;
        // Positive values scroll down (vertical) or right (horizontal).
        smooth += axis == WL_POINTER_AXIS_VERTICAL_SCROLL ? -amount : amount;
        // Example: a smooth total of -25 gives whole = -2, since trunc rounds toward zero, and
        // leaves -5 for the next event. Because the remainder keeps its sign, scrolling back
        // cancels it.
        const int whole = static_cast<int>(std::trunc(smooth / kSmoothNotch));
        smooth -= whole * kSmoothNotch;
        notches += whole;
        // Pointers too old to send frame events get their notches reported at once, at each axis
        // event.
        if (wl_pointer_get_version(window.pointer_) < WL_POINTER_FRAME_SINCE_VERSION) {
            if (window.notchesRight_ != 0 || window.notchesUp_ != 0) {
                window.translator_.wheel(window.toBuffer(window.pointerX_),
                                         window.toBuffer(window.pointerY_),
                                         std::exchange(window.notchesRight_, 0),
                                         std::exchange(window.notchesUp_, 0), window.batch_);
            }
        }
    },
    // frame: the wheel's notches of one event, reported together
    [](void* data, wl_pointer*) {
        auto& window = self(data);
        if (window.notchesRight_ != 0 || window.notchesUp_ != 0) {
            window.translator_.wheel(window.toBuffer(window.pointerX_),
                                     window.toBuffer(window.pointerY_),
                                     std::exchange(window.notchesRight_, 0),
                                     std::exchange(window.notchesUp_, 0), window.batch_);
        }
        // The discrete flag lasts for one frame only.
        window.discreteInFrame_ = false;
    },
    // axis_source, axis_stop
    [](void*, wl_pointer*, std::uint32_t) {},
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
    // axis_discrete: a mouse wheel's notches, sent before the axis event of the same frame
    [](void* data, wl_pointer*, std::uint32_t axis, std::int32_t discrete) {
        auto& window = self(data);
        window.discreteInFrame_ = true;
        if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL) {
            // A positive discrete value scrolls down, so it counts against notchesUp_, matching
            // the sign of the smooth path.
            window.notchesUp_ -= discrete;
        } else {
            window.notchesRight_ += discrete;
        }
    },
    nullptr};

const wl_keyboard_listener WaylandWindowBackend::kKeyboardListener = {
    // keymap
    [](void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
        auto& window = self(data);
        // Only xkb text keymaps can be compiled. For any other format the descriptor is closed
        // here, because setKeymap is not reached to close it.
        if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
            ::close(fd);
            return;
        }
        // When the keymap cannot be read, the keyboard keeps translating with the keymap it had.
        window.keys_.setKeymap(fd, size);
    },
    // enter
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {
        self(data).reportFocus(true);
    },
    // leave: like a focus loss anywhere, it ends a drag
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
        auto& window = self(data);
        // Repetition is stopped here rather than left waiting for a release event that may never
        // reach this surface.
        window.stopRepeat();
        window.translator_.mouseTakenAway(window.batch_);
        window.reportFocus(false);
    },
    // key
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
       std::uint32_t state) {
        auto& window = self(data);
        if (state != WL_KEYBOARD_KEY_STATE_PRESSED) {
            // Only the release of the repeating key stops the timer; releasing another key leaves
            // the repetition running.
            if (window.repeatingKey_ == key) {
                window.stopRepeat();
            }
            return;
        }
        // Keys with no name produce no input and do not start repeating.
        if (const std::optional<InputEvent> input = window.keys_.translate(key)) {
            window.batch_.push_back(*input);
            window.startRepeat(key);
        }
    },
    // modifiers
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
       std::uint32_t locked,
       std::uint32_t group) { self(data).keys_.setModifiers(depressed, latched, locked, group); },
    // repeat_info
    [](void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
        auto& window = self(data);
        // A rate of 0 turns repetition off, which startRepeat checks. The delay is kept at 1 ms or
        // more, because a zero it_value would disarm the timer instead of starting it.
        window.repeatRate_ = std::max(0, rate);
        window.repeatDelay_ = std::max(1, delay);
    }};

// The window's own size is the CRT picture times the requested scale. The buffer scale starts at
// the largest output's scale until the surface reports which outputs it is on.
WaylandWindowBackend::WaylandWindowBackend(const std::string& title,
                                           std::optional<int> requestedScale)
    : requestedScale_(requestedScale.value_or(1)),
      ownWidth_(TevCrt::PixelWidth * requestedScale_),
      ownHeight_(TevCrt::PixelHeight * requestedScale_),
      bufferScale_(connection_.largestOutputScale()),
      translator_(requestedScale_) {
    try {
        cursor_ = std::make_unique<PointerCursor>(connection_.compositor(), connection_.shm());
        // A failed timerfd_create leaves -1, which only turns key repetition off; startRepeat
        // checks for it, and poll ignores a negative descriptor.
        repeatTimer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
        bindInputDevices();
        // A pointer or keyboard that appears or goes away after start-up is bound or dropped
        // through this callback.
        connection_.onCapabilitiesChanged([this] { bindInputDevices(); });
        createToplevel(title);
        // The first configure says the size; nothing is drawn before it.
        for (int tries = 0; tries < 3 && !configured_; ++tries) {
            // Each roundtrip dispatches whatever the compositor answered, through either the xdg
            // or the libdecor path, until configured_ is set.
            connection_.roundtrip();
        }
        if (!configured_) {
            throw DisplayError("the Wayland compositor of " + connection_.displayName() +
                               " never said how large the window is");
        }
    } catch (...) {
        // The destructor does not run for an object that was never made.
        release();
        throw;
    }
}

WaylandWindowBackend::~WaylandWindowBackend() {
    release();
}

// Each handle is nulled as it is freed, so a second call frees nothing twice. Role objects go
// before the surface they belong to: the decoration before the toplevel, the toplevel before the
// xdg_surface, and all of them before the wl_surface.
void WaylandWindowBackend::release() {
    if (repeatTimer_ >= 0) {
        ::close(std::exchange(repeatTimer_, -1));
    }
    if (frameCallback_ != nullptr) {
        wl_callback_destroy(std::exchange(frameCallback_, nullptr));
    }
    if (pointer_ != nullptr) {
        wl_pointer_destroy(std::exchange(pointer_, nullptr));
    }
    if (keyboard_ != nullptr) {
        wl_keyboard_destroy(std::exchange(keyboard_, nullptr));
    }
    if (decoration_ != nullptr) {
        zxdg_toplevel_decoration_v1_destroy(std::exchange(decoration_, nullptr));
    }
    if (fractionalScale_ != nullptr) {
        wp_fractional_scale_v1_destroy(std::exchange(fractionalScale_, nullptr));
    }
    if (viewport_ != nullptr) {
        wp_viewport_destroy(std::exchange(viewport_, nullptr));
    }
    decorations_.reset();
    cursor_.reset();
    if (toplevel_ != nullptr) {
        xdg_toplevel_destroy(std::exchange(toplevel_, nullptr));
    }
    if (shellSurface_ != nullptr) {
        xdg_surface_destroy(std::exchange(shellSurface_, nullptr));
    }
    if (surface_ != nullptr) {
        wl_surface_destroy(std::exchange(surface_, nullptr));
    }
    buffers_ = {};
}

// Runs at start-up and again whenever the seat's capabilities change. It binds a device that
// appeared and drops one that went away, leaving a device that is still present untouched.
void WaylandWindowBackend::bindInputDevices() {
    const std::uint32_t capabilities = connection_.seatCapabilities();
    const bool hasPointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (hasPointer && pointer_ == nullptr) {
        pointer_ = wl_seat_get_pointer(connection_.seat());
        wl_pointer_add_listener(pointer_, &kPointerListener, this);
    } else if (!hasPointer && pointer_ != nullptr) {
        wl_pointer_destroy(std::exchange(pointer_, nullptr));
        // A pointer that vanishes during a drag ends the drag, as a leave would.
        if (leftButtonHeld_) {
            leftButtonHeld_ = false;
            translator_.mouseTakenAway(batch_);
        }
    }
    if (hasKeyboard && keyboard_ == nullptr) {
        keyboard_ = wl_seat_get_keyboard(connection_.seat());
        wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    } else if (!hasKeyboard && keyboard_ != nullptr) {
        wl_keyboard_destroy(std::exchange(keyboard_, nullptr));
        // A keyboard that vanishes can send no release, so any repetition is stopped here.
        stopRepeat();
    }
}

// Both the xdg configure and the libdecor callback end here.
void WaylandWindowBackend::configured(int width, int height) {
    configuredWidth_ = width;
    configuredHeight_ = height;
    configured_ = true;
    relayout();
    // An acknowledged configure takes effect with the next commit.
    commitPending_ = true;
}

void WaylandWindowBackend::createToplevel(const std::string& title) {
    surface_ = wl_compositor_create_surface(connection_.compositor());
    wl_surface_add_listener(surface_, &kWlSurfaceListener, this);
    // A fractional scale is of use only with a viewport, which gives the buffer drawn at a
    // whole scale its size on the screen.
    if (connection_.fractionalScaleManager() != nullptr && connection_.viewporter() != nullptr) {
        viewport_ = wp_viewporter_get_viewport(connection_.viewporter(), surface_);
        fractionalScale_ = wp_fractional_scale_manager_v1_get_fractional_scale(
            connection_.fractionalScaleManager(), surface_);
        wp_fractional_scale_v1_add_listener(fractionalScale_, &kFractionalScaleListener, this);
    }
    // When the compositor has no decoration manager, libdecor is tried first. If create gives back
    // nothing, the plain xdg toplevel below is made instead, without decorations.
    if (connection_.decorationManager() == nullptr) {
        decorations_ =
            LibdecorFrame::create(connection_.display(), surface_, title, ownWidth_, ownHeight_,
                                  {[this](int width, int height) {
                                       configured(width, height);
                                       // libdecor gets back the size that was actually laid out.
                                       // relayout may have taken it from ownWidth_ and ownHeight_
                                       // when the compositor sent 0.
                                       return std::pair<int, int>(width_, height_);
                                   },
                                   [this] { translator_.closeRequested(batch_); }});
        if (decorations_) {
            return;
        }
    }
    shellSurface_ = xdg_wm_base_get_xdg_surface(connection_.shell(), surface_);
    xdg_surface_add_listener(shellSurface_, &kSurfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(shellSurface_);
    xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
    xdg_toplevel_set_title(toplevel_, title.c_str());
    // The app id is the name of the program's desktop entry, by which the desktop finds its
    // icon and groups its windows.
    xdg_toplevel_set_app_id(toplevel_, title.c_str());
    // A fixed size: the least and the most the same.
    xdg_toplevel_set_min_size(toplevel_, ownWidth_, ownHeight_);
    xdg_toplevel_set_max_size(toplevel_, ownWidth_, ownHeight_);
    if (zxdg_decoration_manager_v1* manager = connection_.decorationManager()) {
        decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(manager, toplevel_);
        zxdg_toplevel_decoration_v1_set_mode(decoration_,
                                             ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    }
    // The first commit carries no picture: it asks the compositor for the first configure.
    wl_surface_commit(surface_);
}

// The coordinate is floored: a pointer at surface x 3.7 with buffer scale 2 lands on buffer pixel
// 7.
int WaylandWindowBackend::toBuffer(double surfaceCoordinate) const {
    return static_cast<int>(std::floor(surfaceCoordinate * bufferScale_));
}

// Picks the buffer scale from the fractional preference and from the largest scale among the
// outputs the surface is on. Both buffers are rebuilt only when the size or the scale changed.
void WaylandWindowBackend::relayout() {
    if (!configured_) {
        return;
    }
    int outputScale = 1;
    for (wl_output* output : entered_) {
        outputScale = std::max(outputScale, connection_.outputScale(output));
    }
    // Before any output enter, the viewport path assumes the largest output scale, while the plain
    // path keeps the current buffer scale.
    if (entered_.empty()) {
        outputScale = viaViewport_ ? connection_.largestOutputScale() : bufferScale_;
    }
    const SurfaceScale scale =
        chooseSurfaceScale(preferredScale120_, viewport_ != nullptr, outputScale);
    const int width = configuredWidth_ > 0 ? configuredWidth_ : ownWidth_;
    const int height = configuredHeight_ > 0 ? configuredHeight_ : ownHeight_;
    // When nothing changed and buffers exist, relayout returns early, so repeated enters or
    // configures do not reallocate the buffers.
    if (width == width_ && height == height_ && scale == SurfaceScale{bufferScale_, viaViewport_} &&
        buffers_[0]) {
        return;
    }
    width_ = width;
    height_ = height;
    bufferScale_ = scale.bufferScale;
    viaViewport_ = scale.viaViewport;
    const int pixelsWide = width_ * bufferScale_;
    const int pixelsHigh = height_ * bufferScale_;
    // layoutFrame places the CRT picture inside the buffer. Its x, y and scale drive copyScaled
    // and the damage rectangles in showPending.
    layout_ = layoutFrame(TevCrt::PixelWidth, TevCrt::PixelHeight, pixelsWide, pixelsHigh);
    translator_.setLayout(layout_);
    for (auto& buffer : buffers_) {
        buffer = std::make_unique<ShmBuffer>(connection_.shm(), pixelsWide, pixelsHigh);
        for (int y = 0; y < pixelsHigh; ++y) {
            // The margins are painted once, here; copyScaled writes only inside the picture.
            std::fill_n(buffer->row(y), pixelsWide, marginPixel());
        }
        // Marking the whole frame stale makes the next showPending copy all of it into whichever
        // new buffer it draws.
        buffer->stale().unite(DeviceRect{0, 0, TevCrt::PixelWidth, TevCrt::PixelHeight});
    }
    if (viaViewport_) {
        // The buffer is drawn at a whole scale; the compositor shows it at the window's
        // logical size, at whatever fractional scale the output has.
        wl_surface_set_buffer_scale(surface_, 1);
        wp_viewport_set_destination(viewport_, width_, height_);
    } else {
        if (viewport_ != nullptr) {
            // A destination of -1, -1 unsets the viewport's size, so the buffer scale decides the
            // size on screen again.
            wp_viewport_set_destination(viewport_, -1, -1);
        }
        wl_surface_set_buffer_scale(surface_, bufferScale_);
    }
    // A new buffer shows nothing yet on screen, so the next commit damages the whole of it.
    damageAll_ = true;
    commitPending_ = true;
}

// Changes pile up in pending_. If a frame callback is still out, showPending returns without
// drawing, and waitForInput tries again later.
void WaylandWindowBackend::present(const Surface& frame, const Region& changed) {
    pending_.unite(changed);
    commitPending_ = true;
    showPending(frame);
    // The flush sends the commit without waiting for the compositor's answer.
    wl_display_flush(connection_.display());
}

void WaylandWindowBackend::showPending(const Surface& frame) {
    // Nothing is drawn while no change or configure awaits, before the first configure, while the
    // last commit's frame callback is out, or before any buffers exist.
    if (!commitPending_ || !configured_ || frameCallback_ != nullptr || !buffers_[0]) {
        return;
    }
    ShmBuffer* target = nullptr;
    ShmBuffer* other = nullptr;
    // The first buffer the compositor has released becomes the target.
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
        if (!buffers_[i]->busy()) {
            target = buffers_[i].get();
            other = buffers_[1 - i].get();
            break;
        }
    }
    if (target == nullptr) {
        // Both are on screen still: the next release brings this back.
        return;
    }
    const DeviceRect bounds{0, 0, frame.width(), frame.height()};
    // The target receives both what it missed while the other buffer was shown and what changed
    // now.
    Region copy = target->stale();
    copy.unite(pending_);
    for (const DeviceRect& rect : copy.rects()) {
        copyScaled(frame, rect.intersected(bounds), *target);
    }
    target->stale() = Region();
    // The other buffer still holds older pixels. Example: if rectangle A changes while buffer 0 is
    // drawn, buffer 1 records A and copies it when it next becomes the target.
    other->stale().unite(pending_);

    wl_surface_attach(surface_, target->buffer(), 0, 0);
    // The first commit and any new buffers damage everything. Otherwise pending_'s rectangles are
    // mapped from frame to buffer pixels: a rectangle at x 10, with layout x 40 and scale 3, is
    // damaged from buffer x 70 and is 3 times as wide.
    if (damageAll_ || !shown_) {
        wl_surface_damage_buffer(surface_, 0, 0, target->width(), target->height());
    } else {
        const int scale = layout_.scale;
        for (const DeviceRect& rect : pending_.rects()) {
            wl_surface_damage_buffer(surface_, layout_.x + rect.x * scale,
                                     layout_.y + rect.y * scale, rect.width * scale,
                                     rect.height * scale);
        }
    }
    // The frame callback throttles drawing: no new commit goes out until the compositor signals it
    // is time to draw again.
    frameCallback_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frameCallback_, &kFrameListener, this);
    wl_surface_commit(surface_);
    // The buffer stays busy until the compositor releases it, and until then showPending will not
    // draw into it.
    target->markBusy();
    pending_ = Region();
    damageAll_ = false;
    commitPending_ = false;
    shown_ = true;
}

// Each frame pixel becomes a block of scale by scale pixels at the layout offset, clipped at the
// buffer's edges. With scale 2 and layout x 4, frame pixel 3 fills buffer x 10 and 11.
void WaylandWindowBackend::copyScaled(const Surface& frame, const DeviceRect& rect,
                                      ShmBuffer& buffer) const {
    const int scale = layout_.scale;
    for (int fy = rect.y; fy < rect.y + rect.height; ++fy) {
        const std::uint32_t* source =
            frame.data() + static_cast<std::ptrdiff_t>(fy) * (frame.bytesPerRow() / 4);
        for (int repeat = 0; repeat < scale; ++repeat) {
            const int by = layout_.y + fy * scale + repeat;
            if (by < 0 || by >= buffer.height()) {
                continue;
            }
            std::uint32_t* row = buffer.row(by);
            for (int fx = rect.x; fx < rect.x + rect.width; ++fx) {
                const int bx = layout_.x + fx * scale;
                const int end = std::min(bx + scale, buffer.width());
                for (int x = std::max(bx, 0); x < end; ++x) {
                    // The top byte is cleared, since in XRGB8888 it is unused.
                    row[x] = source[fx] & 0x00FFFFFFu;
                }
            }
        }
    }
}

// Loops until some input exists. Each pass dispatches queued events, which fill batch_, shows any
// pending frame, then blocks in readAndDispatch.
void WaylandWindowBackend::waitForInput(const Surface& frame, std::vector<InputEvent>& input) {
    while (batch_.empty()) {
        dispatchPending();
        showPending(frame);
        if (!batch_.empty()) {
            break;
        }
        // A screen reader's request ends the wait, with no input then if none came: the
        // platform answers it when this returns.
        if (readAndDispatch()) {
            break;
        }
    }
    input.insert(input.end(), batch_.begin(), batch_.end());
    batch_.clear();
}

void WaylandWindowBackend::dispatchPending() {
    if (wl_display_dispatch_pending(connection_.display()) < 0) {
        connection_.raiseLost();
    }
}

// Follows libwayland's prepare_read rule: prepare fails while events are queued, so those are
// dispatched first. After a successful prepare, every path below must end in either read_events or
// cancel_read.
bool WaylandWindowBackend::readAndDispatch() {
    wl_display* display = connection_.display();
    while (wl_display_prepare_read(display) != 0) {
        dispatchPending();
    }
    // EAGAIN only means the socket is full and data stays queued; any other flush failure means
    // the connection is lost.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        connection_.raiseLost();
    }
    std::array<pollfd, 4> waits{
        pollfd{wl_display_get_fd(display), POLLIN, 0}, pollfd{closeRequestDescriptor(), POLLIN, 0},
        pollfd{repeatTimer_, POLLIN, 0}, pollfd{bridgeDescriptor(), POLLIN, 0}};
    // A failed poll, as when a signal interrupts it, cancels the read and returns false, and
    // waitForInput's loop calls again.
    if (::poll(waits.data(), waits.size(), -1) < 0) {
        wl_display_cancel_read(display);
        return false;
    }
    // POLLHUP or POLLERR also lead to read_events, so a hang-up surfaces there as a lost
    // connection.
    if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        if (wl_display_read_events(display) < 0) {
            connection_.raiseLost();
        }
    } else {
        wl_display_cancel_read(display);
    }
    dispatchPending();
    // A close request from outside (a signal) ends a drag under way, then asks to close.
    if ((waits[1].revents & POLLIN) != 0 && takeCloseRequest()) {
        translator_.mouseTakenAway(batch_);
        translator_.closeRequested(batch_);
    }
    if ((waits[2].revents & POLLIN) != 0) {
        // The read drains the timer. expirations counts every missed interval, but only one
        // repetition is pushed.
        std::uint64_t expirations = 0;
        if (::read(repeatTimer_, &expirations, sizeof expirations) == sizeof expirations &&
            repeatingKey_) {
            if (const std::optional<InputEvent> key = keys_.translate(*repeatingKey_)) {
                // However late the program is, one repetition: keys never pile up.
                batch_.push_back(*key);
            }
        }
    }
    // Only readiness of the fourth descriptor answers true.
    return (waits[3].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void WaylandWindowBackend::reportFocus(bool focused) {
    // Focus is reported only when it changes, so repeated enters produce a single event.
    if (focused != focusReported_) {
        focusReported_ = focused;
        batch_.push_back(
            {focused ? InputEvent::Kind::FocusGained : InputEvent::Kind::FocusLost, 0, 0});
    }
}

void WaylandWindowBackend::startRepeat(std::uint32_t key) {
    if (repeatTimer_ < 0 || repeatRate_ == 0 || !keys_.repeats(key)) {
        stopRepeat();
        return;
    }
    repeatingKey_ = key;
    // Example: a rate of 25 per second gives an interval of 40,000,000 ns. A delay of 600 ms sets
    // it_value to 0 s and 600,000,000 ns.
    const long interval = 1'000'000'000L / repeatRate_;
    itimerspec timer{};
    timer.it_value.tv_sec = repeatDelay_ / 1000;
    timer.it_value.tv_nsec = static_cast<long>(repeatDelay_ % 1000) * 1'000'000L;
    timer.it_interval.tv_sec = interval / 1'000'000'000L;
    timer.it_interval.tv_nsec = interval % 1'000'000'000L;
    ::timerfd_settime(repeatTimer_, 0, &timer, nullptr);
}

void WaylandWindowBackend::stopRepeat() {
    repeatingKey_.reset();
    if (repeatTimer_ >= 0) {
        // An all-zero it_value disarms the timer.
        const itimerspec stopped{};
        ::timerfd_settime(repeatTimer_, 0, &stopped, nullptr);
    }
}

std::unique_ptr<Backend> makeWaylandBackend(const std::string& title,
                                            std::optional<int> requestedScale) {
    // A DisplayError from the constructor reaches the caller before any backend is handed out.
    return std::make_unique<WaylandWindowBackend>(title, requestedScale);
}

}  // namespace tev
