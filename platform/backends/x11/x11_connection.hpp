#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "window_placement.hpp"

namespace tev {

// Frees what xcb hands out (events, replies): plain malloc'd memory.
struct XcbFree {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using XcbPointer = std::unique_ptr<T, XcbFree>;

// The program's connection to the X server of DISPLAY, and what it asks the server about
// the screen. Every failure to use the display is a DisplayError whose one line says what
// happened.
class X11Connection {
  public:
    // Raises DisplayError when DISPLAY is not set, the server cannot be reached, or it
    // refuses the connection (the server's reason is part of the message).
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    const xcb_screen_t& screen() const { return *screen_; }
    const std::string& displayName() const { return displayName_; }
    int fileDescriptor() const { return xcb_get_file_descriptor(connection_); }

    xcb_atom_t atom(std::string_view name) const;

    // Raises DisplayError, saying whether the server ended or closed this connection on
    // another program's request, once the connection has broken.
    void throwIfBroken() const;

    // The part of the screen that windows may cover (_NET_WORKAREA of the current desktop,
    // as the desktop's panels leave it), else the whole screen.
    ScreenArea workArea() const;
    // The Xft.dpi resource of the screen's resource database, where the desktop set one.
    std::optional<double> xftDpi() const;

  private:
    // The raw value of a property of the root window.
    std::optional<std::string> rootProperty(xcb_atom_t property, xcb_atom_t type) const;

    std::string displayName_;
    // The X server's process, where the system tells it (a local server); else 0.
    pid_t serverProcess_ = 0;
    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
};

}  // namespace tev
