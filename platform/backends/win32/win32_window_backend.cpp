/*
 * Shows the program's frame in a Windows desktop window through GDI and turns window messages into
 * input events. The constructor registers the window class with the program's icons, places the
 * window at the system DPI and creates it with this object as its creation parameter;
 * windowProcedure uses that parameter to route every later message to handle. frame_ points at the
 * caller's surface and is kept between calls, because WM_PAINT can redraw it at any time. present
 * draws only changed rectangles straight to the window. waitForInput pumps messages while batch_
 * points at the caller's vector, so events made by handle land there; outside it they are dropped.
 */
#include "win32_window_backend.hpp"

#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>

#include "tev/geometry.hpp"
#include "tev/program_icon.hpp"
#include "tev/surface.hpp"
#include "tev/tev_crt.hpp"
#include "win32_backend.hpp"
#include "win32_keys.hpp"

namespace tev {

namespace {

// A second registration in the same process fails with ERROR_CLASS_ALREADY_EXISTS, which the
// constructor accepts.
constexpr wchar_t kWindowClass[] = L"TevApplicationWindow";
// A fixed size, as on the other desktops: no sizing border; maximising shows the frame whole on
// a margin.
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD kWindowExStyle = WS_EX_APPWINDOW;
constexpr int kDefaultDpi = USER_DEFAULT_SCREEN_DPI;

// The first call only measures the UTF-16 length and the second converts. A failed or empty
// conversion yields length 0 and so an empty string.
std::wstring toWide(const std::string& text) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            length);
    }
    return wide;
}

// GetLastError holds the thread's last failure, so this must run before another system call can
// overwrite it.
std::string lastErrorText() {
    return "system error " + std::to_string(GetLastError());
}

// An icon from one of the program's pictures (ARGB, straight alpha), through a 32-bit DIB.
HICON iconFrom(const IconImage& image) {
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = image.width;
    // A negative height makes the DIB top-down, so image rows copy in order with the first row at
    // the top.
    header.bV5Height = -image.height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    // With these masks each 32-bit pixel reads as alpha, red, green and blue from high byte to
    // low, the layout of the ARGB words.
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HBITMAP color = CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&header),
                                           DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (color == nullptr) {
        return nullptr;
    }
    // 32-bit DIB rows need no padding, so the pixels copy as one run of width × height words.
    std::copy_n(image.argb, static_cast<std::size_t>(image.width) * image.height,
                static_cast<std::uint32_t*>(bits));
    // CreateIconIndirect requires a mask bitmap as well as the colour bitmap.
    const HBITMAP mask = CreateBitmap(image.width, image.height, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = color;
    info.hbmMask = mask;
    const HICON icon = CreateIconIndirect(&info);
    // The system copies both bitmaps into the icon, so they are deleted here in every case.
    DeleteObject(color);
    DeleteObject(mask);
    return icon;
}

// The program's picture nearest to `size` pixels a side, made an icon; nullptr without one.
HICON programIconOfSize(int size) {
    // Only the width is compared, and a tie keeps the earlier picture. For example, with pictures
    // 16, 32 and 48 wide and a size of 20, 16 wins because it is 4 away against 12.
    const auto images = programIcon();
    const IconImage* best = nullptr;
    for (const IconImage& image : images) {
        if (best == nullptr || std::abs(image.width - size) < std::abs(best->width - size)) {
            best = &image;
        }
    }
    return best != nullptr ? iconFrom(*best) : nullptr;
}

ScreenArea primaryWorkArea() {
    RECT work{};
    // The work area leaves out the taskbar. If the query fails, the whole primary screen is used.
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
        work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

// The pixels of a frame's rows from `top` on, as a top-down DIB as wide as the frame's rows.
BITMAPINFO rowsInfo(const Surface& frame, int rows) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    // The row stride in pixels serves as the DIB's width, so consecutive rows step by bytesPerRow.
    // The source rectangle in draw then picks the visible columns.
    info.bmiHeader.biWidth = frame.bytesPerRow() / 4;
    info.bmiHeader.biHeight = -rows;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

// pointer_ starts at scale 1 only until the placement gives the real scale. DPI awareness must be
// set before the DPI is queried or a window is made; an unaware process is told 96 dpi and gets
// stretched by the system.
Win32WindowBackend::Win32WindowBackend(const std::string& title, std::optional<int> requestedScale)
    : requestedScale_(requestedScale), pointer_(1) {
    // Each monitor's own DPI, so the window is never stretched blurrily by the system.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The icons belong to this object and are destroyed in the destructor.
    icon_ = programIconOfSize(GetSystemMetrics(SM_CXICON));
    smallIcon_ = programIconOfSize(GetSystemMetrics(SM_CXSMICON));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // CS_OWNDC gives the window one lasting device context, which present fetches each time with
    // GetDC.
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hIcon = icon_;
    windowClass.hIconSm = smallIcon_;
    windowClass.lpszClassName = kWindowClass;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw DisplayError("cannot register the window class: " + lastErrorText());
    }

    // No window exists yet, so the system DPI places it. A monitor of another DPI is corrected
    // below and by WM_DPICHANGED.
    const UINT dpi = GetDpiForSystem();
    // The title bar and borders at this DPI, so that the whole window fits on the screen.
    RECT frameSides{0, 0, 0, 0};
    // Adjusting an empty rectangle leaves negative left and top values and positive right and
    // bottom values equal to the border widths. The signs are flipped to get four thicknesses.
    AdjustWindowRectExForDpi(&frameSides, kWindowStyle, FALSE, kWindowExStyle, dpi);
    const FrameExtents sides{static_cast<int>(-frameSides.left), static_cast<int>(frameSides.right),
                             static_cast<int>(-frameSides.top),
                             static_cast<int>(frameSides.bottom)};
    placement_ = placeWindow(TevCrt::PixelWidth, TevCrt::PixelHeight, requestedScale,
                             scaleForDpi(dpi), primaryWorkArea(), sides);
    // The note is not empty when an explicit scale had to shrink to fit; it is printed once,
    // prefixed by the title.
    if (!placement_.note.empty()) {
        std::cerr << title << ": " << placement_.note << std::endl;
    }
    // Until the first WM_SIZE arrives, the frame fills the client area exactly, with no margin.
    layout_ = FrameLayout::exact(TevCrt::PixelWidth, TevCrt::PixelHeight, placement_.scale);
    pointer_ = PointerTranslator(placement_.scale);

    // Passing this lets windowProcedure attach the object during WM_NCCREATE. Messages sent during
    // creation then already reach handle; batch_ is null, so their input is discarded.
    window_ = CreateWindowExW(kWindowExStyle, kWindowClass, toWide(title).c_str(), kWindowStyle,
                              placement_.outer.x, placement_.outer.y, placement_.outer.width,
                              placement_.outer.height, nullptr, nullptr, instance, this);
    if (window_ == nullptr) {
        throw DisplayError("cannot make the window: " + lastErrorText());
    }
    // The client area exactly the frame's size times the scale, whatever the frame around it.
    RECT client{};
    GetClientRect(window_, &client);
    // The window may open on a monitor whose DPI gives other border sizes. For example, at scale 2
    // the client must be 1280 × 800, so the outer size is recomputed at the window's own DPI.
    if (client.right != placement_.area.width || client.bottom != placement_.area.height) {
        const SIZE fitted = outerSize(placement_.scale, GetDpiForWindow(window_));
        SetWindowPos(window_, nullptr, 0, 0, fitted.cx, fitted.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

Win32WindowBackend::~Win32WindowBackend() {
    if (window_ != nullptr) {
        // The user data is cleared first, so messages sent during DestroyWindow go to
        // DefWindowProcW and not to an object being destroyed.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (icon_ != nullptr) {
        DestroyIcon(icon_);
    }
    if (smallIcon_ != nullptr) {
        DestroyIcon(smallIcon_);
    }
}

int Win32WindowBackend::scaleForDpi(UINT dpi) const {
    return desktopScale(DesktopScaleSettings{static_cast<double>(dpi), std::nullopt, std::nullopt});
}

// The outer size whose client area is the frame times scale, borders measured at dpi.
SIZE Win32WindowBackend::outerSize(int scale, UINT dpi) const {
    RECT rect{0, 0, TevCrt::PixelWidth * scale, TevCrt::PixelHeight * scale};
    AdjustWindowRectExForDpi(&rect, kWindowStyle, FALSE, kWindowExStyle, dpi);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void Win32WindowBackend::relayout(int clientWidth, int clientHeight) {
    const FrameLayout layout =
        layoutFrame(TevCrt::PixelWidth, TevCrt::PixelHeight, clientWidth, clientHeight);
    // Repeated WM_SIZE messages with an unchanged layout cause no repaint.
    if (layout == layout_) {
        return;
    }
    layout_ = layout;
    pointer_.setLayout(layout_);
    // FALSE skips erasing, since WM_PAINT covers every client pixel with margin or frame.
    InvalidateRect(window_, nullptr, FALSE);
}

void Win32WindowBackend::draw(HDC dc, const DeviceRect& rect, bool margins) const {
    // Only WM_PAINT asks for margins. present changes frame pixels only, and the margins stay as
    // they were painted.
    if (margins) {
        const HBRUSH brush =
            CreateSolidBrush(RGB(kMarginColor.red, kMarginColor.green, kMarginColor.blue));
        for (const ScreenArea& margin : layout_.margins()) {
            const RECT area{margin.x, margin.y, margin.x + margin.width, margin.y + margin.height};
            FillRect(dc, &area, brush);
        }
        DeleteObject(brush);
    }
    // A paint rectangle converted from client pixels may reach into the margin beyond the frame,
    // so it is clipped to the frame first.
    const DeviceRect part = rect.intersected(frame_->bounds());
    if (part.isEmpty()) {
        return;
    }
    const int scale = layout_.scale;
    // The DIB describes only the part's rows, and the bits pointer starts at row part.y, so the
    // source y is 0.
    const BITMAPINFO info = rowsInfo(*frame_, part.height);
    // COLORONCOLOR copies without blending, so at a whole scale each frame pixel becomes a solid
    // scale × scale block.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(
        dc, layout_.x + part.x * scale, layout_.y + part.y * scale, part.width * scale,
        part.height * scale, part.x, 0, part.width, part.height,
        frame_->data() + static_cast<std::ptrdiff_t>(part.y) * (frame_->bytesPerRow() / 4), &info,
        DIB_RGB_COLORS, SRCCOPY);
}

void Win32WindowBackend::present(const Surface& frame, const Region& changed) {
    frame_ = &frame;
    // The first call only shows the window. UpdateWindow sends WM_PAINT at once, which draws the
    // whole frame and margins, so changed is not needed then.
    if (!shown_) {
        shown_ = true;
        ShowWindow(window_, SW_SHOWNORMAL);
        UpdateWindow(window_);
        return;
    }
    const HDC dc = GetDC(window_);
    for (const DeviceRect& rect : changed.rects()) {
        draw(dc, rect, false);
    }
    ReleaseDC(window_, dc);
    // Batched GDI calls are sent now, so the picture is on screen when present returns.
    GdiFlush();
}

void Win32WindowBackend::waitForInput(const Surface& frame, std::vector<InputEvent>& input) {
    frame_ = &frame;
    batch_ = &input;
    const std::size_t before = input.size();
    MSG message{};
    // The loop blocks until at least one event has been added; messages that add nothing keep it
    // waiting.
    while (input.size() == before) {
        // A request to close from outside (Ctrl+C in the console) wakes the loop with an empty
        // message and waits here, one byte a request.
        if (takeCloseRequest()) {
            // Any drag is ended before the close is reported.
            pointer_.mouseTakenAway(input);
            pointer_.closeRequested(input);
            break;
        }
        // GetMessageW returns 0 for WM_QUIT and -1 for an error.
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // WM_QUIT, which nothing here posts, or a broken message queue: asked to close.
            pointer_.closeRequested(input);
            break;
        }
        DispatchMessageW(&message);
        // Everything already queued is drained, so a burst such as many mouse moves arrives in one
        // batch. The break leaves only the draining; the outer loop ends once input has grown.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                pointer_.closeRequested(input);
                break;
            }
            DispatchMessageW(&message);
        }
    }
    // From here on handle drops the input it makes.
    batch_ = nullptr;
}

void Win32WindowBackend::captureChanged(bool held) {
    pointer_.captureChanged(held);
    if (held) {
        SetCapture(window_);
    } else if (GetCapture() == window_) {
        // ReleaseCapture sends WM_CAPTURECHANGED at once. The flag keeps handle from reading this
        // release as the pointer being taken away.
        releasingCapture_ = true;
        ReleaseCapture();
        releasingCapture_ = false;
    }
}

FramePlacement Win32WindowBackend::framePlacement() const {
    // The frame's top-left corner, in client and in screen coordinates, together with its scale.
    POINT origin{layout_.x, layout_.y};
    ClientToScreen(window_, &origin);
    return {layout_.x, layout_.y, static_cast<int>(origin.x), static_cast<int>(origin.y),
            layout_.scale};
}

LRESULT CALLBACK Win32WindowBackend::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                                     LPARAM lParam) {
    // WM_NCCREATE comes early in creation and carries the creation parameter, the object passed to
    // CreateWindowExW. window_ is set here because handle needs it before CreateWindowExW returns.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<Win32WindowBackend*>(create->lpCreateParams)->window_ = window;
    }
    auto* backend = reinterpret_cast<Win32WindowBackend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages before WM_NCCREATE, or after the destructor clears the user data, get the default
    // handling.
    if (backend == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return backend->handle(message, wParam, lParam);
}

LRESULT Win32WindowBackend::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // Input that arrives outside waitForInput (while the window is made) is not the user's.
    std::vector<InputEvent> discarded;
    std::vector<InputEvent>& input = batch_ != nullptr ? *batch_ : discarded;
    switch (message) {
        // Nonzero reports the background as erased. Nothing is erased, because WM_PAINT paints
        // every pixel, so the window does not flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(window_, &paint);
            if (frame_ != nullptr) {
                const int scale = layout_.scale;
                const RECT& area = paint.rcPaint;
                // Client pixels become frame pixels: left and top round down, right and bottom
                // round up, so partly covered frame pixels redraw. For example, at scale 2 with
                // the frame at x 10, a paint rectangle from 13 to 20 becomes columns 1 to 4. A
                // margin pixel at 0 gives −5, which draw clips away.
                const int left = floorDiv(static_cast<int>(area.left) - layout_.x, scale);
                const int top = floorDiv(static_cast<int>(area.top) - layout_.y, scale);
                const int right =
                    floorDiv(static_cast<int>(area.right) - layout_.x + scale - 1, scale);
                const int bottom =
                    floorDiv(static_cast<int>(area.bottom) - layout_.y + scale - 1, scale);
                draw(dc, DeviceRect{left, top, right - left, bottom - top}, true);
            }
            EndPaint(window_, &paint);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            const int x = GET_X_LPARAM(lParam);
            const int y = GET_Y_LPARAM(lParam);
            // The press position is remembered so the move filter below compares with the latest
            // position.
            lastPointer_ = {x, y};
            pointer_.press(x, y, input);
            return 0;
        }
        case WM_LBUTTONUP: {
            const int x = GET_X_LPARAM(lParam);
            const int y = GET_Y_LPARAM(lParam);
            lastPointer_ = {x, y};
            pointer_.release(x, y, input);
            return 0;
        }
        case WM_MOUSEMOVE: {
            const std::pair<int, int> at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            const bool leftButtonHeld = (wParam & MK_LBUTTON) != 0;
            // The system repeats the last position now and then: only real movements count.
            if (at == lastPointer_ && leftButtonHeld == pointer_.leftButtonDown()) {
                return 0;
            }
            lastPointer_ = at;
            pointer_.motion(at.first, at.second, leftButtonHeld, input);
            return 0;
        }
        case WM_MOUSEWHEEL:
            // Deltas add up to whole notches of WHEEL_DELTA, and the rest carries over. For
            // example, three deltas of 40 give no notch twice and then one notch with remainder 0.
            // A delta of −150 gives −1 notch and keeps −30.
            wheelRemainderUp_ += GET_WHEEL_DELTA_WPARAM(wParam);
            wheel(lParam, 0, wheelRemainderUp_ / WHEEL_DELTA);
            wheelRemainderUp_ %= WHEEL_DELTA;
            return 0;
        case WM_MOUSEHWHEEL:
            wheelRemainderRight_ += GET_WHEEL_DELTA_WPARAM(wParam);
            wheel(lParam, wheelRemainderRight_ / WHEEL_DELTA, 0);
            wheelRemainderRight_ %= WHEEL_DELTA;
            return 0;
        case WM_KEYDOWN:
            // Only keys with a platform name are consumed; others keep the system's handling.
            if (keyOfVirtualKey(static_cast<unsigned int>(wParam))) {
                keyDown(wParam, lParam);
                return 0;
            }
            break;
        case WM_SYSKEYDOWN:
            // Keys with Alt held (and F10) are reported, and still go to the system, so that
            // Alt+F4, Alt+Space and the menu keys keep working.
            keyDown(wParam, lParam);
            break;
        case WM_CAPTURECHANGED:
            // lParam is the window gaining capture. A deliberate release, or capture moving to
            // this window itself, ends no drag.
            if (!releasingCapture_ && reinterpret_cast<HWND>(lParam) != window_) {
                pointer_.mouseTakenAway(input);
            }
            return 0;
        case WM_KILLFOCUS:
            // A drag ends before the focus loss is reported.
            pointer_.mouseTakenAway(input);
            reportFocus(false);
            return 0;
        case WM_SETFOCUS:
            reportFocus(true);
            return 0;
        case WM_SIZE:
            // A minimised window ends any drag and keeps its layout. Otherwise the low and high
            // words give the new client width and height.
            if (wParam == SIZE_MINIMIZED) {
                pointer_.mouseTakenAway(input);
            } else {
                relayout(LOWORD(lParam), HIWORD(lParam));
            }
            return 0;
        case WM_DPICHANGED: {
            // On a monitor of another DPI the window takes the scale it asks for (an explicit
            // --scale stays), at the place the system suggests.
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            // A maximised window or an explicit scale keeps its size and only moves. The WM_SIZE
            // that follows a resize lays the frame out anew.
            if (!requestedScale_ && !IsZoomed(window_)) {
                const SIZE outer = outerSize(scaleForDpi(HIWORD(wParam)), HIWORD(wParam));
                SetWindowPos(window_, nullptr, suggested->left, suggested->top, outer.cx, outer.cy,
                             SWP_NOZORDER | SWP_NOACTIVATE);
            } else {
                SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return 0;
        }
        case WM_CLOSE:
            // Not passing WM_CLOSE on keeps DefWindowProcW from destroying the window; the close
            // becomes an input event.
            pointer_.closeRequested(input);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

// Each auto-repeated WM_KEYDOWN reports another press. GetKeyState gives the modifiers as they
// were when the message was queued; the high bit means down.
void Win32WindowBackend::keyDown(WPARAM virtualKey, LPARAM /*flags*/) {
    const std::optional<Key> key = keyOfVirtualKey(static_cast<unsigned int>(virtualKey));
    if (!key || batch_ == nullptr) {
        return;
    }
    KeyModifiers modifiers;
    modifiers.shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    modifiers.ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    modifiers.alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    batch_->push_back(InputEvent::keyPress(*key, modifiers));
}

void Win32WindowBackend::wheel(LPARAM screenPosition, int right, int up) {
    // A message worth less than a notch reports nothing, and events outside waitForInput are
    // dropped.
    if ((right == 0 && up == 0) || batch_ == nullptr) {
        return;
    }
    // The wheel's position comes in screen pixels.
    POINT at{GET_X_LPARAM(screenPosition), GET_Y_LPARAM(screenPosition)};
    ScreenToClient(window_, &at);
    pointer_.wheel(at.x, at.y, right, up, *batch_);
}

void Win32WindowBackend::reportFocus(bool focused) {
    // Only changes are reported, so repeated WM_SETFOCUS without a loss in between adds nothing.
    if (focused == focusReported_ || batch_ == nullptr) {
        return;
    }
    focusReported_ = focused;
    batch_->push_back(
        InputEvent(focused ? InputEvent::Kind::FocusGained : InputEvent::Kind::FocusLost, 0, 0));
}

std::unique_ptr<Backend> makeWin32Backend(const std::string& title,
                                          std::optional<int> requestedScale) {
    return std::make_unique<Win32WindowBackend>(title, requestedScale);
}

}  // namespace tev
