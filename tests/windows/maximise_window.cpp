// Maximises the program's window from outside, as the maximise button does: a helper for the
// window tests under Wine, where no window manager draws that button. Status 0 when a window
// was found, 1 otherwise.
#include <windows.h>

int main() {
    const HWND window = FindWindowW(L"TevApplicationWindow", nullptr);
    if (window == nullptr) {
        return 1;
    }
    ShowWindow(window, SW_MAXIMIZE);
    return 0;
}
