#include "tev/tevslid.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "tev/application.hpp"
#include "tev/graphics.hpp"
#include "tev/resources.hpp"
#include "tev/runtime_error.hpp"
#include "tick_track.hpp"

namespace tev {

// ---------------------------------------------------------------------------------------------
// TevThumb

void TevThumb::initFrom(CreationArgs args) {
    TevStatic::initFrom(std::move(args));
    AutoSize = true;
    Vertical = false;
}

void TevThumb::createFrom(CreationArgs args) {
    Type = static_type::Bitmap;
    Caption = RaisedKnobBitmap;
    lHasCapture = false;
    TevStatic::createFrom(std::move(args));
}

Window& TevThumb::LbDown(PositionPair aPos) {
    // A press while the knob is held (a replay or a program can send one, a mouse cannot)
    // belongs to the drag already under way: it begins no second track, so every begin-track
    // is followed by exactly one end-track.
    if (lHasCapture) {
        return *this;
    }
    CaptureMouse(true);
    lHasCapture = true;
    setCaption(PressedKnobBitmap);
    InvalidateRect();
    if (Window* parent = SetParent()) {
        parent->HandleEvent(SliderBeginTrackEvent, aPos);
    }
    return *this;
}

Window& TevThumb::LbUp(PositionPair aPos) {
    if (lHasCapture) {
        CaptureMouse(false);
        lHasCapture = false;
        setCaption(RaisedKnobBitmap);
        InvalidateRect();
        if (Window* parent = SetParent()) {
            parent->HandleEvent(SliderEndTrackEvent, aPos);
        }
    }
    return *this;
}

Window& TevThumb::lbClick(PositionPair aPos) {
    // The release and the click of one press come in either order; whichever comes first
    // ends the drag and the other finds nothing to end.
    if (lHasCapture) {
        LbUp(aPos);
    }
    return *this;
}

Window& TevThumb::Motion(PositionPair aPos) {
    const PositionPair aMyPos = CurrentPos();
    if (!lHasCapture) {
        return TevStatic::Motion(aPos);
    }
    // The pointer in the parent's coordinates: the thumb's origin plus the position in it.
    aPos.x += aMyPos.x;
    aPos.y += aMyPos.y;
    if (Window* parent = SetParent()) {
        parent->HandleEvent(SliderPositionEvent, aPos);
    }
    return *this;
}

// ---------------------------------------------------------------------------------------------
// TevSlider: creation

void TevSlider::initFrom(CreationArgs args) {
    if (!args.aSize) {
        args.aSize = SizePair{20, 100};
    }
    if (!args.lVisible) {
        args.lVisible = true;
    }
    const SizePair size = *args.aSize;
    const bool lVisible = *args.lVisible;
    TevStatic::initFrom(std::move(args));
    Type = static_type::Panel;
    // Painting the track never draws over the thumb.
    ClipChildren = true;
    visible = lVisible;
    Size = size;
    Vertical = false;
    Ticks = 10;
    Thumb = TevThumb::New(this);
    Thumb->AutoSize = true;
    // The keys move a slider; its thumb never takes the focus, a press on it focuses the
    // slider.
    AcceptsFocus = true;
}

void TevSlider::createFrom(CreationArgs args) {
    // Without a size, the one given to Init or, after it, to SetSize.
    const SizePair aSize = args.aSize.value_or(CurrentSize());
    const bool lVisible = args.lVisible.value_or(visible);
    // The tick spacing divides by Ticks - 1: fewer than two ticks have no track to lay out.
    if (Ticks < 2) {
        throw RuntimeError("Create",
                           "a slider needs at least 2 ticks, Ticks is " + std::to_string(Ticks));
    }
    if (Ticks > MaxTicks) {
        throw RuntimeError("Create", "a slider has at most " + std::to_string(MaxTicks) +
                                         " ticks, Ticks is " + std::to_string(Ticks));
    }
    if (!Thumb) {
        throw RuntimeError("Create", "the slider has not been initialised (make it with New)");
    }

    // The track is laid out before anything changes, so that a failure leaves the slider as
    // it was.
    const TickTrack track =
        TickTrack::forExtent(Vertical ? aSize.height : aSize.width, static_cast<int>(Ticks));
    std::vector<double> tickPositions = track.positions();

    // Create is all or nothing: if a step after the slider's own window fails, the slider
    // leaves the tree again and gets a fresh, uncreated thumb, so Create may be called again.
    UncreatedState before = uncreatedState();
    // The slider is made hidden and shown only once the thumb is in its final place.
    args.aSize = aSize;
    args.lVisible = false;
    TevStatic::createFrom(std::move(args));
    try {
        Thumb->Create(this, this);
        const SizePair thumbSize = Thumb->CurrentSize();
        if (Vertical) {
            Thumb->SetPos({aSize.width / 2 - thumbSize.width / 2, TickTrack::Margin});
        } else {
            Thumb->SetPos({TickTrack::Margin, aSize.height / 2 - thumbSize.height / 2});
        }
        SliderSize = track.length();
        TickPositions = std::move(tickPositions);
        SetEditBuffer(1);
        if (lVisible) {
            Show();
        }
    } catch (...) {
        SliderSize.reset();
        TickPositions.reset();
        ThumbPos.reset();
        Thumb = TevThumb::New(this);
        Thumb->AutoSize = true;
        returnToUncreated(std::move(before));
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// TevSlider: value and thumb placement

void TevSlider::checkTickIndex(int nIndex, const char* operation) const {
    if (!TickPositions) {
        throw RuntimeError(operation, "the slider has not been created");
    }
    if (!TickTrack::laidOut(SliderSize, lastTick()).holds(nIndex)) {
        throw RuntimeError(operation, "tick index " + std::to_string(nIndex) + " is outside 1 to " +
                                          std::to_string(lastTick()));
    }
}

TevSlider& TevSlider::SetEditBuffer(int nIndex) {
    checkTickIndex(nIndex, "SetEditBuffer");
    SetThumb(nIndex);
    return *this;
}

std::optional<int> TevSlider::EditBuffer() const {
    return ThumbPos;
}

TevSlider& TevSlider::SetThumb(int nIndex) {
    checkTickIndex(nIndex, "SetThumb");
    const SizePair size = CurrentSize();
    const SizePair thumbSize = Thumb->CurrentSize();
    const TickTrack along = TickTrack::laidOut(SliderSize, lastTick());
    // Centred on the tick along the track, on the slider's middle line across it.
    if (Vertical) {
        Thumb->SetPos(
            {size.width / 2 - thumbSize.width / 2, along.knobStart(nIndex, thumbSize.height)});
    } else {
        Thumb->SetPos(
            {along.knobStart(nIndex, thumbSize.width), size.height / 2 - thumbSize.height / 2});
    }
    const bool changed = ThumbPos != nIndex;
    ThumbPos = nIndex;
    if (changed) {
        noteValueChanged();
    }
    return *this;
}

std::optional<AccessibleRange> TevSlider::accessibleValue() const {
    if (!ThumbPos) {
        return std::nullopt;
    }
    return AccessibleRange{1, lastTick(), *ThumbPos, Vertical};
}

bool TevSlider::setAccessibleValue(int value) {
    if (!ThumbPos) {
        return false;
    }
    stepTo(value);
    return true;
}

}  // namespace tev
