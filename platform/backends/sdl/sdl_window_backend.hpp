#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame_layout.hpp"
#include "pointer_translator.hpp"
#include "sdl_bus_watcher.hpp"
#include "sdl_close_watcher.hpp"
#include "tev/backend.hpp"

struct SDL_Window;
struct SDL_Rect;
union SDL_Event;

namespace tev {

// The application window on the desktop, drawn through SDL2's software framebuffer: each
// frame copies only the damaged rectangles into the window surface (enlarged `scale` times
// by pixel replication) and updates just those on the screen. Waiting for input blocks in
// the system's wait, so an idle program uses no processor time.
//
// The window is created hidden and shown once its first frame is drawn, so nobody sees it
// empty. Whatever size the desktop imposes (a kiosk or tiling compositor, fullscreen), the
// window shows the whole frame at the largest whole scale that fits, centred on a plain
// margin; pointer input over the margin is ignored, except during a drag. The window's
// keyboard focus going and coming is reported (FocusLost, FocusGained).
class SdlWindowBackend : public Backend {
  public:
    // Raises DisplayError when no display can be opened or the window cannot be made.
    SdlWindowBackend(const std::string& title, std::optional<int> requestedScale);
    ~SdlWindowBackend() override;
    SdlWindowBackend(const SdlWindowBackend&) = delete;
    SdlWindowBackend& operator=(const SdlWindowBackend&) = delete;

    // At scale 1 the frame lives in the window surface itself when its pixel layout allows,
    // so presenting only tells the system which rectangles changed.
    std::unique_ptr<Surface> createFrame(int width, int height) override;
    void present(const Surface& frame, const Region& changed) override;
    void waitForInput(const Surface& frame, std::vector<InputEvent>& input) override;
    void captureChanged(bool held) override;
    FramePlacement framePlacement() const override;

  private:
    // SDL reads every X event that waits into a queue of its own, all at once, and drops what
    // does not fit (65,535 events), releases among them, when the program falls behind a flood
    // of pointer motions. The filter keeps that queue short: while many motions wait it drops
    // further ones, keeping the latest, which goes into the queue ahead of the next other
    // event, or to the batch once the queue is empty (the program merges waiting motions into
    // the latest anyway).
    friend int filterSdlEvent(void* backend, SDL_Event* event);
    // Answers whether the event goes into SDL's queue.
    bool admit(const SDL_Event& event);

    void handle(const SDL_Event& event, const Surface& frame, std::vector<InputEvent>& input);
    // Copies the device pixels `area` of `frame` into the window surface, enlarged; answers the
    // window rectangles they cover, for the update that puts them on the screen (a list the
    // backend keeps and reuses, valid until the next call).
    const std::vector<SDL_Rect>& drawIntoWindowSurface(const Surface& frame, const Region& area);
    // After the first frame: on Wayland, what the window's decorations need to show.
    void showDecorations(const Surface& frame);
    // After an expose or a restore: the last frame again, all of it, with the margin.
    void showWholeFrame(const Surface& frame);
    // The window surface has a new size: the frame is laid out in it.
    void relayout();
    // What the desktop shows of the window besides its title: its X class and its icon.
    void describeToDesktop(const std::string& title);
    void reportFocus(bool focused, std::vector<InputEvent>& input);

    // When SDL has let go of the window surface that holds the frame (the window was
    // resized), the frame moves to memory of the backend's own and is copied from then on.
    void moveFrameOffWindowSurface();

    int scale_;
    // The frame, while its pixels are the window surface's; null when frames are copied.
    Surface* sharedFrame_ = nullptr;
    std::vector<std::uint32_t> ownFramePixels_;
    // The window rectangles of the last present, kept so that presenting allocates nothing.
    std::vector<SDL_Rect> windowAreas_;
    SDL_Window* window_ = nullptr;
    bool shown_ = false;
    // The keyboard focus as last reported to the platform, which starts out assuming it.
    bool focusReported_ = true;
    // SDL draws through its Wayland driver.
    bool onWayland_ = false;
    FrameLayout layout_;
    PointerTranslator pointer_;
    // Motions in SDL's queue that the filter let through and the batch has not read yet.
    int waitingMotions_ = 0;
    // The latest motion the filter dropped, while no later event has been queued.
    struct DroppedMotion {
        int x = 0;
        int y = 0;
        bool leftButtonHeld = false;
    };
    std::optional<DroppedMotion> droppedMotion_;
    // Started with the first wait, once start-up has handed over the close requests.
    std::unique_ptr<SdlCloseWatcher> closeWatcher_;
    std::unique_ptr<SdlBusWatcher> busWatcher_;
    // Whether the wait under way met the screen readers' bus event.
    bool busCalled_ = false;
};

}  // namespace tev
