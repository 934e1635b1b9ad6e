#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace tev {

// Where a run-time module of the platform is looked for, in order: only places that belong to
// the installation of the start-up code that loads it. The `tevslider` folder beside the
// start-up library (the layout of an installed package, and of the build tree, which mirrors
// it), or, when start-up is linked into the program, the package's library folder relative to
// the program's folder; then the library folder of the prefix the package was built for. The
// environment variable `overrideVariable`, when set, names one file instead.
std::vector<std::filesystem::path> modulePlaces(const std::string& fileName,
                                                const char* overrideVariable);

// Why a module could not be loaded, in one line.
class ModuleLoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A loaded module: the handle of the dynamic loader and the file it came from.
struct LoadedModule {
    void* handle = nullptr;
    std::string path;
};

// Loads the first module of `places` that is there, checked before it is mapped (ModuleFile).
// A file that is there but fails its checks or does not load is never passed over for the next
// place. Raises ModuleLoadError when none is there or the one there cannot be used.
LoadedModule loadModule(const std::vector<std::filesystem::path>& places);

}  // namespace tev
