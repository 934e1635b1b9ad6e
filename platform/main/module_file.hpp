#pragma once

#include <string>

namespace tev {

// A run-time module's file, opened and checked before the dynamic loader maps it, so that a
// damaged or planted file is refused with a reason instead of crashing the program inside the
// loader. The checks are made on the open file itself, so the file that was checked is the one
// that loads (see loadPath).
class ModuleFile {
  public:
    // Opens `path` and checks that it is a regular file owned by root or by the user running
    // the program, not writable by its group or by others, an ELF shared object of this
    // machine's kind, and at least as long as its ELF headers say (every header table and every
    // loaded segment lies inside the file). Raises ModuleFileError with the reason otherwise.
    explicit ModuleFile(std::string path);
    ~ModuleFile();
    ModuleFile(const ModuleFile&) = delete;
    ModuleFile& operator=(const ModuleFile&) = delete;

    // The name to give the dynamic loader: the open file through /proc/self/fd, so that no
    // other file can take the checked one's place; the path itself where /proc is not mounted.
    std::string loadPath() const;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    int descriptor_ = -1;
};

// Why a module file was refused: the file's path and the reason.
class ModuleFileError : public std::exception {
  public:
    explicit ModuleFileError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

  private:
    std::string message_;
};

}  // namespace tev
