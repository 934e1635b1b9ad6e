#pragma once

namespace tev {

class Backend;

// The Wayland backend is a module that start-up loads at run time only when it is chosen, so
// that a program on X11 never maps libwayland-client and xkbcommon. This is the module's one
// entry point, found by name: it answers a new backend (the caller owns it) for the program
// `title`, at `requestedScale`, or at scale 1 when that is 0. It raises DisplayError as
// makeWaylandBackend does.
using WaylandModuleEntry = Backend* (*)(const char* title, int requestedScale);
inline constexpr const char* kWaylandModuleEntryName = "tevCreateWaylandBackend";
// The interface version the module declares in an exported `const int` of this name; it
// changes whenever the entry point or the Backend interface changes.
inline constexpr const char* kWaylandModuleVersionName = "tevWaylandModuleInterfaceVersion";
inline constexpr int kWaylandModuleInterfaceVersion = 1;
// The module's file name.
inline constexpr const char* kWaylandModuleFileName = "libtev_wayland.so";

}  // namespace tev
