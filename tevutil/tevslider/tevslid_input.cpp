// The slider's events: the track's positions, keys and the wheel, and the owner's callbacks.
#include <string>

#include "tev/application.hpp"
#include "tev/runtime_error.hpp"
#include "tev/tevslid.hpp"
#include "tick_track.hpp"

namespace tev {

// ---------------------------------------------------------------------------------------------
// TevSlider: events

int TevSlider::tickAt(const PositionPair& pos) const {
    return TickTrack::laidOut(SliderSize, lastTick()).tickAt(Vertical ? pos.y : pos.x);
}

Window& TevSlider::HandleEvent(EventCode nEvent, const MessageParam& mp1, const MessageParam& mp2) {
    SliderCallback* slot = nullptr;
    TevSlider& (TevSlider::*method)(const MessageParam&, const MessageParam&) = nullptr;
    switch (nEvent) {
        case SliderPositionEvent: {
            const PositionPair pos = mp1.asPosition("slider position event");
            if (!SliderSize) {
                throw RuntimeError("slider position event", "the slider has not been created");
            }
            const int nIndex = tickAt(pos);
            PostAppEvent(SliderTrackEvent, nIndex, {}, this);
            SetThumb(nIndex);
            return *this;
        }
        case SliderBeginTrackEvent:
            // A begin-track sent straight to HandleEvent during a drag does not move where the
            // drag began.
            if (!dragStartTick_) {
                dragStartTick_ = ThumbPos;
            }
            slot = &BeginTrack;
            method = &TevSlider::OnBeginTrack;
            break;
        case SliderEndTrackEvent:
            dragStartTick_.reset();
            slot = &EndTrack;
            method = &TevSlider::OnEndTrack;
            break;
        case SliderTrackEvent:
            slot = &Track;
            method = &TevSlider::OnTrack;
            break;
        default:
            return TevStatic::HandleEvent(nEvent, mp1, mp2);
    }
    // A callback or an override may destroy this slider (its owner drops it); from then on
    // nothing here touches it, and the reference answered is not to be used.
    const WindowWatch self = watch();
    if (*slot) {
        // A copy, so a callback that stores a new callback in its own slot finishes safely.
        const SliderCallback callback = *slot;
        callback(mp1, mp2, *this);
        if (!self.alive()) {
            return *this;
        }
    }
    (this->*method)(mp1, mp2);
    if (!self.alive()) {
        return *this;
    }
    return TevStatic::HandleEvent(nEvent, mp1, mp2);
}

Window& TevSlider::LbDown(PositionPair aPos) {
    return HandleEvent(SliderPositionEvent, aPos);
}

int TevSlider::lastTick() const {
    return TickPositions ? static_cast<int>(TickPositions->size()) : 0;
}

void TevSlider::stepTo(int nIndex) {
    if (!ThumbPos) {
        return;
    }
    nIndex = TickTrack::laidOut(SliderSize, lastTick()).clamp(nIndex);
    if (nIndex == *ThumbPos) {
        return;
    }
    PostAppEvent(SliderTrackEvent, nIndex, {}, this);
    SetThumb(nIndex);
}

void TevSlider::cancelDrag() {
    const int start = dragStartTick_.value_or(ThumbPos.value_or(1));
    SetThumb(start);
    // Posted after every track event of the drag, so the owner's Track sees this value last.
    PostAppEvent(SliderTrackEvent, start, {}, this);
    // The release the thumb would get: capture back, raised knob, one end-track. The button's
    // own release later finds no drag to end. There is no release position; the knob's
    // centre stands for it.
    const SizePair knob = Thumb->CurrentSize();
    Thumb->LbUp({knob.width / 2, knob.height / 2});
}

Window& TevSlider::KeyDown(Key nKey, KeyModifiers aModifiers) {
    if (aModifiers.ctrl || aModifiers.alt || !ThumbPos) {
        return *this;
    }
    if (Thumb->lHasCapture) {
        if (nKey == Key::Escape) {
            cancelDrag();
        }
        return *this;
    }
    const int page = TickTrack::laidOut(SliderSize, lastTick()).page();
    switch (nKey) {
        case Key::Right:
        case Key::Up:
            stepTo(*ThumbPos + 1);
            break;
        case Key::Left:
        case Key::Down:
            stepTo(*ThumbPos - 1);
            break;
        case Key::PageUp:
            stepTo(*ThumbPos + page);
            break;
        case Key::PageDown:
            stepTo(*ThumbPos - page);
            break;
        case Key::Home:
            stepTo(1);
            break;
        case Key::End:
            stepTo(lastTick());
            break;
        default:
            break;
    }
    return *this;
}

Window& TevSlider::Wheel(PositionPair, PositionPair aNotches) {
    if (!ThumbPos || Thumb->lHasCapture) {
        return *this;
    }
    // Any number of notches, also one beyond int or not a number at all, becomes a step
    // within the track before it is added to the value: a turn past either end stops there.
    const int step = TickTrack::laidOut(SliderSize, lastTick()).wheelStep(aNotches.x + aNotches.y);
    if (step == 0) {
        return *this;
    }
    stepTo(*ThumbPos + step);
    return *this;
}

TevSlider& TevSlider::onTrack(TickHandler handler) {
    Track = nullptr;
    if (handler) {
        Track = [handler = std::move(handler)](const MessageParam& mp1, const MessageParam&,
                                               TevSlider& slider) {
            handler(mp1.asInt("Track"), slider);
        };
    }
    return *this;
}

namespace {

SliderCallback positionCallback(TevSlider::PositionHandler handler, const char* operation) {
    if (!handler) {
        return nullptr;
    }
    return [handler = std::move(handler), operation](const MessageParam& mp1, const MessageParam&,
                                                     TevSlider& slider) {
        handler(mp1.asPosition(operation), slider);
    };
}

}  // namespace

TevSlider& TevSlider::onBeginTrack(PositionHandler handler) {
    BeginTrack = positionCallback(std::move(handler), "BeginTrack");
    return *this;
}

TevSlider& TevSlider::onEndTrack(PositionHandler handler) {
    EndTrack = positionCallback(std::move(handler), "EndTrack");
    return *this;
}

TevSlider& TevSlider::OnBeginTrack(const MessageParam&, const MessageParam&) {
    return *this;
}
TevSlider& TevSlider::OnEndTrack(const MessageParam&, const MessageParam&) {
    return *this;
}
TevSlider& TevSlider::OnTrack(const MessageParam&, const MessageParam&) {
    return *this;
}

}  // namespace tev
