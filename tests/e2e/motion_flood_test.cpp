// A drag flooded with pointer motions faster than the program draws them: the program merges
// what waits and keeps up, and its memory stays bounded instead of queueing every motion.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "desktop.hpp"

namespace tev::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The peak resident memory of a process, in KiB (VmHWM).
long peakResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

TEST(MotionFlood, ADragOf200000MotionsKeepsThePeakMemoryBounded) {
    Desktop desktop;
    ChildProcess& mixer = desktop.start({kMixer});
    const std::optional<XWindowId> id = desktop.waitForWindow(mixer, "slidrgb");
    ASSERT_TRUE(id) << mixer.errors();
    ProgramWindow window(desktop.x(), *id, 1);
    // Let start-up settle (the first frame, the expose that follows the map).
    std::this_thread::sleep_for(milliseconds(300));

    window.press(110, 180);
    const long before = peakResidentKiB(mixer.pid());
    const ScreenRect& at = window.placement();
    desktop.x().floodPointer(at.x + 130, at.x + 170, at.y + 180, 200'000);
    window.release(150, 180);
    // The red knob ends on tick 6: the swatch shows red 153 once the flood is through.
    const auto deadline = std::chrono::steady_clock::now() + seconds(100);
    Rgb swatch{};
    while (std::chrono::steady_clock::now() < deadline) {
        swatch = desktop.x().capture({at.x + 400, at.y + 230, 1, 1}).at(0, 0);
        if (swatch == Rgb{153, 128, 255}) {
            break;
        }
        std::this_thread::sleep_for(milliseconds(50));
    }
    ASSERT_EQ(swatch, (Rgb{153, 128, 255})) << "the program did not get through the flood";
    const long growthKiB = peakResidentKiB(mixer.pid()) - before;
    // The figure BENCHMARKS.md quotes.
    std::cout << "peak resident memory grew by " << growthKiB << " KiB during the flood\n";
    RecordProperty("peak_growth_kib", static_cast<int>(growthKiB));
#ifndef __SANITIZE_ADDRESS__
    // A program that queued every motion (about 200 bytes each in the X library's queue)
    // would grow by 40 MB and more; what stays is the window system's own buffering. (The
    // address sanitizer keeps freed memory in quarantine, up to 256 MB, so its build measures
    // the sanitizer here: it only checks that the program gets through the flood.)
    EXPECT_LT(growthKiB, 32 * 1024);
#endif
}

}  // namespace
}  // namespace tev::e2e
