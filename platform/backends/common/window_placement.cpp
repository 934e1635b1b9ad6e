#include "window_placement.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tev {

namespace {

constexpr double kDpiPerStep = 96.0;
constexpr int kLargestScale = 8;

std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size() || text.starts_with('-')) {
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range) {
        // Beyond what a number holds: far too large is as large as a number gets (the scale
        // stops at its largest anyway); far too small is nothing.
        const bool tiny =
            text.find("e-") != std::string_view::npos || text.find("E-") != std::string_view::npos;
        return tiny ? std::nullopt : std::optional(std::numeric_limits<double>::max());
    }
    if (error != std::errc() || !(value > 0) || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Rounds to the nearest whole step, a half down, within 1 to the largest scale.
int wholeSteps(double factor) {
    const double steps = std::ceil(factor - 0.5);
    return static_cast<int>(std::clamp(steps, 1.0, static_cast<double>(kLargestScale)));
}

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

}  // namespace

std::optional<double> xftDpiFromResources(std::string_view resources) {
    constexpr std::string_view kName = "Xft.dpi:";
    std::optional<double> dpi;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        // The database may name it more than once; as in any resource file, the last wins.
        if (line.starts_with(kName)) {
            dpi = parseNumber(line.substr(kName.size()));
        }
        resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
    }
    return dpi;
}

DesktopScaleSettings desktopScaleSettings(std::optional<double> xftDpi) {
    return {xftDpi, environment("GDK_SCALE"), environment("QT_SCALE_FACTOR")};
}

int desktopScale(const DesktopScaleSettings& settings) {
    if (settings.gdkScale) {
        // GDK itself takes only whole numbers here.
        int value = 0;
        const std::string& text = *settings.gdkScale;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (end == text.data() + text.size() && !text.starts_with("-")) {
            if (error == std::errc::result_out_of_range) {
                return kLargestScale;
            }
            if (error == std::errc() && value >= 1) {
                return std::min(value, kLargestScale);
            }
        }
    }
    if (settings.qtScaleFactor) {
        if (const std::optional<double> factor = parseNumber(*settings.qtScaleFactor)) {
            return wholeSteps(*factor);
        }
    }
    if (settings.xftDpi) {
        return wholeSteps(*settings.xftDpi / kDpiPerStep);
    }
    return 1;
}

ScreenArea workAreaOnScreen(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                            const ScreenArea& screen) {
    // In 64 bits, so that no figure a server hands over can wrap around.
    if (width <= 0 || height <= 0 || x < screen.x || y < screen.y ||
        x + width > std::int64_t{screen.x} + screen.width ||
        y + height > std::int64_t{screen.y} + screen.height) {
        return screen;
    }
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
            static_cast<int>(height)};
}

WindowPlacement placeWindow(int width, int height, std::optional<int> requestedScale,
                            int desktopScale, const ScreenArea& workArea,
                            const FrameExtents& frame) {
    // 64-bit: the frame's sizes come from the window manager and may be anything.
    auto positive = [](int extent) { return static_cast<long long>(std::max(0, extent)); };
    // A frame that alone fills the work area is no frame a window manager draws: ignored.
    const bool frameFits = positive(frame.left) + positive(frame.right) < workArea.width &&
                           positive(frame.top) + positive(frame.bottom) < workArea.height;
    auto side = [&](int extent) { return frameFits ? positive(extent) : 0LL; };
    const long long frameWidth = side(frame.left) + side(frame.right);
    const long long frameHeight = side(frame.top) + side(frame.bottom);
    const int wanted = std::clamp(requestedScale.value_or(desktopScale), 1, kLargestScale);
    int fits = 1;
    while (fits < wanted &&
           static_cast<long long>(width) * (fits + 1) + frameWidth <= workArea.width &&
           static_cast<long long>(height) * (fits + 1) + frameHeight <= workArea.height) {
        ++fits;
    }
    WindowPlacement placement;
    placement.scale = fits;
    if (requestedScale && fits < *requestedScale) {
        placement.note = "--scale " + std::to_string(*requestedScale) +
                         " does not fit the screen's work area of " +
                         std::to_string(workArea.width) + "x" + std::to_string(workArea.height) +
                         ": the window opens at scale " + std::to_string(fits);
    } else if (width > workArea.width || height > workArea.height) {
        placement.note = "the screen's work area of " + std::to_string(workArea.width) + "x" +
                         std::to_string(workArea.height) + " is smaller than the window (" +
                         std::to_string(width) + "x" + std::to_string(height) +
                         "): part of it lies off the screen";
    }
    const int scaledWidth = width * fits;
    const int scaledHeight = height * fits;
    // The frame, window manager's frame included, centred; one larger than the work area even
    // at scale 1 keeps its top-left corner (and with it the title bar) on the screen.
    auto centred = [](long long origin, long long extent, long long size) {
        return static_cast<int>(origin + std::max(0LL, (extent - size) / 2));
    };
    const int outerWidth = static_cast<int>(std::min<long long>(scaledWidth + frameWidth, 1 << 30));
    const int outerHeight =
        static_cast<int>(std::min<long long>(scaledHeight + frameHeight, 1 << 30));
    placement.outer = {centred(workArea.x, workArea.width, outerWidth),
                       centred(workArea.y, workArea.height, outerHeight), outerWidth, outerHeight};
    placement.area = {static_cast<int>(placement.outer.x + side(frame.left)),
                      static_cast<int>(placement.outer.y + side(frame.top)), scaledWidth,
                      scaledHeight};
    return placement;
}

}  // namespace tev
