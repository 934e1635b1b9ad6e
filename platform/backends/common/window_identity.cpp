/*
 * Builds the window's class pair from the title and RESOURCE_NAME, and packs icon images into the
 * flat width, height, pixels sequence that _NET_WM_ICON holds.
 */
#include "window_identity.hpp"

#include <cstdlib>

namespace tev {

WindowClass windowClassFor(const std::string& title) {
    const char* resourceName = std::getenv("RESOURCE_NAME");
    WindowClass windowClass{resourceName != nullptr && *resourceName != '\0' ? resourceName : title,
                            title};
    std::string& name = windowClass.name;
    // Only an ASCII lower-case first letter is raised; any other first character stays as it is.
    if (!name.empty() && name.front() >= 'a' && name.front() <= 'z') {
        name.front() = static_cast<char>(name.front() - 'a' + 'A');
    }
    return windowClass;
}

std::vector<std::uint32_t> netWmIconData(std::span<const IconImage> images) {
    // The largest picture a desktop would ask for; anything above is a mistake.
    constexpr int kLargestSide = 1024;
    std::vector<std::uint32_t> data;
    for (const IconImage& image : images) {
        // A skipped image adds nothing, so an empty span, or one with every image rejected, gives
        // an empty vector.
        if (image.argb == nullptr || image.width <= 0 || image.height <= 0 ||
            image.width > kLargestSide || image.height > kLargestSide) {
            continue;
        }
        data.push_back(static_cast<std::uint32_t>(image.width));
        data.push_back(static_cast<std::uint32_t>(image.height));
        // The pixel count is worked out in size_t: a 1024 x 1024 image adds 1048576 pixels after
        // its two size words.
        data.insert(data.end(), image.argb,
                    image.argb + static_cast<std::size_t>(image.width) * image.height);
    }
    return data;
}

}  // namespace tev
