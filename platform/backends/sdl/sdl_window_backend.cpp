#include "sdl_window_backend.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <wayland-client.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "sdl_backend.hpp"
#include "sdl_keys.hpp"
#include "sdl_x11_grab.hpp"
#include "stderr_capture.hpp"
#include "tev/program_icon.hpp"
#include "tev/surface.hpp"
#include "tev/tev_crt.hpp"
#include "wayland_probe.hpp"
#include "window_identity.hpp"
#include "window_placement.hpp"
#include "x11_errors.hpp"

namespace tev {

namespace {

// The desktop drivers worth trying, from the environment the desktop sets. SDL would
// otherwise fall back to drivers that show nothing (its offscreen driver), so a program
// without a display would run unseen instead of saying so. SDL_VIDEODRIVER still overrides.
std::string desktopDrivers() {
    std::string drivers;
    if (const char* x11 = std::getenv("DISPLAY"); x11 != nullptr && *x11 != '\0') {
        drivers = "x11";
    }
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY");
        wayland != nullptr && *wayland != '\0') {
        drivers += drivers.empty() ? "wayland" : ",wayland";
    }
    return drivers;
}

std::string displayName() {
    std::string name;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
            name += std::string(name.empty() ? "" : ", ") + variable + "=" + value;
        }
    }
    return " (" + (name.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : name) + ")";
}

[[noreturn]] void raiseNoDisplay(const char* what, const std::string& reason) {
    SDL_Quit();
    throw DisplayError(std::string(what) + displayName() + ": " + reason +
                       "; to run without a display, use --platform offscreen");
}

// A list of SDL's video drivers, "x11,wayland", as SDL reads it: names apart, in lower case
// (SDL matches them ignoring case).
std::vector<std::string> driverList(const std::string& drivers) {
    std::vector<std::string> list;
    std::string name;
    for (const char c : drivers + ",") {
        if (c != ',') {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!name.empty()) {
            list.push_back(std::exchange(name, {}));
        }
    }
    return list;
}

std::string joined(const std::vector<std::string>& list) {
    std::string drivers;
    for (const std::string& name : list) {
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    return drivers;
}

SDL_Rect placed(const DeviceRect& rect, const FrameLayout& layout) {
    return {layout.x + rect.x * layout.scale, layout.y + rect.y * layout.scale,
            rect.width * layout.scale, rect.height * layout.scale};
}

// Whether DISPLAY names an X screen other than the first (":0.1").
bool displayNamesALaterScreen() {
    const char* name = std::getenv("DISPLAY");
    const char* colon = name != nullptr ? std::strrchr(name, ':') : nullptr;
    const char* dot = colon != nullptr ? std::strchr(colon, '.') : nullptr;
    int screen = 0;
    return dot != nullptr &&
           std::from_chars(dot + 1, dot + std::strlen(dot), screen).ec == std::errc() && screen > 0;
}

}  // namespace

// SDL's event filter: the backend decides what enters SDL's queue.
FramePlacement SdlWindowBackend::framePlacement() const {
    FramePlacement placement{layout_.x, layout_.y, layout_.x, layout_.y, layout_.scale};
    int windowX = 0;
    int windowY = 0;
    // Where the window lies on the screen, as far as the system tells (Wayland does not).
    SDL_GetWindowPosition(window_, &windowX, &windowY);
    placement.screenX += windowX;
    placement.screenY += windowY;
    return placement;
}

int SDLCALL filterSdlEvent(void* backend, SDL_Event* event);

SdlWindowBackend::SdlWindowBackend(const std::string& title, std::optional<int> requestedScale)
    : scale_(requestedScale.value_or(1)),
      layout_(FrameLayout::exact(TevCrt::PixelWidth, TevCrt::PixelHeight, scale_)),
      pointer_(scale_) {
    // SDL would turn SIGINT and SIGTERM into a quit event of its own; start-up makes them
    // (and SIGHUP) close requests that every backend reports alike.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A press that gives the window the focus also acts: pressing on the knob of a window in
    // the background starts a drag at once, as in other programs on the desktop.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A color mixer left open must not keep the screen saver away.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    const char* chosenDrivers = std::getenv("SDL_VIDEODRIVER");
    std::string drivers = chosenDrivers != nullptr && *chosenDrivers != '\0'
                              ? std::string(chosenDrivers)
                              : desktopDrivers();
    if (drivers.empty() && chosenDrivers == nullptr) {
        raiseNoDisplay("cannot open a display", "no desktop session found");
    }
    // SDL's Wayland driver crashes inside SDL_Init on a compositor without a seat: one the
    // program cannot use is left out, and when nothing else is left, said so.
    if (std::vector<std::string> list = driverList(drivers); std::erase(list, "wayland") > 0) {
        if (const std::optional<std::string> unusable = waylandUnusableReason()) {
            drivers = joined(list);
            if (drivers.empty()) {
                raiseNoDisplay("cannot open the display", *unusable);
            }
        }
    }
    // Overrides SDL_VIDEODRIVER, which SDL would otherwise read past the hint: the list is
    // that variable's own, less what cannot be used.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
    // On Wayland the window's title bar and close button are drawn by the program itself
    // through libdecor (its plugin draws them), where the compositor does not offer to draw
    // them; this is SDL's default, written here because without it the window has no frame.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "1");
    // With XRandR SDL lists the displays of every X screen, the first screen's first, and
    // places a window by its position, which always finds one of the first screen's. Without
    // it SDL shows only the screen that DISPLAY names, which is the one the user asked for.
    if (displayNamesALaterScreen()) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
    }
    // Before SDL connects: SDL keeps the error handler it finds and puts it back when it
    // closes its connections, which is when a late error would arrive.
    installX11ErrorHandlers(title);
    // The X library writes a server's reason for refusing the connection to stderr itself;
    // it belongs in the program's one line.
    StderrCapture serverReason;
    const bool initialised = SDL_Init(SDL_INIT_VIDEO) == 0;
    const std::string reason = serverReason.restoreAndRead();
    if (!initialised) {
        raiseNoDisplay("cannot open the display",
                       SDL_GetError() + (reason.empty() ? "" : " (" + reason + ")"));
    }
    SDL_SetEventFilter(filterSdlEvent, this);
    // On X11 the window surface is plain memory that SDL puts on the screen with shared-memory
    // images. SDL's default would copy it into an OpenGL texture instead, which on machines
    // without a GPU costs far more memory and start-up time and makes SDL replace the window
    // it first showed. Other drivers (Wayland) have no surface of their own and reach one only
    // through that texture, so they keep SDL's default.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && std::string_view(driver) == "x11") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    } else if (driver != nullptr && std::string_view(driver) == "wayland") {
        onWayland_ = true;
    }
    // The program reads keys, never keyboard text: no input method needs to run for it.
    SDL_StopTextInput();

    // The window opens wholly inside the part of the screen that panels leave free: a
    // --scale that does not fit is made smaller, and says so.
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect screen;
    if (SDL_Rect usable;
        SDL_GetDisplayBounds(0, &screen) == 0 && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        const WindowPlacement placement =
            placeWindow(TevCrt::PixelWidth, TevCrt::PixelHeight, requestedScale, 1,
                        workAreaOnScreen(usable.x, usable.y, usable.w, usable.h,
                                         {screen.x, screen.y, screen.w, screen.h}));
        if (!placement.note.empty()) {
            std::cerr << title << ": " << placement.note << std::endl;
        }
        scale_ = placement.scale;
        layout_ = FrameLayout::exact(TevCrt::PixelWidth, TevCrt::PixelHeight, scale_);
        pointer_ = PointerTranslator(scale_);
        x = placement.area.x;
        y = placement.area.y;
    }
    window_ = SDL_CreateWindow(title.c_str(), x, y, TevCrt::PixelWidth * scale_,
                               TevCrt::PixelHeight * scale_, SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        raiseNoDisplay("cannot create the window on the display", SDL_GetError());
    }
    describeToDesktop(title);
}

void SdlWindowBackend::describeToDesktop(const std::string& title) {
    const std::span<const IconImage> icon = programIcon();
    // The largest picture: the desktop scales it down where it needs less.
    const auto largest =
        std::max_element(icon.begin(), icon.end(), [](const IconImage& a, const IconImage& b) {
            return a.width * a.height < b.width * b.height;
        });
    if (largest != icon.end() && largest->argb != nullptr && largest->width > 0 &&
        largest->height > 0) {
        const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> picture(
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(largest->argb),
                                               largest->width, largest->height, 32,
                                               largest->width * 4, SDL_PIXELFORMAT_ARGB8888),
            SDL_FreeSurface);
        if (picture != nullptr) {
            SDL_SetWindowIcon(window_, picture.get());
        }
    }
    // On X11, SDL names the window's class after the program's file, the same word twice;
    // the X11 backend's class (what the desktop entry's StartupWMClass names) replaces it.
    // On Wayland the application id stays the program's file name, the desktop entry's name.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        WindowClass windowClass = windowClassFor(title);
        XClassHint hint{windowClass.instance.data(), windowClass.name.data()};
        XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
        XFlush(info.info.x11.display);
    }
}

SdlWindowBackend::~SdlWindowBackend() {
    closeWatcher_.reset();
    busWatcher_.reset();
    SDL_SetEventFilter(nullptr, nullptr);
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

std::unique_ptr<Surface> SdlWindowBackend::createFrame(int width, int height) {
    SDL_Surface* target = scale_ == 1 ? SDL_GetWindowSurface(window_) : nullptr;
    // The frame's pixels are 32 bits with red in bits 16 to 23, rows whole words apart:
    // SDL's RGB888. Where the window surface has that layout the frame can live in it.
    if (target == nullptr || target->format->format != SDL_PIXELFORMAT_RGB888 ||
        target->w < width || target->h < height || width * 4 > target->pitch ||
        target->pitch % 4 != 0) {
        return Backend::createFrame(width, height);
    }
    auto frame = std::make_unique<Surface>(static_cast<std::uint32_t*>(target->pixels), width,
                                           height, target->pitch);
    sharedFrame_ = frame.get();
    return frame;
}

void SdlWindowBackend::moveFrameOffWindowSurface() {
    // SDL frees the old window surface only when asked for a new one, so its pixels are still
    // there to copy.
    ownFramePixels_.resize(static_cast<std::size_t>(sharedFrame_->width()) *
                           sharedFrame_->height());
    sharedFrame_->moveToMemory(ownFramePixels_.data(), sharedFrame_->width() * 4);
    sharedFrame_ = nullptr;
}

void SdlWindowBackend::present(const Surface& frame, const Region& changed) {
    if (!shown_) {
        // The first frame goes into the window surface while the window is still hidden, and
        // onto the screen as soon as the window shows, so the window never shows empty.
        drawIntoWindowSurface(frame, Region(frame.bounds()));
        SDL_ShowWindow(window_);
        shown_ = true;
        SDL_UpdateWindowSurface(window_);
        showDecorations(frame);
        return;
    }
    const std::vector<SDL_Rect>& areas = drawIntoWindowSurface(frame, changed);
    if (!areas.empty() &&
        SDL_UpdateWindowSurfaceRects(window_, areas.data(), static_cast<int>(areas.size())) != 0 &&
        sharedFrame_ != nullptr) {
        // SDL gave up the window surface that holds the frame: copy from now on.
        moveFrameOffWindowSurface();
        showWholeFrame(frame);
    }
}

void SdlWindowBackend::showDecorations(const Surface& frame) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) {
        return;
    }
    // On Wayland the compositor answers the window's first frame with the window's state
    // (active), and libdecor redraws the title bar for it, in surfaces that show only with the
    // window's next commit. An idle program would make none: the state is fetched now and
    // the frame committed once more, so the title bar shows from the start.
    wl_display_roundtrip(info.info.wl.display);
    showWholeFrame(frame);
}

void SdlWindowBackend::showWholeFrame(const Surface& frame) {
    if (!shown_) {
        return;
    }
    if (const std::vector<ScreenArea> margins = layout_.margins(); !margins.empty()) {
        if (SDL_Surface* target = SDL_GetWindowSurface(window_); target != nullptr) {
            const Uint32 color =
                SDL_MapRGB(target->format, kMarginColor.red, kMarginColor.green, kMarginColor.blue);
            for (const ScreenArea& band : margins) {
                const SDL_Rect rect{band.x, band.y, band.width, band.height};
                SDL_FillRect(target, &rect, color);
            }
        }
    }
    drawIntoWindowSurface(frame, Region(frame.bounds()));
    SDL_UpdateWindowSurface(window_);
}

void SdlWindowBackend::relayout() {
    // SDL 2.26 on Wayland takes a size the compositor imposes with the fullscreen state (a
    // kiosk shell's whole output) as a fullscreen window whose drawing it fits to the
    // window's own fixed size: the compositor then shows only part of it. Out of that state
    // SDL draws the whole size the compositor gives, which the frame is laid out in.
    if (onWayland_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(window_, 0);
    }
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) {
        return;
    }
    layout_ = layoutFrame(TevCrt::PixelWidth, TevCrt::PixelHeight, target->w, target->h);
    scale_ = layout_.scale;
    pointer_.setLayout(layout_);
}

void SdlWindowBackend::reportFocus(bool focused, std::vector<InputEvent>& input) {
    if (focused != focusReported_) {
        focusReported_ = focused;
        input.push_back(
            {focused ? InputEvent::Kind::FocusGained : InputEvent::Kind::FocusLost, 0, 0});
    }
}

const std::vector<SDL_Rect>& SdlWindowBackend::drawIntoWindowSurface(const Surface& frame,
                                                                     const Region& area) {
    std::vector<SDL_Rect>& areas = windowAreas_;
    areas.clear();
    const RegionRects rects = area.rects();
    if (rects.empty()) {
        return areas;
    }
    if (&frame == sharedFrame_) {
        // Already in the window surface.
        for (const DeviceRect& rect : rects) {
            areas.push_back({rect.x, rect.y, rect.width, rect.height});
        }
        return areas;
    }
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) {
        throw DisplayError(std::string("cannot draw into the window: ") + SDL_GetError());
    }
    // The frame's pixels are 32 bits per pixel with red in bits 16 to 23: SDL's RGB888. SDL
    // reads them in place (it takes them as writable, but a blit source is only read).
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> source(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(frame.data()), frame.width(),
                                           frame.height(), 32, frame.bytesPerRow(),
                                           SDL_PIXELFORMAT_RGB888),
        SDL_FreeSurface);
    if (source == nullptr) {
        throw DisplayError(std::string("cannot draw into the window: ") + SDL_GetError());
    }

    areas.reserve(rects.size());
    for (const DeviceRect& rect : rects) {
        SDL_Rect from{rect.x, rect.y, rect.width, rect.height};
        SDL_Rect to = placed(rect, layout_);
        // Whole-number enlargement with SDL's nearest-pixel stretch: each frame pixel becomes
        // a block of scale x scale window pixels of the same color.
        SDL_BlitScaled(source.get(), &from, target, &to);
        areas.push_back(placed(rect, layout_));
    }
    return areas;
}

void SdlWindowBackend::waitForInput(const Surface& frame, std::vector<InputEvent>& input) {
    if (closeWatcher_ == nullptr) {
        closeWatcher_ = std::make_unique<SdlCloseWatcher>(closeRequestDescriptor());
    }
    if (busWatcher_ == nullptr || busWatcher_->descriptor() != bridgeDescriptor()) {
        busWatcher_.reset();
        if (bridgeDescriptor() >= 0) {
            busWatcher_ = std::make_unique<SdlBusWatcher>(bridgeDescriptor());
        }
    } else {
        busWatcher_->rearm();
    }
    const std::size_t before = input.size();
    busCalled_ = false;
    while (input.size() == before && !busCalled_) {
        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0) {
            throw DisplayError(std::string("lost the display: ") + SDL_GetError());
        }
        handle(event, frame, input);
        // Everything already waiting goes into the same batch, so that consecutive pointer
        // movements can be merged.
        while (SDL_PollEvent(&event) != 0) {
            handle(event, frame, input);
        }
        // SDL's queue is empty: the latest motion the filter dropped, if nothing came after
        // it, is the newest input of all.
        waitingMotions_ = 0;
        if (droppedMotion_) {
            pointer_.motion(droppedMotion_->x, droppedMotion_->y, droppedMotion_->leftButtonHeld,
                            input);
            droppedMotion_.reset();
        }
    }
}

int SDLCALL filterSdlEvent(void* backend, SDL_Event* event) {
    return static_cast<SdlWindowBackend*>(backend)->admit(*event) ? 1 : 0;
}

bool SdlWindowBackend::admit(const SDL_Event& event) {
    // A few thousand waiting motions are far more than a frame's worth, and far fewer than
    // SDL's queue holds.
    constexpr int kMostWaitingMotions = 4096;
    // Of the X events SDL passes on during a drag, only the crossing events tell anything
    // (see captureChanged); the others would add one more event to the queue for every
    // motion.
    if (event.type == SDL_SYSWMEVENT && !isX11CrossingEvent(*event.syswm.msg)) {
        return false;
    }
    if (event.type != SDL_MOUSEMOTION) {
        if (droppedMotion_) {
            // The latest dropped motion goes into the queue straight ahead of this event (a
            // release must find the knob where the pointer last was); adding it directly
            // passes no filter.
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            motion.motion.x = droppedMotion_->x;
            motion.motion.y = droppedMotion_->y;
            motion.motion.state = droppedMotion_->leftButtonHeld ? SDL_BUTTON_LMASK : 0;
            droppedMotion_.reset();
            if (SDL_PeepEvents(&motion, 1, SDL_ADDEVENT, 0, 0) == 1) {
                ++waitingMotions_;
            }
        }
        return true;
    }
    if (waitingMotions_ >= kMostWaitingMotions) {
        droppedMotion_ = DroppedMotion{event.motion.x, event.motion.y,
                                       (event.motion.state & SDL_BUTTON_LMASK) != 0};
        return false;
    }
    droppedMotion_.reset();
    ++waitingMotions_;
    return true;
}

void SdlWindowBackend::handle(const SDL_Event& event, const Surface& frame,
                              std::vector<InputEvent>& input) {
    if (busWatcher_ != nullptr && busWatcher_->isBusEvent(event)) {
        // A screen reader's request: the platform answers it when the wait returns.
        busCalled_ = true;
        return;
    }
    if (closeWatcher_->isCloseEvent(event)) {
        if (takeCloseRequest()) {
            pointer_.mouseTakenAway(input);
            pointer_.closeRequested(input);
        }
        return;
    }
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                pointer_.press(event.button.x, event.button.y, input);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) {
                pointer_.release(event.button.x, event.button.y, input);
            }
            break;
        case SDL_MOUSEWHEEL: {
            // SDL counts notches up and to the right, as the platform does, unless the
            // system's setting turns them around. On X11 they are buttons 4 and 5 (up, down)
            // and 6 and 7 (left, right).
            const bool flipped = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
            // Turned around without wrapping: the most negative count has no opposite.
            auto notches = [flipped](Sint32 count) {
                return flipped ? -std::max(count, -std::numeric_limits<Sint32>::max()) : count;
            };
#if SDL_VERSION_ATLEAST(2, 26, 0)
            const int x = event.wheel.mouseX;
            const int y = event.wheel.mouseY;
#else
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
#endif
            pointer_.wheel(x, y, notches(event.wheel.x), notches(event.wheel.y), input);
            break;
        }
        case SDL_KEYDOWN:
            // Held keys repeat, so holding an arrow key keeps a slider moving.
            if (const std::optional<InputEvent> key = translateKeyDown(event.key)) {
                input.push_back(*key);
            }
            break;
        case SDL_MOUSEMOTION:
            waitingMotions_ = std::max(0, waitingMotions_ - 1);
            pointer_.motion(event.motion.x, event.motion.y,
                            (event.motion.state & SDL_BUTTON_LMASK) != 0, input);
            break;
        case SDL_SYSWMEVENT:
            // Only asked for during a drag (see captureChanged).
            if (pointer_.leftButtonDown() && pointerGrabBroken(*event.syswm.msg, window_)) {
                pointer_.mouseTakenAway(input);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    pointer_.closeRequested(input);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // SDL makes a new window surface for the new size: the frame cannot stay
                    // in the old one.
                    if (sharedFrame_ != nullptr) {
                        moveFrameOffWindowSurface();
                    }
                    relayout();
                    showWholeFrame(frame);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED:
                    // The system lost what the window showed, or SDL made a new window
                    // surface: show the last frame again.
                    showWholeFrame(frame);
                    break;
                // Losing the focus ends a drag but leaves the keyboard focus among the controls
                // where it was.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    pointer_.mouseTakenAway(input);
                    reportFocus(false, input);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    reportFocus(true, input);
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                    pointer_.mouseTakenAway(input);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void SdlWindowBackend::captureChanged(bool held) {
    pointer_.captureChanged(held);
    // Held through the system, so a drag goes on reporting while the pointer is outside the
    // window and its release arrives wherever it happens. SDL refuses it while the window
    // has no focus; the drag then still ends through the lost-capture report.
    SDL_CaptureMouse(held ? SDL_TRUE : SDL_FALSE);
    // The system's own events show when a server ends the grab by itself; SDL wraps each one
    // in an event of its own, so they are asked for only while a drag needs them,  and only
    // the crossing events among them enter the queue (admit).
    SDL_EventState(SDL_SYSWMEVENT, held ? SDL_ENABLE : SDL_DISABLE);
}

std::unique_ptr<Backend> makeWindowBackend(const std::string& title,
                                           std::optional<int> requestedScale) {
    return std::make_unique<SdlWindowBackend>(title, requestedScale);
}

}  // namespace tev
