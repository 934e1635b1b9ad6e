#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame_layout.hpp"
#include "pointer_translator.hpp"
#include "tev/backend.hpp"
#include "window_placement.hpp"

namespace tev {

// The application window on the Windows desktop.
//
// - The process is aware of each monitor's DPI; without an explicit scale the window takes the
//   whole scale its DPI asks for, and takes it again when it moves to a monitor of another DPI.
// - The window is made hidden and shown with its first frame. Frames are shown from the
//   platform's own pixels with StretchDIBits: the changed rectangles after each paint pass,
//   and whatever the system asks for in WM_PAINT. The background is never erased.
// - Maximised, the window shows the whole frame at the largest whole scale that fits, centred,
//   on a plain grey margin; pointer input over the margin is ignored, except during a drag.
// - While a control holds the capture, the window holds the mouse capture (SetCapture), so a
//   drag reports outside the window and its release arrives wherever it happens. When the
//   system takes the mouse away (WM_CAPTURECHANGED to another window, WM_KILLFOCUS, the
//   window minimised), the drag ends with one CaptureLost.
// - Keys come as virtual keys (WM_KEYDOWN, WM_SYSKEYDOWN), the wheel in notches of
//   WHEEL_DELTA (WM_MOUSEWHEEL, WM_MOUSEHWHEEL), the close button as WM_CLOSE.
// - Waiting for input blocks in GetMessage: an idle program uses no processor time. Whatever
//   is already waiting is handled in one batch, so consecutive movements merge into the latest.
class Win32WindowBackend : public Backend {
  public:
    Win32WindowBackend(const std::string& title, std::optional<int> requestedScale);
    ~Win32WindowBackend() override;
    Win32WindowBackend(const Win32WindowBackend&) = delete;
    Win32WindowBackend& operator=(const Win32WindowBackend&) = delete;

    void present(const Surface& frame, const Region& changed) override;
    void waitForInput(const Surface& frame, std::vector<InputEvent>& input) override;
    void captureChanged(bool held) override;
    FramePlacement framePlacement() const override;

  private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // The scale without an explicit one: the window's DPI in steps of 96.
    int scaleForDpi(UINT dpi) const;
    // The window's outer size for a client area of the frame at `scale`, at `dpi`.
    SIZE outerSize(int scale, UINT dpi) const;
    void relayout(int clientWidth, int clientHeight);
    // Draws the frame's rectangle `rect` (frame pixels) and, with `margins`, the margin around
    // the frame, on `dc`.
    void draw(HDC dc, const DeviceRect& rect, bool margins) const;
    void keyDown(WPARAM virtualKey, LPARAM flags);
    void wheel(LPARAM screenPosition, int right, int up);
    void reportFocus(bool focused);

    HWND window_ = nullptr;
    HICON icon_ = nullptr;
    HICON smallIcon_ = nullptr;
    std::optional<int> requestedScale_;
    WindowPlacement placement_;
    FrameLayout layout_;
    PointerTranslator pointer_;
    // The batch that waitForInput is collecting, and the frame it shows, while it runs.
    std::vector<InputEvent>* batch_ = nullptr;
    const Surface* frame_ = nullptr;
    std::optional<std::pair<int, int>> lastPointer_;
    // Parts of a notch the wheel turned, kept until they make a whole one.
    int wheelRemainderUp_ = 0;
    int wheelRemainderRight_ = 0;
    bool shown_ = false;
    bool releasingCapture_ = false;
    bool focusReported_ = true;
};

}  // namespace tev
