/*
 * Runs a drag on an offscreen color mixer: the constructor paints the mixer and presses on the red
 * thumb's centre, each step then moves the pointer, dispatches and repaints, and changedArea takes
 * two steps while collecting the thumb's old and new rectangles.
 */
#include "drag_session.hpp"

namespace tev::bench {

DragSession::DragSession() {
    auto backend = std::make_unique<OffscreenBackend>();
    // The raw pointer is taken before ownership moves into the Application.
    backend_ = backend.get();
    app_ = std::make_unique<Application>("slidrgb", std::move(backend));
    scene_ = std::make_unique<MixerScene>();
    // The queued start-up events are handled and painted first, so the thumb's rectangle is final
    // before the press aims at it.
    dispatchPending(*app_);
    ApplicationDriver(*app_).repaint();
    const DeviceRect thumb = scene_->redThumb().deviceRect();
    ApplicationDriver(*app_).pushInput(
        {InputEvent::Kind::Press, thumb.x + thumb.width / 2, thumb.y + thumb.height / 2});
    dispatchPending(*app_);
    ApplicationDriver(*app_).repaint();
}

long long DragSession::step(int x) {
    ApplicationDriver(*app_).pushInput({InputEvent::Kind::Move, x, MixerScene::redTrackY()});
    dispatchPending(*app_);
    return ApplicationDriver(*app_).repaint();
}

Region DragSession::changedArea(int from, int to) {
    // The thumb's rectangle is read after the first step, where the second step starts from.
    step(MixerScene::redTrackX(from, 4));
    Region area(scene_->redThumb().deviceRect());
    step(MixerScene::redTrackX(to, 4));
    area.unite(scene_->redThumb().deviceRect());
    if (from != to) {
        area.unite(MixerScene::swatchRect());
        area.unite(MixerScene::textLineRect());
    }
    return area;
}

}  // namespace tev::bench
