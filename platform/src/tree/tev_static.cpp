/*
 * Implements a static control, a panel or a bitmap, that is set up in two stages: initFrom records
 * defaults for parent, owner, position, size, presentation parameters and visibility, and
 * createFrom resolves them and attaches the window to the tree. Before creation, Show, Hide,
 * SetPos and SetSize only record values; after it they move, resize, show or damage the window
 * through WindowAccess. One shared canvas paints a panel face or a bitmap resource, and it refuses
 * drawing unless LockPS has locked the presentation space. uncreatedState and returnToUncreated
 * capture and restore what an uncreated control keeps, so a creation can be undone.
 */
#include "tev/tev_static.hpp"

#include "tev/application.hpp"
#include "tev/color.hpp"
#include "tev/resources.hpp"
#include "tev/runtime_error.hpp"
#include "tev/surface.hpp"
#include "tev/tev_crt.hpp"
#include "tree/window_access.hpp"
#include "tree/window_canvas.hpp"
#include "tree/window_host.hpp"

namespace tev {

namespace {

// The size of the picture a control of `type` shows for `caption`: set for a bitmap control
// whose caption is a resource identifier. Loading the picture raises the error of a missing or
// malformed resource.
std::optional<SizePair> pictureSize(int type, const CaptionValue& caption) {
    // Only bitmap controls have a picture size; for any other type AutoSize leaves the size alone.
    if (type != static_type::Bitmap) {
        return std::nullopt;
    }
    // A caption that is not an int resource identifier names no picture, so it yields no size.
    const int* id = std::get_if<int>(&caption);
    if (id == nullptr) {
        return std::nullopt;
    }
    const Bitmap& bitmap = loadBitmapResource(*id);
    return SizePair{static_cast<double>(bitmap.width), static_cast<double>(bitmap.height)};
}

// How a static control draws: only while its presentation space is locked, and under its
// Paint the paint pass shows its face (a panel's light grey, a bitmap control's picture).
class StaticControlCanvas final : public WindowCanvas {
  public:
    // Both faces cover the control's whole device rectangle, limited by clip; any other type
    // paints nothing and leaves the frame as it was.
    void paintLook(Window& window, Surface& frame, const Region& clip) override {
        const TevStatic& control = static_cast<const TevStatic&>(window);
        const DeviceRect area = control.deviceRect();
        if (control.Type == static_type::Panel) {
            frame.fillRect(area, PanelFace, clip);
        } else if (control.Type == static_type::Bitmap) {
            if (const int* id = std::get_if<int>(&control.Caption)) {
                frame.drawBitmap(loadBitmapResource(*id), area.x, area.y, clip);
            }
        }
    }
    DrawTarget drawTarget(Window& window) override {
        // Drawing outside a LockPS and UnlockPS pair raises an error instead of writing anywhere.
        if (!static_cast<const TevStatic&>(window).isLocked()) {
            throw RuntimeError("drawing",
                               "a control's presentation space must be locked with LockPS");
        }
        return WindowCanvas::drawTarget(window);
    }
};

// One canvas serves every static control: it holds no state and reads everything from the window
// it is given.
StaticControlCanvas staticControlCanvas;

}  // namespace

TevStatic::TevStatic() : presSpace_(*this) {
    WindowAccess::setCanvas(*this, staticControlCanvas);
}

TevStatic::~TevStatic() = default;

AccessibleRole TevStatic::accessibleRole() const {
    return Type == static_type::Bitmap ? AccessibleRole::Image : AccessibleRole::Panel;
}

void TevStatic::noteValueChanged() {
    if (WindowHost* const host = WindowAccess::host(*this);
        host != nullptr && host->accessibility()) {
        host->accessibility()->valueChanged(*this);
    }
}

// The control is placed at once, so CurrentPos and CurrentSize report the given values before
// Create; a missing position or size becomes a zero pair, and visibility defaults to shown.
void TevStatic::initFrom(CreationArgs args) {
    initParent_ = args.oParent;
    initOwner_ = args.oOwner;
    initPos_ = args.aPos;
    initSize_ = args.aSize;
    presParams_ = std::move(args.aPP);
    visible = args.lVisible.value_or(true);
    WindowAccess::place(*this, args.aPos.value_or(PositionPair{}), args.aSize.value_or(SizePair{}),
                        isVisible());
    initialized_ = true;
}

void TevStatic::createFrom(CreationArgs args) {
    auto& [oParent, oOwner, aPos, aSize, aPP, lVisible] = args;
    if (!initialized_) {
        throw RuntimeError("Create", "the control has not been initialised (make it with New)");
    }
    if (created_) {
        throw RuntimeError("Create", "the control has been created already");
    }
    // The parent is the one given to Create, else the one given to New, else the application
    // window.
    Window* parent = oParent != nullptr ? oParent : initParent_;
    if (parent == nullptr) {
        // The application window is the default parent, and it exists only while the
        // application runs: a control made earlier (a global, or code before start-up) has
        // nothing to live in.
        if (Application::currentOrNull() == nullptr) {
            throw RuntimeError("Create",
                               "a control was made before the application runs; make controls "
                               "in Main (or in the procedure given to runApplication), once the "
                               "application window exists");
        }
        parent = &SetAppWindow();
    }
    // The cycle check runs before any state changes, so a refused parent leaves the control
    // uncreated.
    WindowAccess::checkParent(*this, parent, "Create");
    // The owner falls back the same way, ending at the parent.
    Window* owner = oOwner != nullptr ? oOwner : (initOwner_ != nullptr ? initOwner_ : parent);
    const PositionPair pos = aPos.value_or(initPos_.value_or(PositionPair{}));
    SizePair size = aSize.value_or(initSize_.value_or(SizePair{}));
    // A bitmap control loads its picture here, whatever its size, so a missing or malformed
    // resource is an error of Create and not of every paint pass after it.
    if (const auto bitmapSize = pictureSize(Type, Caption); bitmapSize && AutoSize) {
        // With AutoSize a picture decides the size whatever was asked: a 32 by 16 bitmap gives
        // SizePair{32, 16}.
        size = *bitmapSize;
    }
    // Every coordinate is checked before anything is stored, so a value toPixel refuses leaves the
    // control as it was.
    toPixel(pos.x, "Create");
    toPixel(pos.y, "Create");
    toPixel(size.width, "Create");
    toPixel(size.height, "Create");
    // An empty list keeps the presentation parameters given to New.
    if (!aPP.empty()) {
        presParams_ = std::move(aPP);
    }

    visible = lVisible.value_or(visible);
    // The control is still outside the tree here, so place stores the values without damage;
    // attachTo then damages its whole area once, if it shows.
    WindowAccess::place(*this, pos, size, visible);
    WindowAccess::setOwner(*this, owner);
    created_ = true;
    WindowAccess::attachTo(*this, parent, "Create");
}

// Holds what an uncreated control keeps: its presentation parameters, the visibility asked for,
// and its current geometry.
TevStatic::UncreatedState TevStatic::uncreatedState() const {
    return {presParams_, visible, CurrentPos(), CurrentSize()};
}

void TevStatic::returnToUncreated(UncreatedState state) {
    // Detaching first lets place store the geometry without damage; the window itself is left
    // hidden, while visible keeps the wish for a later Create.
    WindowAccess::detach(*this);
    created_ = false;
    WindowAccess::place(*this, state.pos, state.size, false);
    WindowAccess::setOwner(*this, nullptr);
    presParams_ = std::move(state.presParams);
    visible = state.visible;
}

TevStatic& TevStatic::Show() {
    // The flag is the visibility asked for; before creation only Create reads it, as its default.
    visible = true;
    if (created_) {
        WindowAccess::setVisible(*this, true);
    }
    return *this;
}

TevStatic& TevStatic::Hide() {
    visible = false;
    if (created_) {
        WindowAccess::setVisible(*this, false);
    }
    return *this;
}

bool TevStatic::CaptureMouse(bool lCapture) {
    if (!created_) {
        throw RuntimeError("CaptureMouse", "the control has not been created");
    }
    WindowHost* host = WindowAccess::host(*this);
    if (host == nullptr) {
        throw RuntimeError("CaptureMouse", "no application is running");
    }
    return host->setCapture(*this, lCapture);
}

TevStatic& TevStatic::setCaption(CaptionValue caption) {
    // The new picture is loaded before anything changes: a caption that names a missing or
    // malformed resource is refused, and the control keeps showing the picture it had.
    const auto bitmapSize = created_ ? pictureSize(Type, caption) : std::nullopt;
    Caption = std::move(caption);
    if (created_) {
        // A resize damages both the old and the new area; when the size stays, the visible area is
        // damaged so the new caption is painted.
        if (bitmapSize && AutoSize && !(*bitmapSize == CurrentSize())) {
            WindowAccess::resizeTo(*this, *bitmapSize);
        } else if (isShowing()) {
            WindowAccess::damage(*this, visibleRegion());
        }
    }
    return *this;
}

TevStatic& TevStatic::InvalidateRect(std::optional<Rect> aRect) {
    if (!created_ || !isShowing()) {
        return *this;
    }
    // With no rectangle the whole visible area is repainted.
    Region area = visibleRegion();
    if (aRect) {
        const int left = WindowAccess::deviceLeft(*this);
        const int bottom = WindowAccess::deviceBottomRow(*this);
        // Local y counts up from the control's bottom row: with left 100 and bottom 199, the
        // rectangle (0, 0)-(10, 5) spans device (100, 199) to (110, 194).
        area.intersect(DeviceRect::spanning(left + toPixel(aRect->x1, "InvalidateRect"),
                                            bottom - toPixel(aRect->y1, "InvalidateRect"),
                                            left + toPixel(aRect->x2, "InvalidateRect"),
                                            bottom - toPixel(aRect->y2, "InvalidateRect")));
    }
    WindowAccess::damage(*this, area);
    return *this;
}

TevStatic& TevStatic::SetPos(PositionPair aPos) {
    if (created_) {
        WindowAccess::moveTo(*this, aPos);
    } else {
        WindowAccess::place(*this, aPos, CurrentSize(), isVisible());
        initPos_ = aPos;
    }
    return *this;
}

TevStatic& TevStatic::SetSize(SizePair aSize) {
    // The refusal names both sizes and comes before any change.
    if (created_ && sizeFixedAtCreate()) {
        const std::string created = toString(CurrentSize());
        const std::string asked = toString(aSize);
        throw RuntimeError("SetSize",
                           "the size of this control must be set before Create (it was "
                           "created " +
                               created + ", and cannot take " + asked + " afterwards)");
    }
    if (created_) {
        WindowAccess::resizeTo(*this, aSize);
    } else {
        WindowAccess::place(*this, CurrentPos(), aSize, isVisible());
        // Kept so a Create given no size uses it.
        initSize_ = aSize;
    }
    return *this;
}

PresSpace& TevStatic::LockPS() {
    if (!created_) {
        throw RuntimeError("LockPS", "the control has not been created");
    }
    // Locks do not nest: a second LockPS without UnlockPS is an error.
    if (locked_) {
        throw RuntimeError("LockPS", "the presentation space is locked already");
    }
    locked_ = true;
    return presSpace_;
}

TevStatic& TevStatic::UnlockPS() {
    if (!locked_) {
        throw RuntimeError("UnlockPS", "the presentation space is not locked");
    }
    locked_ = false;
    return *this;
}

// Reports the picture size whatever AutoSize says, loading the resource each time.
std::optional<SizePair> TevStatic::autoSize() const {
    return pictureSize(Type, Caption);
}

}  // namespace tev
