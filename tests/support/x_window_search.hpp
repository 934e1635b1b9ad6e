#pragma once

// Finding a program's window on an X display by its title, for the end-to-end tests and the
// benchmarks that drive real programs through the X server. Header only: its users link Xlib.

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace tev::testing {

// The viewable window titled `title` at or below `window`, searched through the whole tree
// (a window manager puts the program's window inside a frame of its own).
inline std::optional<::Window> findViewableWindow(Display* display, ::Window window,
                                                  const std::string& title) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) != 0 &&
        attributes.map_state == IsViewable) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) != 0 && name != nullptr) {
            const bool matches = title == name;
            XFree(name);
            if (matches) {
                return window;
            }
        }
    }
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
        return std::nullopt;
    }
    std::optional<::Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        found = findViewableWindow(display, children[i], title);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

}  // namespace tev::testing
