/*
 * Damage is clipped to the frame and kept pending until repaint, which takes it, walks the tree
 * from the root and then presents the repainted area together with what was drawn outside the
 * pass. Each visible window paints only the damaged part of its visible region, minus its visible
 * children when it clips them, and its children then paint within that same damaged part. The
 * repainting flag is true only while the walk runs, and a throwing Paint still clears it.
 */
#include "runtime/paint_pass.hpp"

#include <utility>
#include <vector>

#include "tev/backend.hpp"
#include "tev/surface.hpp"
#include "tev/window.hpp"
#include "tree/paint_scope.hpp"
#include "tree/window_access.hpp"

namespace tev {

namespace {

// Paint passes before waiting for input, should painting keep damaging the window.
constexpr int kRepaintPasses = 8;

}  // namespace

PaintPass::PaintPass(Window& root, Surface& frame, Backend& backend)
    : root_(root), frame_(frame), backend_(backend) {}

void PaintPass::damage(const Region& area) {
    Region inside = area;
    inside.intersect(frame_.bounds());
    // The root's canvas sees each area, already clipped to the frame, before it joins the pending
    // damage.
    WindowAccess::canvas(root_).beforeRepaint(root_, frame_, inside);
    damage_.unite(inside);
}

void PaintPass::notePresented(const DeviceRect& area) {
    presented_.unite(area.intersected(frame_.bounds()));
}

long long PaintPass::repaint() {
    // With nothing damaged and nothing drawn outside, there is no walk and no present.
    if (damage_.isEmpty() && presented_.isEmpty()) {
        return 0;
    }
    // Damage that painting itself causes waits for the next pass.
    const Region area = std::exchange(damage_, Region());
    repainting_ = true;
    try {
        paintTree(root_, area, 0);
    } catch (...) {
        repainting_ = false;
        throw;
    }
    repainting_ = false;
    Region changed = area;
    changed.unite(presented_);
    presented_.clear();
    backend_.present(frame_, changed);
    // Counts only the damage taken, not the presented areas.
    return area.area();
}

void PaintPass::repaintUntilWhole() {
    int pass = 0;
    // Runs at most eight passes; damage still left after them stays pending.
    do {
        repaint();
    } while (!damage_.isEmpty() && ++pass < kRepaintPasses);
}

void PaintPass::paintTree(Window& window, const Region& area, std::size_t depth) {
    if (!window.isVisible()) {
        return;
    }
    Region clip = window.visibleRegion();
    clip.intersect(area);
    if (clip.isEmpty()) {
        return;
    }
    Region own = clip;
    if (window.clipsChildren()) {
        for (const Window* child : window.children()) {
            if (child->isVisible()) {
                own.subtract(child->visibleRegion());
            }
        }
    }
    if (!own.isEmpty()) {
        WindowAccess::paintLook(window, frame_, own);
        // The damaged part in the window's own coordinates, both corners included.
        const DeviceRect box = own.extents();
        // For extents x=10, y=20, width 5, height 3, low comes from device (10,22) and high from
        // (14,20).
        const PositionPair low = WindowAccess::toLocal(window, box.x, box.y + box.height - 1);
        const PositionPair high = WindowAccess::toLocal(window, box.x + box.width - 1, box.y);
        const PaintScope scope(window, frame_, std::move(own));
        window.Paint(Rect{low.x, low.y, high.x, high.y});
    }
    if (childLists_.size() <= depth) {
        childLists_.resize(depth + 1);
    }
    childLists_[depth].assign(window.children().begin(), window.children().end());
    // By index: painting a child may grow the lists of deeper levels, never this one.
    for (std::size_t i = 0; i < childLists_[depth].size(); ++i) {
        // Children get the whole clip, not the window's own part.
        paintTree(*childLists_[depth][i], clip, depth + 1);
    }
}

}  // namespace tev
