#pragma once

#include <filesystem>
#include <memory>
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

class ModuleFile;

// A loaded module: the handle of the dynamic loader, the file it came from, and that file held
// open. The loader knows the module by the name of the open file (/proc/self/fd/N): while the
// module stays mapped the file stays open, so that no module loaded later gets the same number
// and, by its name, the handle of this one.
struct LoadedModule {
    void* handle = nullptr;
    std::string path;
    std::shared_ptr<const ModuleFile> file;
    // Keeps the file open for as long as the program runs, for a module that is never unloaded.
    void keepForever() const;
};

// Loads the first module of `places` that is there, checked before it is mapped (ModuleFile).
// A file that is there but fails its checks or does not load is never passed over for the next
// place. Raises ModuleLoadError when none is there or the one there cannot be used.
LoadedModule loadModule(const std::vector<std::filesystem::path>& places);

}  // namespace tev
