// Loading the SDL backend's module: a damaged, planted or mismatched module file is refused
// before it can crash the program, with one line and status 2, and a sound one still loads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace tev {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::runProcess;

// Each child run gets this long; every check below first asserts that the child exited.
constexpr std::chrono::seconds kTimeout{120};
// Both paths come from build-time macros: the mixer program run as a child, and the built module
// that each case copies, cuts or keeps.
const std::string kMixer = TEV_SLIDRGB_PROGRAM;
const fs::path kBuiltModule = TEV_SDL_MODULE_BUILT;

// A private folder for the files of one test, removed afterwards.
class ScratchFolder {
  public:
    // mkdtemp fills in the six X's of the pattern in place and creates the folder with owner-only
    // access, so the string's own buffer is passed and the result becomes the folder's path.
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "tev-module-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    // The error_code overload keeps the destructor from throwing, even if a case left something
    // odd in the folder.
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Reads up to `length` bytes but writes only as many as the read gave (gcount), so a length of 0
// makes an empty file, and 40 makes a 40-byte file when the module is longer.
void copyPrefix(const fs::path& from, const fs::path& to, std::uintmax_t length) {
    std::ifstream in(from, std::ios::binary);
    std::string bytes(length, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(length));
    std::ofstream(to, std::ios::binary).write(bytes.data(), in.gcount());
    // Owner read and write, read-only for group and others, so a cut copy is refused for being cut
    // and not for being writable by other users.
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
}

// One refused case: `reason` is looked for inside the error line, and `needsRoot` cases are
// skipped, with a note, when the test is not run as root.
struct RefusedModule {
    std::string name;
    // Makes the module file in the folder and answers its path.
    std::function<fs::path(const fs::path& folder)> make;
    std::string reason;  // what the line says after the file's path
    bool needsRoot = false;
};

TEST(ModuleLoadingTest, AModuleThatCannotBeTrustedIsRefusedWithOneLineAndStatusTwo) {
    // The two size-based cases are cut from this: half of it, and all of it but the last byte.
    const std::uintmax_t moduleSize = fs::file_size(kBuiltModule);
    const auto copyOfBuilt = [](const fs::path& folder) {
        const fs::path module = folder / "libtev_sdl.so";
        fs::copy_file(kBuiltModule, module);
        return module;
    };
    const auto truncatedTo = [&](std::uintmax_t length) {
        return [length](const fs::path& folder) {
            const fs::path module = folder / "libtev_sdl.so";
            copyPrefix(kBuiltModule, module, length);
            return module;
        };
    };
    // Ignores the scratch folder and names a module prepared by the build, for checks that a plain
    // copy of the real module cannot trigger.
    const auto standIn = [](const char* built) {
        return [built](const fs::path&) { return fs::path(built); };
    };
    const RefusedModule cases[] = {
        {"an empty file", truncatedTo(0), "the file is empty"},
        {"the first half of the module", truncatedTo(moduleSize / 2), "the file is cut short"},
        {"the module less its last byte", truncatedTo(moduleSize - 1), "the file is cut short"},
        {"a few bytes of it", truncatedTo(40), "the file is cut short"},
        {"a text file",
         [](const fs::path& folder) {
             const fs::path module = folder / "libtev_sdl.so";
             std::ofstream(module) << "this is no shared object, but it is long enough to be "
                                      "read as an ELF header if nobody looks at its magic\n";
             return module;
         },
         "not an ELF file"},
        {"a folder",
         [](const fs::path& folder) {
             fs::create_directory(folder / "libtev_sdl.so");
             return folder / "libtev_sdl.so";
         },
         "not a regular file"},
        {"a module anyone may write",
         [&](const fs::path& folder) {
             const fs::path module = copyOfBuilt(folder);
             fs::permissions(module, fs::perms::others_write, fs::perm_options::add);
             return module;
         },
         "writable by other users"},
        {"a module its group may write",
         [&](const fs::path& folder) {
             const fs::path module = copyOfBuilt(folder);
             fs::permissions(module, fs::perms::group_write, fs::perm_options::add);
             return module;
         },
         "writable by other users"},
        {"a module owned by another user",
         [&](const fs::path& folder) {
             const fs::path module = copyOfBuilt(folder);
             // Handing the file to user and group 65534 needs root, which is why this case sets
             // needsRoot.
             EXPECT_EQ(::chown(module.c_str(), 65534, 65534), 0);
             return module;
         },
         "owned by user 65534, neither root nor the user running the program", true},
        {"a module of another interface version", standIn(TEV_STAND_IN_MODULE_WRONG_VERSION),
         "the module has interface version 2, this program needs version 1"},
        {"a module that declares no interface version", standIn(TEV_STAND_IN_MODULE_UNVERSIONED),
         "the module declares no interface version"},
        {"a module whose entry point makes no backend", standIn(TEV_STAND_IN_MODULE_NULL_ENTRY),
         "the module's entry point made no backend"},
        {"no file at all", [](const fs::path& folder) { return folder / "libtev_sdl.so"; },
         "no module at"},
    };
    for (const RefusedModule& c : cases) {
        SCOPED_TRACE(c.name);
        // Skipping rather than failing keeps the test usable for ordinary users; the other cases
        // still run.
        if (c.needsRoot && ::geteuid() != 0) {
            std::cout << "[ NOTE     ] " << c.name << ": needs root to give a file away; not run\n";
            continue;
        }
        ScratchFolder folder;
        const fs::path module = c.make(folder.path());
        // TEV_SDL_MODULE points the program at the module file under test.
        const ProcessResult result = runProcess({kMixer, "--platform", "sdl"},
                                                {{"TEV_SDL_MODULE", module.string()}}, kTimeout);
        ASSERT_TRUE(result.exited) << result.describe() << "\nstderr:\n" << result.standardError;
        EXPECT_EQ(result.exitStatus, 2) << result.standardError;
        const std::string prefix = "slidrgb: cannot use the SDL backend: ";
        const std::string& line = result.standardError;
        // rfind(prefix, 0) == 0 means the line starts with the prefix.
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        EXPECT_NE(line.find(module.string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        // The hint ends in the newline, and the count below allows just one, so the hint must
        // close the only line.
        EXPECT_NE(line.find("; run with --platform x11 or --platform offscreen\n"),
                  std::string::npos)
            << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        // Nothing may reach stdout, even though the refusal happens on start-up.
        EXPECT_EQ(result.standardOutput, "");
    }
}

// The control: a sound copy of the module in a folder of one's own passes every check, loads,
// and its backend runs (and, with no display to open, says so).
TEST(ModuleLoadingTest, ASoundCopyOfTheModuleLoads) {
    // The same exit status 2 is expected as for a refusal, so the messages tell the outcomes
    // apart: no refusal text, only the backend's own complaint that it cannot open a display.
    ScratchFolder folder;
    const fs::path module = folder.path() / "libtev_sdl.so";
    // copy_file keeps the built module's permissions, so it passes the owner and write checks that
    // the refused cases break.
    fs::copy_file(kBuiltModule, module);
    const ProcessResult result =
        runProcess({kMixer, "--platform", "sdl"}, {{"TEV_SDL_MODULE", module.string()}}, kTimeout);
    ASSERT_TRUE(result.exited) << result.describe();
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.standardError.find("cannot use the SDL backend"), std::string::npos)
        << result.standardError;
    EXPECT_NE(result.standardError.find("cannot open a display"), std::string::npos)
        << result.standardError;
}

}  // namespace
}  // namespace tev
