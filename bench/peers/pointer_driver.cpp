// The hand on the mouse of the peer benchmark (bench/run-peer-bench): it drives a color mixer's
// window through the X server with XTest, as a real pointer would, reads its pixels back with
// XGetImage and reads the program's CPU time from /proc. All three mixers (ours, the FLTK one
// and the Xlib floor) put the red slider's track along y = 180 from x = 100 to 200, its knob on
// the first tick under (110, 180), and the swatch over (300, 160) to (550, 300), in top-left
// window pixels; the driver relies on nothing else.
//
//   pointer_driver frame TITLE PID
//       waits until the window titled TITLE shows its first correct frame (the swatch in the
//       start-up mix 26, 128, 255 and text on the component line); prints
//       "frame MONOTONIC_NS CPU_NS", the time and PID's CPU time (all threads) at that moment.
//   pointer_driver drag TITLE PID MOTIONS INTERVAL_US
//       presses on the red knob, sends MOTIONS pointer motions back and forth across the
//       track, 2 pixels apart and INTERVAL_US apart in time, releases, waits until PID has used
//       no CPU for 100 ms; prints "drag CPU_NS", PID's CPU time from the press to then.
//   pointer_driver latency TITLE SAMPLES
//       holds the red knob and moves it between two cells SAMPLES times; each time polls the
//       track's pixels until they change; prints "latency MIN_US MEDIAN_US".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/x_window_search.hpp"

namespace {

using Clock = std::chrono::steady_clock;

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// CPU time of a process in nanoseconds, all its threads, from schedstat (the /proc/PID/stat
// ticks are 10 ms coarse, far too coarse for a start-up of a few ms).
long long cpuNs(int pid) {
    long long total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr) {
        return -1;
    }
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        long long ns = 0;
        if (in >> ns) {
            total += ns;
        }
    }
    closedir(dir);
    return total;
}

int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

struct Driver {
    Display* display = nullptr;
    Window root = 0;
    int originX = 0;  // the program's window on the screen
    int originY = 0;

    // Raw pixels of a screen area of the window, in the server's format.
    std::vector<char> grab(int x, int y, int width, int height) {
        XImage* image =
            XGetImage(display, root, originX + x, originY + y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (image == nullptr) {
            return {};
        }
        std::vector<char> bytes(image->data,
                                image->data + static_cast<std::size_t>(image->bytes_per_line) *
                                                  static_cast<std::size_t>(image->height));
        XDestroyImage(image);
        return bytes;
    }

    unsigned long pixelAt(int x, int y) {
        XImage* image =
            XGetImage(display, root, originX + x, originY + y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return ~0UL;
        }
        const unsigned long value = XGetPixel(image, 0, 0) & 0xffffff;
        XDestroyImage(image);
        return value;
    }

    bool hasDarkPixel(int x, int y, int width, int height) {
        XImage* image =
            XGetImage(display, root, originX + x, originY + y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (image == nullptr) {
            return false;
        }
        bool dark = false;
        for (int row = 0; row < height && !dark; ++row) {
            for (int column = 0; column < width && !dark; ++column) {
                dark = (XGetPixel(image, column, row) & 0xffffff) == 0;
            }
        }
        XDestroyImage(image);
        return dark;
    }

    bool place(const char* title) {
        const std::optional<Window> window = tev::testing::findViewableWindow(display, root, title);
        if (!window) {
            return false;
        }
        Window child = 0;
        return XTranslateCoordinates(display, *window, root, 0, 0, &originX, &originY, &child) != 0;
    }

    void move(int x, int y) {
        XTestFakeMotionEvent(display, DefaultScreen(display), originX + x, originY + y,
                             CurrentTime);
        XSync(display, False);
    }

    void button(bool down) {
        XTestFakeButtonEvent(display, Button1, down ? True : False, CurrentTime);
        XSync(display, False);
    }
};

constexpr int kTrackY = 180;
constexpr int kKnobX = 110;

// Puts the red knob back on the first tick with a click at the slider's left edge, left of the
// knob on every mixer, so that the next press at (110, 180) lands on the knob whatever an
// earlier drag left: a press on the track beside the knob moves it there on every mixer, but
// only a press on the knob itself starts a drag on ours.
void home(Driver& d) {
    d.move(101, kTrackY);
    d.button(true);
    d.button(false);
    d.move(kKnobX, kTrackY);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// The first correct frame: the swatch in the start-up mix and black text on the line below.
int frame(Driver& d, const char* title, int pid) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        if (d.place(title) && d.pixelAt(400, 230) == 0x1a80ff && d.hasDarkPixel(80, 352, 480, 16)) {
            const long long now = monotonicNs();
            std::printf("frame %lld %lld\n", now, cpuNs(pid));
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::fprintf(stderr, "pointer_driver: no correct frame of %s within 20 s\n", title);
    return 1;
}

// Waits until a process has used no CPU for `quiet`, at most 10 s.
void settle(int pid, std::chrono::milliseconds quiet) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    long long last = cpuNs(pid);
    auto quietSince = Clock::now();
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const long long now = cpuNs(pid);
        if (now != last) {
            last = now;
            quietSince = Clock::now();
        } else if (Clock::now() - quietSince >= quiet) {
            return;
        }
    }
}

int drag(Driver& d, const char* title, int pid, int motions, int intervalUs) {
    if (!d.place(title)) {
        std::fprintf(stderr, "pointer_driver: no window %s\n", title);
        return 1;
    }
    home(d);
    settle(pid, std::chrono::milliseconds(100));
    const long long before = cpuNs(pid);
    d.button(true);
    // From the knob to the far end of the track and back, 2 pixels a motion: about one motion
    // in four crosses into another cell, as in a drag by hand.
    int x = kKnobX;
    int step = 2;
    auto next = Clock::now();
    for (int i = 0; i < motions; ++i) {
        if (x + step > 192 || x + step < 108) {
            step = -step;
        }
        x += step;
        next += std::chrono::microseconds(intervalUs);
        std::this_thread::sleep_until(next);
        d.move(x, kTrackY);
    }
    d.button(false);
    settle(pid, std::chrono::milliseconds(100));
    std::printf("drag %lld\n", cpuNs(pid) - before);
    return 0;
}

int latency(Driver& d, const char* title, int samples) {
    if (!d.place(title)) {
        std::fprintf(stderr, "pointer_driver: no window %s\n", title);
        return 1;
    }
    // The red track's strip, knob included.
    auto strip = [&] { return d.grab(100, 165, 100, 30); };
    home(d);
    d.button(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<char> last = strip();
    std::vector<double> times;
    // Cell 2 and cell 8 of the track, far apart on every mixer.
    constexpr int kTargets[2] = {122, 170};
    for (int i = 0; i < samples; ++i) {
        // From before the motion is sent: the program may draw before the server answers.
        const auto start = Clock::now();
        d.move(kTargets[i % 2], kTrackY);
        const auto deadline = start + std::chrono::seconds(2);
        std::vector<char> now = strip();
        while (now == last && Clock::now() < deadline) {
            now = strip();
        }
        const auto end = Clock::now();
        if (now == last) {
            std::fprintf(stderr, "pointer_driver: the knob did not move within 2 s\n");
            d.button(false);
            return 1;
        }
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        // The swatch and the text follow the knob; let them land before the next sample.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        last = strip();
    }
    d.button(false);
    std::sort(times.begin(), times.end());
    std::printf("latency %.0f %.0f\n", times.front(), times[times.size() / 2]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    Driver d;
    d.display = XOpenDisplay(nullptr);
    if (d.display == nullptr) {
        std::fprintf(stderr, "pointer_driver: cannot open the X display\n");
        return 2;
    }
    // The program's window may go away between two requests; that is the program's failure,
    // reported by the benchmark, not the driver's.
    XSetErrorHandler(ignoreErrors);
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(d.display, &eventBase, &errorBase, &major, &minor)) {
        std::fprintf(stderr, "pointer_driver: the X server has no XTest\n");
        return 2;
    }
    d.root = DefaultRootWindow(d.display);
    int status = 2;
    if (command == "frame" && argc == 4) {
        status = frame(d, argv[2], std::atoi(argv[3]));
    } else if (command == "drag" && argc == 6) {
        status = drag(d, argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    } else if (command == "latency" && argc == 4) {
        status = latency(d, argv[2], std::atoi(argv[3]));
    } else {
        std::fprintf(stderr,
                     "usage: pointer_driver frame TITLE PID | drag TITLE PID MOTIONS INTERVAL_US"
                     " | latency TITLE SAMPLES\n");
    }
    std::fflush(stdout);
    XCloseDisplay(d.display);
    return status;
}
