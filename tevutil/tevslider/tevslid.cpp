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

namespace {

// The track that Create laid out, from what the slider keeps of it; before Create (where no
// caller reaches it) a two-tick track of no length.
TickTrack laidOut(const std::optional<double>& length, int ticks) {
    return TickTrack(length.value_or(0), std::max(ticks, TickTrack::MinTicks));
}

}  // namespace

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
    if (!laidOut(SliderSize, lastTick()).holds(nIndex)) {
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
    const TickTrack along = laidOut(SliderSize, lastTick());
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

// ---------------------------------------------------------------------------------------------
// TevSlider: events

int TevSlider::tickAt(const PositionPair& pos) const {
    return laidOut(SliderSize, lastTick()).tickAt(Vertical ? pos.y : pos.x);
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
    nIndex = laidOut(SliderSize, lastTick()).clamp(nIndex);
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
    const int page = laidOut(SliderSize, lastTick()).page();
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
    const int step = laidOut(SliderSize, lastTick()).wheelStep(aNotches.x + aNotches.y);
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

// ---------------------------------------------------------------------------------------------
// TevSlider: painting

namespace {

// The focus mark: a dotted black rectangle on the slider's outermost pixels, every other
// pixel, so a keyboard user sees which slider the keys move. The color is put back to the
// groove's, as Paint leaves it without the mark.
void paintFocusMark(PresSpace& oPS, const SizePair& size) {
    const int right = static_cast<int>(std::floor(size.width)) - 1;
    const int top = static_cast<int>(std::floor(size.height)) - 1;
    if (right < 0 || top < 0) {
        return;
    }
    GraSetColor(oPS, 2);
    auto dot = [&oPS](int x, int y) {
        if ((x + y) % 2 == 0) {
            const PositionPair at{static_cast<double>(x), static_cast<double>(y)};
            GraLine(oPS, at, at);
        }
    };
    for (int x = 0; x <= right; ++x) {
        dot(x, 0);
        dot(x, top);
    }
    for (int y = 1; y < top; ++y) {
        dot(0, y);
        dot(right, y);
    }
    GraSetColor(oPS, 1);
}

// A control's presentation space locked and confined to a rectangle for one scope, given back
// however the scope is left: also when drawing raises. Giving back a space this lock took
// cannot fail.
class ClippedLock {
  public:
    ClippedLock(TevStatic& control, const Rect& clip)
        : control_(control), presSpace_(graLockPS(control, clip)) {}
    ~ClippedLock() { graUnlockPS(control_, presSpace_); }
    ClippedLock(const ClippedLock&) = delete;
    ClippedLock& operator=(const ClippedLock&) = delete;

    PresSpace& presSpace() const { return presSpace_; }

  private:
    TevStatic& control_;
    PresSpace& presSpace_;
};

}  // namespace

Window& TevSlider::Paint(const Rect& aRect) {
    const ClippedLock lock(*this, aRect);
    PresSpace& oPS = lock.presSpace();
    const SizePair size = CurrentSize();
    const double w = size.width;
    const double h = size.height;
    const double c = w / 2;
    const double m = h / 2;
    // The marks of the track laid out by Create.
    const int tickCount = lastTick();
    // An engraved groove: the dark line A, the light line B one pixel right and below it,
    // then a short dark tick line on the side of smaller x (vertical) or y (horizontal).
    if (Vertical) {
        GraSetColor(oPS, 1);
        GraLine(oPS, {c, 10}, {c, h - 10});
        GraSetColor(oPS, 0);
        GraLine(oPS, {c + 1, 9}, {c + 1, h - 11});
        GraSetColor(oPS, 1);
        for (int i = 1; i <= tickCount; ++i) {
            const double p = (*TickPositions)[static_cast<std::size_t>(i - 1)];
            GraLine(oPS, {c - 4, p}, {c - 8, p});
        }
    } else {
        GraSetColor(oPS, 1);
        GraLine(oPS, {10, m}, {w - 11, m});
        GraSetColor(oPS, 0);
        GraLine(oPS, {11, m - 1}, {w - 10, m - 1});
        GraSetColor(oPS, 1);
        for (int i = 1; i <= tickCount; ++i) {
            const double p = (*TickPositions)[static_cast<std::size_t>(i - 1)];
            GraLine(oPS, {p, m - 4}, {p, m - 8});
        }
    }
    if (showsFocus()) {
        paintFocusMark(oPS, size);
    }
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Presentation-space lock with clipping

PresSpace& graLockPS(TevStatic& oTev, const Rect& aClip) {
    PresSpace& oPS = oTev.LockPS();
    GraPathBegin(oPS);
    GraBox(oPS, {aClip.x1 - 1, aClip.y1 - 1}, {aClip.x2 + 1, aClip.y2 + 1}, 2);
    GraPathEnd(oPS);
    GraPathClip(oPS, true);
    return oPS;
}

TevStatic& graUnlockPS(TevStatic& oTev, PresSpace& oPS) {
    GraPathClip(oPS, false);
    oTev.UnlockPS();
    return oTev;
}

}  // namespace tev
