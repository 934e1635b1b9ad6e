#include "tev/application.hpp"

#include <utility>
#include <vector>

#include "runtime/event_queue.hpp"
#include "runtime/focus_chain.hpp"
#include "runtime/paint_pass.hpp"
#include "runtime/pointer_router.hpp"
#include "tev/accessibility.hpp"
#include "tev/backend.hpp"
#include "tev/event_codes.hpp"
#include "tev/runtime_error.hpp"
#include "tev/surface.hpp"
#include "tev/tev_crt.hpp"
#include "tree/window_access.hpp"
#include "tree/window_host.hpp"

namespace tev {

namespace {

// The applications alive, in the order they were made; the last is the one in force. An
// application leaves the list when it ends, wherever it stands in it, so the one in force is
// always alive, whatever order the applications end in.
std::vector<Application*>& liveApplications() {
    static std::vector<Application*> applications;
    return applications;
}

}  // namespace

// The pieces of the application, and the host of its window tree.
//
// Invariant: the application window is made after the frame and before the pieces, which
// refer to it, and goes first when the application ends, while the pieces it tells about its
// windows still exist.
class Application::Parts final : public WindowHost {
  public:
    Parts(std::string title, std::unique_ptr<Backend> backend)
        : title_(std::move(title)),
          backend_(std::move(backend)),
          frame_(backend_->createFrame(TevCrt::PixelWidth, TevCrt::PixelHeight)),
          appWindow_(std::make_unique<TevCrt>(title_)),
          focus_(*appWindow_, [this](const Region& area) { paint_.damage(area); }),
          pointer_(*appWindow_, *backend_, focus_),
          paint_(*appWindow_, *frame_, *backend_) {
        paint_.damage(Region(frame_->bounds()));
    }
    ~Parts() override {
        // The bridge refers to the windows: it goes first, and the windows tell it nothing
        // more while they end.
        focus_.observeMoves(nullptr);
        bridge_.reset();
        appWindow_.reset();
    }

    // WindowHost
    const Window& root() const override { return *appWindow_; }
    Surface& frame() override { return *frame_; }
    void damage(const Region& area) override { paint_.damage(area); }
    const Region& pendingDamage() const override { return paint_.pendingDamage(); }
    bool repainting() const override { return paint_.repainting(); }
    void notePresented(const DeviceRect& area) override { paint_.notePresented(area); }
    bool setCapture(Window& window, bool capture) override {
        return pointer_.setCapture(window, capture);
    }
    const Window* focusHolder() const override { return focus_.holder(); }
    bool focusShown() const override { return focus_.shown(); }
    void dropFocusWithin(const Window& window) override { focus_.dropWithin(window); }
    void forget(const Window& window) override {
        queue_.forget(window);
        pointer_.forget(window);
        if (bridge_) {
            bridge_->forget(window);
        }
    }
    AccessibilityBridge* accessibility() const override { return bridge_.get(); }

    PostedEvent next();
    // The event for one entry of the queue; nothing for input that concerns no window.
    std::optional<PostedEvent> translate(const InputEvent& input);
    PostedEvent closeRequest();

    std::string title_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Surface> frame_;
    std::unique_ptr<TevCrt> appWindow_;
    EventQueue queue_;
    FocusChain focus_;
    PointerRouter pointer_;
    PaintPass paint_;
    std::vector<InputEvent> inputBuffer_;
    std::function<void()> closeObserver_;
    std::unique_ptr<AccessibilityBridge> bridge_;
};

PostedEvent Application::Parts::next() {
    for (;;) {
        while (queue_.empty()) {
            if (bridge_) {
                // A screen reader's requests are handled here, between events, like input: a
                // value it sets posts the control's event.
                bridge_->dispatch();
                if (bridge_->descriptor() < 0) {
                    // The bridge lost its bus: the wait no longer watches it.
                    backend_->watchDescriptor(-1);
                }
                if (!queue_.empty()) {
                    break;
                }
            }
            paint_.repaintUntilWhole();
            inputBuffer_.clear();
            backend_->waitForInput(*frame_, inputBuffer_);
            queue_.pushInputs(inputBuffer_);
        }
        EventQueue::Entry entry = queue_.take();
        std::optional<PostedEvent> event;
        if (const InputEvent* input = std::get_if<InputEvent>(&entry)) {
            event = translate(*input);
        } else {
            event = std::move(std::get<PostedEvent>(entry));
        }
        if (event && event->code == CloseRequest && pointer_.captureHolder() != nullptr) {
            // Every drag ends exactly once: a close request in the middle of one (the close
            // button, Ctrl+Q, a replay's close) first gives the capture holder its release,
            // as a lost capture does, and comes right after it.
            queue_.postFirst(std::move(*event));
            event = pointer_.releaseCapture();
        }
        if (event) {
            return std::move(*event);
        }
    }
}

std::optional<PostedEvent> Application::Parts::translate(const InputEvent& input) {
    using Kind = InputEvent::Kind;
    switch (input.kind) {
        case Kind::Close:
            return closeRequest();
        case Kind::CaptureLost:
            // The system took the mouse away in the middle of a drag: the holder gets the
            // release it would otherwise never see, so every drag ends.
            return pointer_.releaseCapture();
        case Kind::FocusLost:
        case Kind::FocusGained:
            // Keys go elsewhere while the window does not have the focus: the focus mark is
            // hidden meanwhile, and shows again when the focus comes back.
            focus_.windowFocusChanged(input.kind == Kind::FocusGained);
            if (bridge_) {
                bridge_->activeChanged(input.kind == Kind::FocusGained);
            }
            return std::nullopt;
        case Kind::Key: {
            if (asksToClose(input.key, input.modifiers)) {
                // Ctrl+Q asks to close, as the window manager's close button does, for a
                // window without decorations.
                return closeRequest();
            }
            return focus_.routeKey(input, pointer_.captureHolder() != nullptr);
        }
        case Kind::Press:
        case Kind::Move:
        case Kind::Release:
        case Kind::Wheel:
            return pointer_.route(input, queue_);
    }
    return std::nullopt;
}

PostedEvent Application::Parts::closeRequest() {
    if (closeObserver_) {
        closeObserver_();
    }
    return PostedEvent{CloseRequest, {}, {}, appWindow_.get()};
}

Application::Application(std::string title, std::unique_ptr<Backend> backend)
    : parts_(std::make_shared<Parts>(std::move(title), std::move(backend))) {
    liveApplications().push_back(this);
    WindowAccess::joinHost(*parts_->appWindow_, parts_);
}

Application::~Application() {
    parts_.reset();
    std::erase(liveApplications(), this);
}

Application& Application::current(const char* operation) {
    Application* application = currentOrNull();
    if (application == nullptr) {
        throw RuntimeError(operation, "no application is running");
    }
    return *application;
}

Application* Application::currentOrNull() {
    const std::vector<Application*>& applications = liveApplications();
    return applications.empty() ? nullptr : applications.back();
}

TevCrt& Application::appWindow() {
    return *parts_->appWindow_;
}

const std::string& Application::title() const {
    return parts_->title_;
}

Backend& Application::backend() {
    return *parts_->backend_;
}

void Application::post(EventCode code, MessageParam mp1, MessageParam mp2, Window* target) {
    if (target == nullptr) {
        throw RuntimeError("PostAppEvent", "the event has no target");
    }
    // A window that never joined the tree (a control not yet created) still belongs to this
    // application from now on: should it go away, its queued events go with it.
    WindowAccess::adoptHost(*target, parts_);
    parts_->queue_.post(PostedEvent{code, std::move(mp1), std::move(mp2), target});
}

EventCode Application::next(MessageParam& mp1, MessageParam& mp2, Window*& target) {
    PostedEvent event = parts_->next();
    mp1 = std::move(event.mp1);
    mp2 = std::move(event.mp2);
    target = event.target;
    return event.code;
}

void Application::pushInput(const InputEvent& input) {
    parts_->queue_.pushInput(input);
}

bool Application::hasPending() const {
    return !parts_->queue_.empty();
}

std::size_t Application::pendingCount() const {
    return parts_->queue_.size();
}

bool Application::setCapture(Window& window, bool capture) {
    return parts_->pointer_.setCapture(window, capture);
}

Window* Application::captureHolder() const {
    return parts_->pointer_.captureHolder();
}

Window* Application::focusHolder() const {
    return parts_->focus_.holder();
}

bool Application::focusShown() const {
    return parts_->focus_.shown();
}

void Application::damage(const Region& area) {
    parts_->paint_.damage(area);
}

long long Application::repaint() {
    return parts_->paint_.repaint();
}

const Region& Application::pendingDamage() const {
    return parts_->paint_.pendingDamage();
}

Surface& Application::frame() {
    return *parts_->frame_;
}

void Application::onCloseRequest(std::function<void()> observer) {
    parts_->closeObserver_ = std::move(observer);
}

void Application::attachAccessibility(std::unique_ptr<AccessibilityBridge> bridge) {
    parts_->bridge_ = std::move(bridge);
    if (!parts_->bridge_) {
        parts_->focus_.observeMoves(nullptr);
        return;
    }
    AccessibilityBridge* const attached = parts_->bridge_.get();
    parts_->focus_.observeMoves([attached](Window* previous, Window* current) {
        attached->focusChanged(previous, current);
    });
    if (attached->descriptor() >= 0) {
        parts_->backend_->watchDescriptor(attached->descriptor());
    }
}

AccessibilityBridge* Application::accessibility() const {
    return parts_->bridge_.get();
}

bool Application::giveFocus(Window& window) {
    return parts_->focus_.give(window);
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
