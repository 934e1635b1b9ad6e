#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tev/program_icon.hpp"

namespace tev {

// The window's X class (WM_CLASS), by which desktops match a window to its desktop entry
// (StartupWMClass) and group its windows: the instance name and the class name.
struct WindowClass {
    std::string instance;
    std::string name;
    friend bool operator==(const WindowClass&, const WindowClass&) = default;
};

// The class every window backend gives a program titled `title`: the instance is the title
// (RESOURCE_NAME overrides it, as in every X program), the class the title with its first
// letter in upper case ("slidrgb", "Slidrgb").
WindowClass windowClassFor(const std::string& title);

// The icon's images as _NET_WM_ICON holds them: for each, its width and height, then its
// pixels (0xAARRGGBB). Images without pixels or of no size are left out.
std::vector<std::uint32_t> netWmIconData(std::span<const IconImage> images);

}  // namespace tev
