/*
 * A static control, either a panel or a bitmap picture, is made in two steps. initFrom keeps the
 * arguments of New, and createFrom, allowed once after it, settles parent, owner, position and
 * size and attaches the control. Before Create, SetPos, SetSize, Show, Hide and setCaption only
 * change the stored values that Create will use; after it they act on the attached window. Drawing
 * on its presentation space needs a LockPS and UnlockPS bracket. uncreatedState and
 * returnToUncreated save and restore what it takes to go back to the state before Create.
 */
#include "tev/tev_static.hpp"

#include "tev/application.hpp"
#include "tev/color.hpp"
#include "tev/resources.hpp"
#include "tev/runtime_error.hpp"
#include "tev/surface.hpp"
#include "tev/tev_crt.hpp"
#include "window_host.hpp"

namespace tev {

namespace {

// The size of the picture a control of `type` shows for `caption`: set for a bitmap control
// whose caption is a resource identifier. Loading the picture raises the error of a missing or
// malformed resource.
std::optional<SizePair> pictureSize(int type, const CaptionValue& caption) {
    // Only a bitmap control whose caption holds an int has a picture; any other type, or a text
    // caption, yields no size, and nothing is loaded.
    if (type != static_type::Bitmap) {
        return std::nullopt;
    }
    const int* id = std::get_if<int>(&caption);
    if (id == nullptr) {
        return std::nullopt;
    }
    const Bitmap& bitmap = loadBitmapResource(*id);
    return SizePair{static_cast<double>(bitmap.width), static_cast<double>(bitmap.height)};
}

}  // namespace

TevStatic::TevStatic() : presSpace_(*this) {}

TevStatic::~TevStatic() = default;

AccessibleRole TevStatic::accessibleRole() const {
    return Type == static_type::Bitmap ? AccessibleRole::Image : AccessibleRole::Panel;
}

void TevStatic::noteValueChanged() {
    if (WindowHost* const host = this->host(); host != nullptr && host->accessibility()) {
        host->accessibility()->valueChanged(*this);
    }
}

// Keeps New's arguments as fallbacks for Create, which may leave any of them out; a missing
// visibility means visible, and a missing position or size means a zero pair.
void TevStatic::initFrom(CreationArgs args) {
    initParent_ = args.oParent;
    initOwner_ = args.oOwner;
    initPos_ = args.aPos;
    initSize_ = args.aSize;
    presParams_ = std::move(args.aPP);
    visible = args.lVisible.value_or(true);
    pos_ = args.aPos.value_or(PositionPair{});
    size_ = args.aSize.value_or(SizePair{});
    initialized_ = true;
}

void TevStatic::createFrom(CreationArgs args) {
    auto& [oParent, oOwner, aPos, aSize, aPP, lVisible] = args;
    // Create is allowed once, and only after New; either order violation raises before anything
    // changes.
    if (!initialized_) {
        throw RuntimeError("Create", "the control has not been initialised (make it with New)");
    }
    if (created_) {
        throw RuntimeError("Create", "the control has been created already");
    }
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
    checkParent(parent, "Create");
    // The owner falls back like the parent: Create's argument, then New's, and finally the parent
    // itself.
    Window* owner = oOwner != nullptr ? oOwner : (initOwner_ != nullptr ? initOwner_ : parent);
    const PositionPair pos = aPos.value_or(initPos_.value_or(PositionPair{}));
    SizePair size = aSize.value_or(initSize_.value_or(SizePair{}));
    // A bitmap control loads its picture here, whatever its size, so a missing or malformed
    // resource is an error of Create and not of every paint pass after it.
    if (const auto bitmapSize = pictureSize(Type, Caption); bitmapSize && AutoSize) {
        // With AutoSize the picture's size replaces the asked size, so a 32 by 16 bitmap created
        // with size (100, 100) becomes 32 by 16.
        size = *bitmapSize;
    }
    // Each coordinate is converted only to check it; the values kept are the ones given.
    toPixel(pos.x, "Create");
    toPixel(pos.y, "Create");
    toPixel(size.width, "Create");
    toPixel(size.height, "Create");
    // An empty presentation-parameter list keeps the one New gave.
    if (!aPP.empty()) {
        presParams_ = std::move(aPP);
    }

    visible = lVisible.value_or(visible);
    pos_ = pos;
    size_ = size;
    owner_ = owner;
    visible_ = visible;
    created_ = true;
    // Attaching comes after every check above, so a check that raises leaves the control
    // uncreated.
    attachTo(parent, "Create");
}

TevStatic::UncreatedState TevStatic::uncreatedState() const {
    return {presParams_, visible, pos_, size_};
}

void TevStatic::returnToUncreated(UncreatedState state) {
    if (parent_ != nullptr) {
        detach();
    }
    created_ = false;
    visible_ = false;
    owner_ = nullptr;
    presParams_ = std::move(state.presParams);
    visible = state.visible;
    pos_ = state.pos;
    size_ = state.size;
}

TevStatic& TevStatic::Show() {
    visible = true;
    if (created_) {
        setVisible(true);
    }
    return *this;
}

TevStatic& TevStatic::Hide() {
    visible = false;
    if (created_) {
        setVisible(false);
    }
    return *this;
}

bool TevStatic::CaptureMouse(bool lCapture) {
    if (!created_) {
        throw RuntimeError("CaptureMouse", "the control has not been created");
    }
    WindowHost* host = this->host();
    if (host == nullptr) {
        throw RuntimeError("CaptureMouse", "no application is running");
    }
    return host->setCapture(*this, lCapture);
}

TevStatic& TevStatic::setCaption(CaptionValue caption) {
    // The new picture is loaded before anything changes: a caption that names a missing or
    // malformed resource is refused, and the control keeps showing the picture it had.
    const auto bitmapSize = created_ ? pictureSize(Type, caption) : std::nullopt;
    // Before Create no picture is loaded, so a caption naming a missing resource is accepted now
    // and raises at Create instead.
    Caption = std::move(caption);
    if (created_) {
        // A picture of a different size under AutoSize resizes the control; otherwise a showing
        // control is repainted in full.
        if (bitmapSize && AutoSize && !(*bitmapSize == size_)) {
            resizeTo(*bitmapSize);
        } else if (isShowing()) {
            damage(visibleRegion());
        }
    }
    return *this;
}

TevStatic& TevStatic::InvalidateRect(std::optional<Rect> aRect) {
    if (!created_ || !isShowing()) {
        return *this;
    }
    Region area = visibleRegion();
    if (aRect) {
        const int left = deviceLeft();
        const int bottom = deviceBottomRow();
        // The rectangle is in the control's pixels with y counting up from the bottom, so y is
        // subtracted from the bottom device row: with bottom row 200, y1 = 10 lands on row 190.
        area.intersect(DeviceRect::spanning(left + toPixel(aRect->x1, "InvalidateRect"),
                                            bottom - toPixel(aRect->y1, "InvalidateRect"),
                                            left + toPixel(aRect->x2, "InvalidateRect"),
                                            bottom - toPixel(aRect->y2, "InvalidateRect")));
    }
    damage(area);
    return *this;
}

TevStatic& TevStatic::SetPos(PositionPair aPos) {
    if (created_) {
        moveTo(aPos);
    } else {
        pos_ = aPos;
        initPos_ = aPos;
    }
    return *this;
}

TevStatic& TevStatic::SetSize(SizePair aSize) {
    // Some controls take their size only at Create; asking such a control for a new size
    // afterwards raises, and the message names both sizes.
    if (created_ && sizeFixedAtCreate()) {
        const std::string created = toString(size_);
        const std::string asked = toString(aSize);
        throw RuntimeError("SetSize",
                           "the size of this control must be set before Create (it was "
                           "created " +
                               created + ", and cannot take " + asked + " afterwards)");
    }
    if (created_) {
        resizeTo(aSize);
    } else {
        size_ = aSize;
        initSize_ = aSize;
    }
    return *this;
}

PresSpace& TevStatic::LockPS() {
    if (!created_) {
        throw RuntimeError("LockPS", "the control has not been created");
    }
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

DrawTarget TevStatic::drawTarget() {
    // Drawing on a control's presentation space needs a lock; without one this raises before the
    // window's target is asked for.
    if (!locked_) {
        throw RuntimeError("drawing", "a control's presentation space must be locked with LockPS");
    }
    return Window::drawTarget();
}

std::optional<SizePair> TevStatic::autoSize() const {
    return pictureSize(Type, Caption);
}

// Only panels and bitmaps paint anything, and a bitmap with a text caption paints nothing; the
// picture goes at the origin of the control's device rectangle.
void TevStatic::paintLook(Surface& frame, const Region& clip) {
    const DeviceRect area = deviceRect();
    if (Type == static_type::Panel) {
        frame.fillRect(area, PanelFace, clip);
    } else if (Type == static_type::Bitmap) {
        if (const int* id = std::get_if<int>(&Caption)) {
            frame.drawBitmap(loadBitmapResource(*id), area.x, area.y, clip);
        }
    }
}

}  // namespace tev
