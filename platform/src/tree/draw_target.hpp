#pragma once

#include "tev/region.hpp"

namespace tev {

class Surface;

// What a presentation space draws on: a surface, where the window's pixel (0, 0) lies on it
// (`left`, `bottomRow`), and the device pixels drawing may reach. Never null.
struct DrawTarget {
    Surface* surface;
    int left;
    int bottomRow;
    Region clip;
};

}  // namespace tev
