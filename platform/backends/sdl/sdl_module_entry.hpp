#pragma once

namespace tev {

class Backend;

// The SDL backend is a module that start-up loads at run time only when it is chosen, so
// that a program on X11 never maps SDL and the libraries SDL needs. This is the module's one
// entry point, found by name: it answers a new backend (the caller owns it) for the program
// `title`, at `requestedScale`, or at the desktop's scale when that is 0. It raises
// DisplayError as makeWindowBackend does.
using SdlModuleEntry = Backend* (*)(const char* title, int requestedScale);
inline constexpr const char* kSdlModuleEntryName = "tevCreateSdlBackend";
// The interface version the module declares in an exported `const int` of this name. The
// loader refuses a module of another version before it calls the entry point; it changes
// whenever the entry point or the Backend interface changes.
inline constexpr const char* kSdlModuleVersionName = "tevSdlModuleInterfaceVersion";
inline constexpr int kSdlModuleInterfaceVersion = 1;
// The module's file name.
inline constexpr const char* kSdlModuleFileName = "libtev_sdl.so";

}  // namespace tev
