#pragma once

#include <memory>
#include <string>

#include "tev/accessibility.hpp"

namespace tev {

class Application;

// Connects `application` to the accessibility bus of the desktop session whose message bus is
// at `sessionAddress`: asks the session bus for the accessibility bus (starting nothing),
// connects to it, publishes the window tree there and has the registry list the application.
// Answers the bridge, or nullptr when the session has no accessibility bus. Raises BusFailure
// when a bus fails or does not answer within `budgetMilliseconds` in all.
std::unique_ptr<AccessibilityBridge> connectAtspiBridge(Application& application,
                                                        const std::string& programName,
                                                        const std::string& sessionAddress,
                                                        int budgetMilliseconds);

}  // namespace tev
