#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include "tev/accessibility.hpp"
#include "tev/application.hpp"
#include "tev/backend.hpp"
#include "tev/region.hpp"
#include "tev/surface.hpp"

namespace tev {

// The libraries' interface: exported from the shared libraries, which hide the rest.
#pragma GCC visibility push(default)

// Drives an application from outside its event loop, for start-up, test kits and benchmarks:
// input pushed into its queue as a backend delivers it, damage, a paint pass run at once, and
// the frame read back. A program's own code needs none of it: its controls damage and paint
// themselves, and its input comes from the backend.
class ApplicationDriver {
  public:
    explicit ApplicationDriver(Application& application) : application_(application) {}

    Backend& backend() { return application_.backend(); }

    // Appends input to the event queue, behind what is queued already; answers nothing until
    // the event loop (or a dispatch) takes it.
    void pushInput(const InputEvent& input) { application_.pushInput(input); }
    // The events and input waiting in the queue.
    std::size_t pendingCount() const { return application_.pendingCount(); }

    // Damaged device pixels are repainted by the next paint pass.
    void damage(const Region& area) { application_.damage(area); }
    // Repaints the damaged areas and presents them; answers the number of pixels repainted.
    long long repaint() { return application_.repaint(); }
    const Region& pendingDamage() const { return application_.pendingDamage(); }
    // The frame the paint pass paints into, as last painted.
    Surface& frame() { return application_.frame(); }

    // Screen readers: attaches the bridge that tells them about the window tree (start-up does,
    // where the desktop has an accessibility bus); the backend's wait then watches the
    // bridge's descriptor.
    void attachAccessibility(std::unique_ptr<AccessibilityBridge> bridge) {
        application_.attachAccessibility(std::move(bridge));
    }

  private:
    Application& application_;
};

#pragma GCC visibility pop

}  // namespace tev
