#pragma once

// Deprecated: the package's headers are included by their prefixed names now, this one as
// <tev/tevslid.hpp>. The old name keeps working for the 0.1 releases only.
#pragma message("\"tevslid.hpp\" is deprecated: include <tev/tevslid.hpp> instead")

#include <tev/tevslid.hpp>
