// What the window tells the window manager, and what the program maps into memory to show
// it: the X11 backend must not load SDL's libraries, and draws through a shared-memory
// segment unless told not to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "desktop.hpp"

namespace tev::e2e {
namespace {

using std::chrono::seconds;

TEST(WindowProperties, NameClassProcessAndAFixedSize) {
    Desktop desktop;
    ChildProcess& mixer = desktop.start({kMixer, "--scale", "2"});
    const std::optional<XWindowId> id = desktop.waitForWindow(mixer, "slidrgb");
    ASSERT_TRUE(id) << mixer.errors();
    XClient& x = desktop.x();

    EXPECT_EQ(x.textProperty(*id, "WM_NAME"), "slidrgb");
    EXPECT_EQ(x.textProperty(*id, "_NET_WM_NAME"), "slidrgb");
    // WM_CLASS: the instance and the class, each ending in a zero byte.
    const std::string windowClass = x.textProperty(*id, "WM_CLASS").value_or("");
    EXPECT_EQ(windowClass.substr(0, windowClass.find('\0')), "slidrgb");
    EXPECT_EQ(std::count(windowClass.begin(), windowClass.end(), '\0'), 2) << windowClass;
    EXPECT_EQ(x.numberProperty(*id, "_NET_WM_PID"), std::vector<long>{mixer.pid()});
    const XClient::SizeLimits limits = x.sizeLimits(*id);
    EXPECT_EQ(limits.minWidth, 1280);
    EXPECT_EQ(limits.minHeight, 800);
    EXPECT_EQ(limits.maxWidth, 1280);
    EXPECT_EQ(limits.maxHeight, 800);
}

// What the desktop shows of the window and how it matches it to the package's desktop entry:
// the same class on every backend (the entry's StartupWMClass), the program's icon, and no
// maximize or resize offered to window managers that read the Motif hints.
TEST(WindowProperties, ClassIconAndFunctionsForTheDesktop) {
    Desktop desktop;
    ChildProcess& mixer = desktop.start({kMixer});
    const std::optional<XWindowId> id = desktop.waitForWindow(mixer, "slidrgb");
    ASSERT_TRUE(id) << mixer.errors();
    XClient& x = desktop.x();

    EXPECT_EQ(x.textProperty(*id, "WM_CLASS"), std::string("slidrgb\0Slidrgb\0", 16));
    std::ifstream entry(TEV_E2E_DESKTOP_ENTRY);
    std::string line;
    bool named = false;
    while (std::getline(entry, line)) {
        named = named || line == "StartupWMClass=Slidrgb";
    }
    EXPECT_TRUE(named) << "the desktop entry names the class the window has";

    // _NET_WM_ICON: width, height, then the pixels, for each size the backend gives.
    const std::vector<long> icon = x.numberProperty(*id, "_NET_WM_ICON");
    std::vector<long> sizes;
    for (std::size_t at = 0; at + 2 <= icon.size();) {
        const long width = icon[at];
        const long height = icon[at + 1];
        ASSERT_GT(width, 0);
        ASSERT_EQ(width, height);
        ASSERT_LE(at + 2 + static_cast<std::size_t>(width * height), icon.size());
        // Its middle is opaque.
        EXPECT_EQ(
            (static_cast<unsigned long>(icon[at + 2 + (height / 2) * width + width / 2]) >> 24) &
                0xFF,
            0xFFu);
        sizes.push_back(width);
        at += 2 + static_cast<std::size_t>(width * height);
    }
    if (platformUnderTest() == "sdl") {
        // SDL takes one picture: the largest.
        EXPECT_EQ(sizes, std::vector<long>{64});
    } else {
        EXPECT_EQ(sizes, (std::vector<long>{16, 32, 48, 64}));
        // Motif hints: functions only (flag 1): move 4, minimize 8, close 32.
        EXPECT_EQ(x.numberProperty(*id, "_MOTIF_WM_HINTS"), (std::vector<long>{1, 44, 0, 0, 0}));
    }
}

// The libraries and shared-memory segments a running program has mapped.
std::set<std::string> mappedFiles(pid_t pid) {
    std::set<std::string> files;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        if (const std::size_t path = line.find('/'); path != std::string::npos) {
            files.insert(line.substr(path));
        }
    }
    return files;
}

std::size_t countContaining(const std::set<std::string>& files, const std::string& part) {
    return static_cast<std::size_t>(std::count_if(files.begin(), files.end(), [&](const auto& f) {
        return f.find(part) != std::string::npos;
    }));
}

TEST(MappedLibraries, AnX11WindowLoadsNoSdlLibrary) {
    if (platformUnderTest() != "x11") {
        GTEST_SKIP() << "about the X11 backend";
    }
    Desktop desktop;
    ChildProcess& mixer = desktop.start({kMixer});
    ASSERT_TRUE(desktop.waitForWindow(mixer, "slidrgb")) << mixer.errors();
    const std::set<std::string> files = mappedFiles(mixer.pid());
    std::cout << countContaining(files, ".so") << " shared libraries mapped\n";
    EXPECT_EQ(countContaining(files, "libSDL2"), 0u);
    // The SDL module links libwayland-client itself: it must not come in either.
    EXPECT_EQ(countContaining(files, "libwayland"), 0u);
    EXPECT_EQ(countContaining(files, "libtev_sdl"), 0u);
    // Nor the Wayland backend's module, nor the keyboard library it links.
    EXPECT_EQ(countContaining(files, "libtev_wayland"), 0u);
    EXPECT_EQ(countContaining(files, "libxkbcommon"), 0u);
}

TEST(SharedMemory, TheX11WindowDrawsThroughASharedSegmentUnlessToldNotTo) {
    if (platformUnderTest() != "x11") {
        GTEST_SKIP() << "about the X11 backend";
    }
    // The x11-putimage tests run with TEV_X11_NO_SHM=1 in their environment.
    const char* noSharedMemory = std::getenv("TEV_X11_NO_SHM");
    const bool shared = noSharedMemory == nullptr || std::string(noSharedMemory) != "1";
    Desktop desktop;
    ChildProcess& mixer = desktop.start({kMixer});
    ASSERT_TRUE(desktop.waitForWindow(mixer, "slidrgb")) << mixer.errors();
    // A System V shared-memory segment shows in the map as /SYSV<key>.
    EXPECT_EQ(countContaining(mappedFiles(mixer.pid()), "/SYSV"), shared ? 1u : 0u);
}

}  // namespace
}  // namespace tev::e2e
