#pragma once

#include <ostream>

#include "tev/testing.hpp"

namespace tev {
// Lets GoogleTest print colors in failure messages.
void PrintTo(const Rgb& color, std::ostream* out);
}  // namespace tev
