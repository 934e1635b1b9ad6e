#include "tev/application.hpp"

#include <algorithm>
#include <utility>

#include "tev/event_codes.hpp"
#include "tev/runtime_error.hpp"
#include "tev/tev_crt.hpp"

namespace tev {

namespace {

// Paint passes before waiting for input, should painting keep damaging the window.
constexpr int kRepaintPasses = 8;

Application* gCurrent = nullptr;

bool isAncestorOrSelf(const Window& ancestor, const Window* window) {
    for (; window != nullptr; window = window->SetParent()) {
        if (window == &ancestor) {
            return true;
        }
    }
    return false;
}

// The focus chain: the showing windows that accept the focus, parents before children and
// siblings in the order they were created.
void collectFocusChain(Window& window, std::vector<Window*>& chain) {
    if (!window.isVisible()) {
        return;
    }
    if (window.acceptsFocus() && window.isShowing()) {
        chain.push_back(&window);
    }
    for (Window* child : window.children()) {
        collectFocusChain(*child, chain);
    }
}

// A queue that never held more entries than this keeps its storage when it runs empty, so the
// event loop does not allocate on every idle turn.
constexpr std::size_t kQueueEntriesKept = 4096;

}  // namespace

Application::Application(std::string title, std::unique_ptr<Backend> backend)
    : title_(std::move(title)),
      backend_(std::move(backend)),
      frame_(backend_->createFrame(TevCrt::PixelWidth, TevCrt::PixelHeight)),
      previous_(gCurrent) {
    gCurrent = this;
    appWindow_ = std::make_unique<TevCrt>(title_);
    damage_.unite(frame_->bounds());
}

Application::~Application() {
    appWindow_.reset();
    gCurrent = previous_;
}

Application& Application::current(const char* operation) {
    if (gCurrent == nullptr) {
        throw RuntimeError(operation, "no application is running");
    }
    return *gCurrent;
}

Application* Application::currentOrNull() {
    return gCurrent;
}

void Application::post(EventCode code, MessageParam mp1, MessageParam mp2, Window* target) {
    if (target == nullptr) {
        throw RuntimeError("PostAppEvent", "the event has no target");
    }
    queue_.push_back(PostedEvent{code, std::move(mp1), std::move(mp2), target});
    noteQueueGrew();
}

void Application::pushInput(const PointerInput& input) {
    queue_.push_back(input);
    noteQueueGrew();
}

void Application::noteQueueGrew() {
    queuePeak_ = std::max(queuePeak_, queue_.size());
}

void Application::noteQueueShrank() {
    if (!queue_.empty()) {
        return;
    }
    // A deque keeps the index of its blocks at the largest size it ever had; after a flood
    // that index alone is megabytes. A fresh queue gives it back.
    if (queuePeak_ > kQueueEntriesKept) {
        std::deque<Entry>().swap(queue_);
    }
    queuePeak_ = 0;
}

EventCode Application::next(MessageParam& mp1, MessageParam& mp2, Window*& target) {
    for (;;) {
        while (queue_.empty()) {
            // Painting may damage more (a Paint that moves or invalidates something): paint
            // until the frame is whole, within reason, before showing it and waiting.
            int pass = 0;
            do {
                repaint();
            } while (!damage_.isEmpty() && ++pass < kRepaintPasses);
            inputBuffer_.clear();
            backend_->waitForInput(*frame_, inputBuffer_);
            queue_.insert(queue_.end(), inputBuffer_.begin(), inputBuffer_.end());
            noteQueueGrew();
        }
        Entry entry = std::move(queue_.front());
        queue_.pop_front();
        noteQueueShrank();
        std::optional<PostedEvent> event;
        if (const PointerInput* input = std::get_if<PointerInput>(&entry)) {
            event = translate(*input);
        } else {
            event = std::move(std::get<PostedEvent>(entry));
        }
        if (event && event->code == CloseRequest && capture_ != nullptr) {
            // Every drag ends exactly once: a close request in the middle of one (the close
            // button, Ctrl+Q, a replay's close) first gives the capture holder its release,
            // as a lost capture does, and comes right after it.
            queue_.push_front(std::move(*event));
            noteQueueGrew();
            event = releaseCapture();
        }
        if (event) {
            mp1 = std::move(event->mp1);
            mp2 = std::move(event->mp2);
            target = event->target;
            return event->code;
        }
    }
}

std::optional<Application::PostedEvent> Application::translate(const PointerInput& input) {
    using Kind = PointerInput::Kind;
    switch (input.kind) {
        case Kind::Close:
            takeExitScreenshot();
            return PostedEvent{CloseRequest, {}, {}, appWindow_.get()};
        case Kind::CaptureLost:
            // The system took the mouse away in the middle of a drag: the holder gets the
            // release it would otherwise never see, so every drag ends.
            return releaseCapture();
        case Kind::Key:
            return translateKey(input);
        case Kind::Wheel: {
            lastPointerX_ = input.x;
            lastPointerY_ = input.y;
            // The pointer decides, not the focus: the wheel turns whatever lies under it. During
            // a drag it turns nothing.
            Window* under = capture_ == nullptr ? appWindow_->windowAt(input.x, input.y) : nullptr;
            if (under == nullptr || (input.wheelRight == 0 && input.wheelUp == 0)) {
                return std::nullopt;
            }
            return PostedEvent{MouseWheel, under->pointerToLocal(input.x, input.y),
                               PositionPair{static_cast<double>(input.wheelRight),
                                            static_cast<double>(input.wheelUp)},
                               under};
        }
        case Kind::Press:
        case Kind::Move:
        case Kind::Release:
            break;
    }
    lastPointerX_ = input.x;
    lastPointerY_ = input.y;
    // While a control holds the capture, only a release asks which window is under the
    // pointer (to tell a click); the movements of a drag skip the hit-test.
    Window* under = capture_ == nullptr || input.kind == Kind::Release
                        ? appWindow_->windowAt(input.x, input.y)
                        : nullptr;
    Window* target = capture_ != nullptr ? capture_ : under;
    if (target == nullptr) {
        if (input.kind == Kind::Release) {
            pressTarget_ = nullptr;
        }
        return std::nullopt;
    }
    const MessageParam pos = target->pointerToLocal(input.x, input.y);
    switch (input.kind) {
        case Kind::Press: {
            pressTarget_ = target;
            // A press gives the focus to the control pressed, or to the nearest one around it
            // that takes it (a slider for a press on its knob), and hides the focus until the
            // keyboard is used again. A press elsewhere leaves the focus where it is.
            Window* focusable = target;
            while (focusable != nullptr && !focusable->acceptsFocus()) {
                focusable = focusable->SetParent();
            }
            setFocus(focusable != nullptr ? focusable : focus_, false);
            return PostedEvent{MouseLeftDown, pos, {}, target};
        }
        case Kind::Release:
            // A press and a release on the same control make a click, delivered right after
            // the release.
            if (pressTarget_ != nullptr && pressTarget_ == under) {
                queue_.push_front(PostedEvent{
                    MouseLeftClick, under->pointerToLocal(input.x, input.y), {}, under});
            }
            pressTarget_ = nullptr;
            return PostedEvent{MouseLeftUp, pos, {}, target};
        default:
            return PostedEvent{MouseMotion, pos, {}, target};
    }
}

std::optional<Application::PostedEvent> Application::releaseCapture() {
    Window* holder = capture_;
    if (holder == nullptr) {
        return std::nullopt;
    }
    capture_ = nullptr;
    pressTarget_ = nullptr;
    backend_->captureChanged(false);
    return PostedEvent{
        MouseLeftUp, holder->pointerToLocal(lastPointerX_, lastPointerY_), {}, holder};
}

std::optional<Application::PostedEvent> Application::translateKey(const PointerInput& input) {
    const KeyModifiers held = input.modifiers;
    if (input.key == characterKey('q') && held.ctrl && !held.alt && !held.shift) {
        // Ctrl+Q asks to close, as the window manager's close button does, for a window
        // without decorations.
        takeExitScreenshot();
        return PostedEvent{CloseRequest, {}, {}, appWindow_.get()};
    }
    if (input.key == Key::Tab && !held.ctrl && !held.alt) {
        // The focus stays on the control being dragged until the drag ends.
        if (capture_ == nullptr) {
            moveFocus(held.shift);
        }
        return std::nullopt;
    }
    if (focus_ == nullptr) {
        return PostedEvent{KeyboardKeyDown, static_cast<double>(input.key), held.toBits(),
                           appWindow_.get()};
    }
    setFocus(focus_, true);
    return PostedEvent{KeyboardKeyDown, static_cast<double>(input.key), held.toBits(), focus_};
}

void Application::moveFocus(bool backwards) {
    std::vector<Window*> chain;
    collectFocusChain(*appWindow_, chain);
    if (chain.empty()) {
        setFocus(nullptr, true);
        return;
    }
    const auto count = static_cast<std::ptrdiff_t>(chain.size());
    const auto at = std::find(chain.begin(), chain.end(), focus_) - chain.begin();
    std::ptrdiff_t next = 0;
    if (at == count) {
        // From no focus, Tab starts at the first control and Shift+Tab at the last.
        next = backwards ? count - 1 : 0;
    } else {
        next = (at + (backwards ? count - 1 : 1)) % count;
    }
    setFocus(chain[static_cast<std::size_t>(next)], true);
}

void Application::setFocus(Window* window, bool shown) {
    Window* const shownBefore = focusShown_ ? focus_ : nullptr;
    focus_ = window;
    focusShown_ = shown;
    Window* const shownNow = focusShown_ ? focus_ : nullptr;
    // Only the look of a control whose focus mark appears or goes changes: a session that
    // only uses the mouse never damages anything here.
    if (shownBefore != shownNow) {
        for (const Window* changed : {shownBefore, shownNow}) {
            if (changed != nullptr && changed->isShowing()) {
                damage(changed->visibleRegion());
            }
        }
    }
}

void Application::dropFocusWithin(const Window& window) {
    if (isAncestorOrSelf(window, focus_)) {
        focus_ = nullptr;
    }
}

bool Application::setCapture(Window& window, bool capture) {
    if (capture) {
        const bool changed = capture_ == nullptr;
        capture_ = &window;
        if (changed) {
            backend_->captureChanged(true);
        }
        return true;
    }
    if (capture_ != &window) {
        return false;
    }
    capture_ = nullptr;
    backend_->captureChanged(false);
    return true;
}

void Application::damage(const Region& area) {
    Region inside = area;
    inside.intersect(frame_->bounds());
    damage_.unite(inside);
}

void Application::notePresented(const DeviceRect& area) {
    presented_.unite(area.intersected(frame_->bounds()));
}

long long Application::repaint() {
    if (damage_.isEmpty() && presented_.isEmpty()) {
        return 0;
    }
    // Damage that painting itself causes waits for the next pass.
    const Region area = std::exchange(damage_, Region());
    paintTree(*appWindow_, area);
    Region changed = area;
    changed.unite(presented_);
    presented_.clear();
    backend_->present(*frame_, changed);
    return area.area();
}

void Application::paintTree(Window& window, const Region& area) {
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
        window.paintLook(*frame_, own);
        // The damaged part in the window's own coordinates, both corners included.
        const DeviceRect box = own.extents();
        const PositionPair low = window.toLocal(box.x, box.y + box.height - 1);
        const PositionPair high = window.toLocal(box.x + box.width - 1, box.y);
        window.beginPaint(own);
        try {
            window.Paint(Rect{low.x, low.y, high.x, high.y});
        } catch (...) {
            window.endPaint();
            throw;
        }
        window.endPaint();
    }
    const std::vector<Window*> children = window.children();
    for (Window* child : children) {
        paintTree(*child, clip);
    }
}

void Application::setExitScreenshot(std::string path, int scale) {
    exitScreenshot_ = std::move(path);
    exitScreenshotScale_ = scale;
}

void Application::takeExitScreenshot() {
    if (exitScreenshot_) {
        repaint();
        frame_->writePng(*exitScreenshot_, exitScreenshotScale_);
        exitScreenshot_.reset();
    }
}

void Application::forget(const Window& window) {
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [&](const Entry& entry) {
                                    const PostedEvent* event = std::get_if<PostedEvent>(&entry);
                                    return event != nullptr && event->target == &window;
                                }),
                 queue_.end());
    if (capture_ == &window) {
        capture_ = nullptr;
        backend_->captureChanged(false);
    }
    if (pressTarget_ == &window) {
        pressTarget_ = nullptr;
    }
    if (focus_ == &window) {
        focus_ = nullptr;
    }
}

void PostAppEvent(EventCode nEvent, const MessageParam& mp1, const MessageParam& mp2,
                  Window* oTarget) {
    Application::current("PostAppEvent").post(nEvent, mp1, mp2, oTarget);
}

EventCode AppEvent(MessageParam& mp1, MessageParam& mp2, Window*& oTarget) {
    return Application::current("AppEvent").next(mp1, mp2, oTarget);
}

TevCrt& SetAppWindow() {
    return Application::current("SetAppWindow").appWindow();
}

}  // namespace tev
