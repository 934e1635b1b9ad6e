#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tev/geometry.hpp"
#include "tev/keys.hpp"
#include "tev/message_param.hpp"
#include "tev/region.hpp"

namespace tev {

// The libraries' interface: exported from the shared libraries, which hide the rest.
#pragma GCC visibility push(default)

class WindowAccess;
class WindowCanvas;
class WindowHost;
struct DrawTarget;

// Tells whether a window still exists. Taken before a call that may run an owner's code, and
// asked after it: a callback may destroy the very control that called it (a dialog closed
// from its own slider), and nothing may touch that control afterwards.
class WindowWatch {
  public:
    explicit WindowWatch(std::weak_ptr<const void> token) : token_(std::move(token)) {}
    bool alive() const { return !token_.expired(); }

  private:
    std::weak_ptr<const void> token_;
};

// A window of the tree: the application window or a control. Its position is the
// bottom-left corner in its parent's coordinates, x to the right and y up; its children are
// kept bottom first, so the last child is the topmost.
//
// Invariant: a window is in its parent's children exactly while its parent pointer is set;
// destroying either side unlinks them, so no pointer in the tree ever dangles.
class Window {
  public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    // The one door for events. Mouse event codes go to LbDown, LbUp, lbClick and Motion with
    // the position relative to this window, the wheel to Wheel, a key to KeyDown; every other
    // code is passed over. A control overrides this form, with both parameters.
    virtual Window& HandleEvent(EventCode nEvent, const MessageParam& mp1, const MessageParam& mp2);
    // The shorter forms, with the parameters left out unset; their defaults are written here
    // and nowhere else, as a default argument on a virtual function binds by the static type
    // of the call and copies of it in derived classes could drift apart. A class that overrides
    // HandleEvent brings them into reach with `using Window::HandleEvent;`.
    Window& HandleEvent(EventCode nEvent) { return HandleEvent(nEvent, {}, {}); }
    Window& HandleEvent(EventCode nEvent, const MessageParam& mp1) {
        return HandleEvent(nEvent, mp1, {});
    }
    // Mouse callbacks, doing nothing by default; controls override them.
    virtual Window& LbDown(PositionPair aPos);
    virtual Window& LbUp(PositionPair aPos);
    virtual Window& lbClick(PositionPair aPos);
    virtual Window& Motion(PositionPair aPos);
    // The wheel turned by aNotches {right, up} with the pointer at aPos. By default the
    // parent gets it, at the same point in its own coordinates, so a wheel over a control's
    // child reaches the control.
    virtual Window& Wheel(PositionPair aPos, PositionPair aNotches);
    // A key pressed while this window holds the keyboard focus; by default it is passed over.
    virtual Window& KeyDown(Key nKey, KeyModifiers aModifiers);

    // Whether Tab and a press of the left button may give this window the keyboard focus.
    virtual bool acceptsFocus() const { return false; }
    // Whether this window holds the keyboard focus, and whether the focus should show on it:
    // only once the keyboard has moved or used it, until the next press of the mouse.
    bool hasFocus() const;
    bool showsFocus() const;

    // A watch that tells, after a call that may run an owner's code, whether this window
    // still exists.
    WindowWatch watch() const { return WindowWatch(lifeToken_); }

    // Answers the parent; the application window has none.
    Window* SetParent() const { return parent_; }
    Window* owner() const { return owner_; }
    PositionPair CurrentPos() const { return pos_; }
    SizePair CurrentSize() const { return size_; }
    const std::vector<Window*>& children() const { return children_; }

    bool isVisible() const { return visible_; }
    // Visible itself and in every ancestor up to the application window.
    bool isShowing() const;

    // The window's whole area in device pixels, and the part of it that shows on the surface
    // (cut to every ancestor's area).
    DeviceRect deviceRect() const;
    Region visibleRegion() const;

    // Draws the damaged part aRect, in window coordinates, of what the window shows; the
    // platform calls it from its paint pass with the drawing already bound to that part.
    virtual Window& Paint(const Rect& aRect);
    // Whether painting this window leaves its children's areas alone.
    virtual bool clipsChildren() const { return false; }

  protected:
    Window();

  private:
    // The platform's own sources reach what follows through WindowAccess, its one door; a
    // class derived from a control reaches none of it, so the tree's data changes only through
    // the operations that keep its invariants.
    friend class WindowAccess;

    // The part of a device area that this window's ancestors leave showing.
    Region visiblePart(DeviceRect area) const;
    // Device x of the window's column 0 and device y of its row 0.
    int deviceLeft() const;
    int deviceBottomRow() const;
    // A device pixel in the window's own pixel coordinates, from its origin as drawn.
    PositionPair toLocal(int deviceX, int deviceY) const;
    // Where the pointer at a device pixel lies for this window: measured from the window's
    // real origin, CurrentPos, level by level, so that adding CurrentPos to it gives the same
    // point in the parent's coordinates, also for a window at a fractional position.
    PositionPair pointerToLocal(int deviceX, int deviceY) const;
    // The topmost showing window at a device pixel, this one or one of its descendants;
    // nullptr when the pixel lies outside this window.
    Window* windowAt(int deviceX, int deviceY);
    // The device pixels where this window itself shows: its visible area less the windows
    // stacked above it and, when it clips its children, less its visible children.
    Region unobscuredRegion() const;

    // Tree edits; each damages what changes on screen.
    //
    // Invariant: the tree has no cycles. attachTo is the only way a window gets a parent, and
    // it refuses a parent that is the window itself or one of its descendants, so every walk
    // up the parents ends at a root.
    void attachTo(Window* parent, const std::string& operation);
    // Raises a RuntimeError naming `operation` when `parent` is this window or lies inside it.
    void checkParent(const Window* parent, const std::string& operation) const;
    void detach();
    void moveTo(PositionPair pos);
    void resizeTo(SizePair size);
    void setVisible(bool visible);
    // Places a window that is in no tree, where nothing shows it and so nothing is damaged; a
    // window in a tree is moved, resized and shown or hidden by the edits above instead.
    void place(PositionPair pos, SizePair size, bool visible);
    void setOwner(Window* owner) { owner_ = owner; }
    void damage(const Region& area) const;

    // The application that shows the tree this window belongs to, handed down from the root
    // when the window joins the tree; nullptr for a window that never joined a shown tree or
    // whose application has ended.
    WindowHost* host() const { return host_.lock().get(); }
    // Gives this window and its descendants the host of the tree they joined.
    void joinHost(const std::weak_ptr<WindowHost>& host);
    // Gives a window that never joined a tree the host it is addressed through.
    void adoptHost(const std::weak_ptr<WindowHost>& host);

    PositionPair pos_;
    SizePair size_;
    bool visible_ = false;
    Window* parent_ = nullptr;
    Window* owner_ = nullptr;
    std::vector<Window*> children_;
    std::weak_ptr<WindowHost> host_;
    // How the window's drawing reaches pixels and what the paint pass draws before its Paint:
    // set by the platform's controls; nullptr for the plain behaviour.
    WindowCanvas* canvas_ = nullptr;
    // The drawing target of the paint pass while a paint scope binds one.
    const DrawTarget* paintTarget_ = nullptr;
    // Expires with the window; watches hold weak references to it.
    std::shared_ptr<const int> lifeToken_ = std::make_shared<const int>(0);
};

#pragma GCC visibility pop

}  // namespace tev
