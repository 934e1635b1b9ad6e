// The slider's painting: the engraved groove, its ticks and the focus mark, drawn through a
// presentation space locked and clipped to the damaged part.
#include <cmath>

#include "tev/graphics.hpp"
#include "tev/tevslid.hpp"

namespace tev {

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
