#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tev/color.hpp"

// Xlib's types stay in x_client.cpp: its macros (None, Bool, Status, ...) clash with the
// rest of the code.
struct _XDisplay;

namespace tev::e2e {

// An X window's id.
using XWindowId = unsigned long;

// Pixels read back from the X server, top-left origin.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB

    Rgb at(int x, int y) const;
    void writePng(const std::string& path) const;
};

// Where a window lies on the screen, in root-window pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The test's own connection to an X server: it finds the program's window, moves the real
// pointer and presses the real button through the XTest extension (the same path a person's
// mouse takes into the server), reads pixels back from the screen, and acts as a window
// manager would (asks a window to close, gives the focus to another window, hides a window).
class XClient {
  public:
    // Raises std::runtime_error when the display cannot be opened or lacks XTest.
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    int screenWidth() const;
    int screenHeight() const;

    // The viewable window titled `title`, searched through the whole window tree.
    std::optional<XWindowId> findWindow(const std::string& title);
    ScreenRect placement(XWindowId window);

    // The real pointer, at root-window pixels, and the left button.
    void movePointer(int x, int y);
    void pressLeftButton();
    void releaseLeftButton();
    // `count` pointer motions as fast as the server takes them, alternating between (x1, y)
    // and (x2, y): a flood that no program keeps up with one by one.
    void floodPointer(int x1, int x2, int y, int count);
    // A key pressed and released, by its key symbol's name ("Right", "Page_Down",
    // "ISO_Left_Tab", "q"), with Shift or Control held around it, as a keyboard sends it.
    void typeKey(const std::string& keysymName, bool shift, bool control);
    // A key pressed (down) or released, held in between: a modifier around a pointer gesture.
    void holdKey(const std::string& keysymName, bool down);
    // Puts the symbol alone on a key that had none, as a keyboard mapping with a key of its
    // own for it does; typeKey then types that key.
    void giveSymbolAKeyOfItsOwn(const std::string& keysymName);
    // One notch of the wheel: buttons 4 and 5 turn it up and down, 6 and 7 left and right.
    void clickButton(unsigned int button);
    // Gives a window the keyboard focus, as a window manager does when it is clicked.
    void focus(XWindowId window);
    // Moves a window, as a window manager would, to (x, y) of the screen.
    void moveWindow(XWindowId window, int x, int y);

    Screenshot capture(const ScreenRect& area);

    // Asks the window manager to show a window fullscreen (_NET_WM_STATE), as a desktop's
    // shortcut or `wmctrl -b add,fullscreen` does.
    void requestFullscreen(XWindowId window);
    // Whether a window manager runs on the screen (it names its check window on the root,
    // _NET_SUPPORTING_WM_CHECK, once it has taken over).
    bool windowManagerRunning();

    // WM_DELETE_WINDOW, as a window manager sends it when the user clicks the close button.
    void requestClose(XWindowId window);
    // What a hostile or careless client can do to another program's window: destroy it
    // (`xdotool windowclose`), or have the server close the program's connection
    // (`xdotool windowkill`).
    void destroyWindow(XWindowId window);
    void killClientOf(XWindowId window);
    // Makes a small window of the test's own, shows it and gives it the keyboard focus.
    void focusAnotherWindow();
    void hide(XWindowId window);
    void show(XWindowId window);

    // What a window says about itself to a window manager: a property's raw bytes (8-bit
    // properties such as WM_NAME or WM_CLASS) or its numbers (32-bit ones such as
    // _NET_WM_PID); nothing when the window has no such property.
    std::optional<std::string> textProperty(XWindowId window, const std::string& name);
    std::vector<long> numberProperty(XWindowId window, const std::string& name);
    // The least and the largest size in WM_NORMAL_HINTS, {0, 0, 0, 0} where unset.
    struct SizeLimits {
        int minWidth = 0;
        int minHeight = 0;
        int maxWidth = 0;
        int maxHeight = 0;
    };
    SizeLimits sizeLimits(XWindowId window);

    // What a desktop sets on the root window before programs start: the resource database
    // (RESOURCE_MANAGER, "Xft.dpi:\t192\n") and the work area (_NET_WORKAREA) left free by
    // panels.
    void setResources(const std::string& resources);
    void setWorkArea(const ScreenRect& area);

    // Puts the window into a frame window of the test's own, as a reparenting window manager
    // does; hideFrame unmaps that frame, which makes the program's window unviewable without
    // unmapping it, and so breaks a pointer grab the program holds.
    void putInFrame(XWindowId window);
    void hideFrame();

    // Answers the X errors seen so far (an Xlib error would otherwise end the test).
    std::string takeErrors();

  private:
    void sync();
    // A window manager grabs the button on the windows it manages and holds the pointer still
    // from a press until it has looked at it and let the press go on to the program; input
    // sent in that time may reach the program out of order or not at all. This returns once
    // the window manager has answered a request sent after the press, so it has let the press
    // go by then. Without a window manager it returns at once.
    void waitForWindowManager();

    _XDisplay* display_;
    XWindowId focusWindow_ = 0;
    XWindowId frameWindow_ = 0;
    XWindowId probeWindow_ = 0;
};

}  // namespace tev::e2e
