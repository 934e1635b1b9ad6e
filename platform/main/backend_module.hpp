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
    // What to run with instead, for messages ("--platform x11 or --platform offscreen").
    const char* otherwise;
};

// The module's entry point, as every backend module exports it: a new backend (the caller
// owns it) for the program `title`, at `requestedScale`, or at the backend's default when
// that is 0.
using BackendModuleEntry = Backend* (*)(const char* title, int requestedScale);

// Finds the module where every module of the platform is found (modulePlaces; the file
// variable names one file instead), checks and loads the file (loadModule), checks its
// interface version and calls its entry point. The module stays loaded, its file held open,
// until the program ends. Raises DisplayError with one line that says
// why the backend cannot be used, and what to run with instead.
std::unique_ptr<Backend> loadBackendModule(const BackendModule& module, const std::string& title,
                                           std::optional<int> requestedScale);

}  // namespace tev
