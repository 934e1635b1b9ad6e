#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tev/backend.hpp"

namespace tev {

// A window backend that lives in a module of its own (libtev_sdl.so, libtev_wayland.so), so
// that a program never maps the libraries of a backend it does not use.
struct BackendModule {
    // The backend's name for messages ("SDL").
    const char* backendName;
    // The module's file name, and the environment variable that names another file instead.
    const char* fileName;
    const char* fileVariable;
    // The exported interface version the module must declare, and its entry point.
    const char* versionSymbol;
    int interfaceVersion;
    const char* entrySymbol;
    // Where the module lies relative to the program's folder (when start-up is linked into the
    // program), and where the package installs it.
    const char* fromBinDir;
    const char* installed;
    // What to run with instead, for messages ("--platform x11 or --platform offscreen").
    const char* otherwise;
};

// The module's entry point, as every backend module exports it: a new backend (the caller
// owns it) for the program `title`, at `requestedScale`, or at the backend's default when
// that is 0.
using BackendModuleEntry = Backend* (*)(const char* title, int requestedScale);

// Finds the module (the `tevslider` folder beside the start-up library, or beside the
// program's library folder when start-up is linked into the program, then the installed
// place; the file variable names one file instead), checks the file and its interface
// version, loads it and calls its entry point. Raises DisplayError with one line that says
// why the backend cannot be used, and what to run with instead.
std::unique_ptr<Backend> loadBackendModule(const BackendModule& module, const std::string& title,
                                           std::optional<int> requestedScale);

}  // namespace tev
