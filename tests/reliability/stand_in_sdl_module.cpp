// A stand-in for the SDL backend's module, built in several forms for the module loading
// tests: with another interface version, with none, or with an entry point that makes no
// backend. None of them ever makes a backend.
#include "sdl_module_entry.hpp"

#ifdef TEV_STAND_IN_VERSION
extern "C" __attribute__((visibility("default"))) const int tevSdlModuleInterfaceVersion =
    TEV_STAND_IN_VERSION;
#endif

extern "C" __attribute__((visibility("default"))) tev::Backend* tevCreateSdlBackend(const char*,
                                                                                    int) {
    return nullptr;
}
