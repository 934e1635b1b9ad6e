#pragma once

// Deprecated: the package's headers are included by their prefixed names now, this one as
// <tev/replay_script.hpp>. The old name keeps working for the 0.1 releases only.
#pragma message("\"replay_script.hpp\" is deprecated: include <tev/replay_script.hpp> instead")

#include <tev/replay_script.hpp>
