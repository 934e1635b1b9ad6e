#pragma once

// Deprecated: the package's headers are included by their prefixed names now, this one as
// <tev/run_application.hpp>. The old name keeps working for the 0.1 releases only.
#pragma message("\"run_application.hpp\" is deprecated: include <tev/run_application.hpp> instead")

#include <tev/run_application.hpp>
