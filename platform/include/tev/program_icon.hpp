#pragma once

#include <cstdint>
#include <span>

namespace tev {

// The libraries' interface: exported from the shared libraries, which hide the rest.
#pragma GCC visibility push(default)

// One picture of a program's window icon: `width` x `height` pixels, row by row from the top,
// each 0xAARRGGBB with its alpha not premultiplied.
struct IconImage {
    int width = 0;
    int height = 0;
    const std::uint32_t* argb = nullptr;
};

// Declares the program's window icon, in one or more sizes, which the window backends give the
// desktop (its task list and window switcher show it). A program declares it at namespace
// scope, beside its ProgramVersion, so that it is in force before the window opens:
//
//     static const tev::ProgramIcon programIcon{myIconImages};
//
// The images are not copied: they must live as long as the program (static data).
struct ProgramIcon {
    explicit ProgramIcon(std::span<const IconImage> images);
};

// The declared icon's images; none when the program declared no icon.
std::span<const IconImage> programIcon();

#pragma GCC visibility pop

}  // namespace tev
