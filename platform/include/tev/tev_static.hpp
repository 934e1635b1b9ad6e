#pragma once

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "tev/accessibility.hpp"
#include "tev/message_param.hpp"
#include "tev/pres_space.hpp"
#include "tev/window.hpp"

namespace tev {

// The libraries' interface: exported from the shared libraries, which hide the rest.
#pragma GCC visibility push(default)

// One presentation parameter: an identifier and its value. The static control keeps them for
// derived classes; it draws nothing from them itself.
struct PresParam {
    int id = 0;
    MessageParam value;
};
using PresParams = std::vector<PresParam>;

// The caption of a static control: unset, a resource identifier or a text.
using CaptionValue = std::variant<std::monostate, int, std::string>;

// Static control types the platform draws.
namespace static_type {
inline constexpr int Bitmap = 5;  // the bitmap resource whose identifier is the caption
inline constexpr int Panel = 12;  // a flat panel with a light grey face, (192, 192, 192)
}  // namespace static_type

// The arguments of Init and Create: parent, owner, position, size, presentation parameters and
// visibility. Each one left out is its type's empty value, `{}`: no parent, no owner, no
// position, no size, no presentation parameters, no visibility; so the one default of every
// argument is the same everywhere it is declared (New, Init and Create of each control take
// them by position, typed, so that `{}` may stand for any of them). Unset means "not given":
// Create falls back to what Init was given, and then to the platform's defaults.
struct CreationArgs {
    Window* oParent = {};
    Window* oOwner = {};
    std::optional<PositionPair> aPos = {};
    std::optional<SizePair> aSize = {};
    PresParams aPP = {};
    std::optional<bool> lVisible = {};
};

// Makes an object in the two steps of the platform: constructs it, then runs its Init with the
// arguments given, so Init reaches the most derived class. Create makes the window later.
template <class T, class... Args>
std::unique_ptr<T> New(Args&&... args) {
    auto object = std::make_unique<T>();
    object->Init(std::forward<Args>(args)...);
    return object;
}

// The platform's static control, the base of every control. Made with New (or constructed and
// given Init), adjusted through its settings, then given a window by Create.
//
// Init stores its arguments; Create's unset arguments fall back to them, and unset ones there
// to the platform's defaults: the application window as parent, the parent as owner,
// position {0, 0}, size {0, 0} (or the bitmap's size with AutoSize), visible.
class TevStatic : public Window {
  public:
    TevStatic();
    ~TevStatic() override;

    // Settings. Type, Caption and AutoSize take effect at Create (afterwards setCaption changes
    // the caption); `visible` holds the visibility that Init was given.
    int Type = 0;
    CaptionValue Caption;
    bool AutoSize = false;
    bool ClipChildren = false;
    bool visible = true;
    // Whether Tab and a press of the mouse give the control the keyboard focus (once created
    // and showing). Off for a static control; a control that uses keys turns it on in its
    // initFrom, and its owner may turn it off again to keep the control out of the focus chain.
    bool AcceptsFocus = false;
    // What a screen reader says for the control: its accessible name ("Red") and an optional
    // longer description. Empty by default; they may change at any time.
    std::string AccessibleName;
    std::string AccessibleDescription;

    // The two steps, with the creation arguments given by position in the order of
    // CreationArgs; the ones left out keep its defaults. Each class that answers its own type
    // from them declares the same three forwarding members; the work is in initFrom and
    // createFrom, which derived classes override.
    static std::unique_ptr<TevStatic> New(Window* oParent = {}, Window* oOwner = {},
                                          std::optional<PositionPair> aPos = {},
                                          std::optional<SizePair> aSize = {}, PresParams aPP = {},
                                          std::optional<bool> lVisible = {}) {
        return tev::New<TevStatic>(oParent, oOwner, aPos, aSize, std::move(aPP), lVisible);
    }
    TevStatic& Init(Window* oParent = {}, Window* oOwner = {},
                    std::optional<PositionPair> aPos = {}, std::optional<SizePair> aSize = {},
                    PresParams aPP = {}, std::optional<bool> lVisible = {}) {
        initFrom({oParent, oOwner, aPos, aSize, std::move(aPP), lVisible});
        return *this;
    }
    // Makes the control's window, topmost among its parent's children. A control is created
    // once; a second Create raises a RuntimeError, and so does a bitmap control whose caption
    // names a missing or malformed bitmap resource.
    TevStatic& Create(Window* oParent = {}, Window* oOwner = {},
                      std::optional<PositionPair> aPos = {}, std::optional<SizePair> aSize = {},
                      PresParams aPP = {}, std::optional<bool> lVisible = {}) {
        createFrom({oParent, oOwner, aPos, aSize, std::move(aPP), lVisible});
        return *this;
    }

    TevStatic& Show();
    TevStatic& Hide();
    // Takes (true) or gives back (false) the mouse capture: while held, every mouse event goes
    // to this control. Answers whether the control holds the capture as asked.
    bool CaptureMouse(bool lCapture);
    // Changes the caption and repaints; with AutoSize a new bitmap also gives the new size.
    // A bitmap that is missing or malformed raises a RuntimeError and changes nothing.
    TevStatic& setCaption(CaptionValue caption);
    // Has the whole control, or a rectangle of it in its own coordinates, repainted.
    TevStatic& InvalidateRect(std::optional<Rect> aRect = std::nullopt);
    TevStatic& SetPos(PositionPair aPos);
    // Before Create, the size Create uses; after it, resizes the control, unless the control
    // lays itself out once at Create (sizeFixedAtCreate), which raises a RuntimeError instead.
    TevStatic& SetSize(SizePair aSize);
    // Hands out the presentation space for drawing until UnlockPS gives it back.
    PresSpace& LockPS();
    TevStatic& UnlockPS();
    PresSpace& presSpace() { return presSpace_; }

    bool isCreated() const { return created_; }
    bool isLocked() const { return locked_; }
    const PresParams& presParams() const { return presParams_; }

    bool clipsChildren() const override { return ClipChildren; }
    bool acceptsFocus() const override { return AcceptsFocus && created_; }

    // What a screen reader is told about the control. A static control is a panel, or an
    // image when it shows a bitmap; a control with a value answers its range and takes a value
    // set by the screen reader as a key would set it (answering whether it could). A control
    // whose children are parts of it (a slider's knob) does not show them to screen readers.
    virtual AccessibleRole accessibleRole() const;
    virtual std::optional<AccessibleRange> accessibleValue() const { return std::nullopt; }
    virtual bool setAccessibleValue(int /*value*/) { return false; }
    virtual bool exposesChildren() const { return true; }

  protected:
    // The two steps themselves; a derived class overrides them and calls its base's.
    virtual void initFrom(CreationArgs args);
    virtual void createFrom(CreationArgs args);

    // What Create changes in the control, so that a derived class whose own part of Create
    // fails after TevStatic::Create can put the control back as it was before the call.
    struct UncreatedState {
        PresParams presParams;
        bool visible = true;
        PositionPair pos;
        SizePair size;
    };
    UncreatedState uncreatedState() const;
    // Takes a created control out of the tree and restores `state`; Create may run again.
    void returnToUncreated(UncreatedState state);

    // Whether Create lays the control out for its size once and for all, so that SetSize
    // after Create is refused (a slider's track); false for a plain control.
    virtual bool sizeFixedAtCreate() const { return false; }

    // Tells a screen reader, when one is listening, that the control's value changed.
    void noteValueChanged();
    // The size a bitmap control takes with AutoSize; unset for other controls.
    std::optional<SizePair> autoSize() const;

  private:
    bool initialized_ = false;
    bool created_ = false;
    bool locked_ = false;
    Window* initParent_ = nullptr;
    Window* initOwner_ = nullptr;
    std::optional<PositionPair> initPos_;
    std::optional<SizePair> initSize_;
    PresParams presParams_;
    PresSpace presSpace_;
};

#pragma GCC visibility pop

}  // namespace tev
