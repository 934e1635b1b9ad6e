#pragma once

// Deprecated: the package's headers are included by their prefixed names now, this one as
// <tev/offscreen.hpp>. The old name keeps working for the 0.1 releases only.
#pragma message("\"offscreen_backend.hpp\" is deprecated: include <tev/offscreen.hpp> instead")

#include <tev/offscreen.hpp>
