/*
 * Loads libdecor with dlopen, looks up each function it calls, and uses them to give a Wayland
 * surface a fixed-size decorated toplevel. create() works in steps: load the library, make a
 * context, decorate the surface with callbacks that carry the LibdecorFrame as user data, set
 * title, app id and equal size bounds, drop the resize and fullscreen actions, then map. A failure
 * at any step returns null, and the destructor of the partly built frame releases what was made.
 */
#include "libdecor_frame.hpp"

#include <dlfcn.h>
#include <libdecor.h>

#include <utility>

namespace tev {

// libdecor's functions, looked up in the library loaded at run time.
struct LibdecorFrame::Library {
    void* handle = nullptr;
    decltype(&libdecor_new) create = nullptr;
    decltype(&libdecor_unref) unref = nullptr;
    decltype(&libdecor_decorate) decorate = nullptr;
    decltype(&libdecor_frame_unref) frameUnref = nullptr;
    decltype(&libdecor_frame_set_title) setTitle = nullptr;
    decltype(&libdecor_frame_set_app_id) setAppId = nullptr;
    decltype(&libdecor_frame_set_min_content_size) setMinSize = nullptr;
    decltype(&libdecor_frame_set_max_content_size) setMaxSize = nullptr;
    decltype(&libdecor_frame_unset_capabilities) unsetCapabilities = nullptr;
    decltype(&libdecor_frame_map) map = nullptr;
    decltype(&libdecor_frame_commit) commit = nullptr;
    decltype(&libdecor_configuration_get_content_size) contentSize = nullptr;
    decltype(&libdecor_state_new) stateNew = nullptr;
    decltype(&libdecor_state_free) stateFree = nullptr;

    // The library stays loaded until the program ends: its plugin may leave code behind
    // (handlers, thread-local data) that an unload would pull away.
    bool load() {
        // RTLD_NOW resolves every symbol at once, so a broken library fails here rather than at a
        // later call; RTLD_LOCAL keeps its symbols out of the global namespace.
        handle = ::dlopen("libdecor-0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            return false;
        }
        // Casts dlsym's result to the member's own pointer type, so each member keeps libdecor's
        // signature; the && chain stops at the first name not found, and load answers false.
        auto find = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                ::dlsym(handle, name));
            return function != nullptr;
        };
        return find(create, "libdecor_new") && find(unref, "libdecor_unref") &&
               find(decorate, "libdecor_decorate") && find(frameUnref, "libdecor_frame_unref") &&
               find(setTitle, "libdecor_frame_set_title") &&
               find(setAppId, "libdecor_frame_set_app_id") &&
               find(setMinSize, "libdecor_frame_set_min_content_size") &&
               find(setMaxSize, "libdecor_frame_set_max_content_size") &&
               find(unsetCapabilities, "libdecor_frame_unset_capabilities") &&
               find(map, "libdecor_frame_map") && find(commit, "libdecor_frame_commit") &&
               find(contentSize, "libdecor_configuration_get_content_size") &&
               find(stateNew, "libdecor_state_new") && find(stateFree, "libdecor_state_free");
    }
};

namespace {

LibdecorFrame* owner(void* data) {
    return static_cast<LibdecorFrame*>(data);
}

}  // namespace

LibdecorFrame::LibdecorFrame(std::unique_ptr<Library> library, Handlers handlers)
    : library_(std::move(library)), handlers_(std::move(handlers)) {}

std::unique_ptr<LibdecorFrame> LibdecorFrame::create(wl_display* display, wl_surface* surface,
                                                     const std::string& title, int width,
                                                     int height, Handlers handlers) {
    auto library = std::make_unique<Library>();
    if (!library->load()) {
        return nullptr;
    }
    std::unique_ptr<LibdecorFrame> frame(
        new LibdecorFrame(std::move(library), std::move(handlers)));
    // Both callback tables are static, so they outlive every frame and one table serves all
    // frames; per-frame state comes only through the data pointer.
    static libdecor_interface contextInterface = [] {
        libdecor_interface callbacks{};
        // A compositor libdecor cannot decorate on: the window goes on without decorations.
        callbacks.error = [](libdecor*, libdecor_error, const char*) {};
        return callbacks;
    }();
    frame->context_ = frame->library_->create(display, &contextInterface);
    if (frame->context_ == nullptr) {
        return nullptr;
    }
    static libdecor_frame_interface frameInterface = [] {
        libdecor_frame_interface callbacks{};
        callbacks.configure = [](libdecor_frame* decorated, libdecor_configuration* configuration,
                                 void* data) {
            LibdecorFrame& self = *owner(data);
            int width = 0;
            int height = 0;
            // A configuration without a content size gives 0 x 0, which the handler reads as the
            // size left to the program.
            if (!self.library_->contentSize(configuration, decorated, &width, &height)) {
                width = height = 0;
            }
            const auto [chosenWidth, chosenHeight] = self.handlers_.configure(width, height);
            // The size the handler answers is committed together with this configuration, which
            // acknowledges it; the state object is freed right after the commit.
            libdecor_state* state = self.library_->stateNew(chosenWidth, chosenHeight);
            self.library_->commit(decorated, state, configuration);
            self.library_->stateFree(state);
        };
        callbacks.close = [](libdecor_frame*, void* data) { owner(data)->handlers_.close(); };
        // The decorations changed: the next frame commits the surface anyway.
        callbacks.commit = [](libdecor_frame*, void*) {};
        return callbacks;
    }();
    frame->frame_ =
        frame->library_->decorate(frame->context_, surface, &frameInterface, frame.get());
    if (frame->frame_ == nullptr) {
        return nullptr;
    }
    frame->library_->setTitle(frame->frame_, title.c_str());
    // The title also serves as the app id.
    frame->library_->setAppId(frame->frame_, title.c_str());
    // Equal minimum and maximum content sizes hold the window at width x height; with the resize
    // and fullscreen actions unset, the decorations offer neither.
    frame->library_->setMinSize(frame->frame_, width, height);
    frame->library_->setMaxSize(frame->frame_, width, height);
    frame->library_->unsetCapabilities(
        frame->frame_,
        static_cast<libdecor_capabilities>(LIBDECOR_ACTION_RESIZE | LIBDECOR_ACTION_FULLSCREEN));
    frame->library_->map(frame->frame_);
    return frame;
}

// Also runs for a frame that create() dropped halfway, so each pointer is checked; the frame is
// released before the context it was made from.
LibdecorFrame::~LibdecorFrame() {
    if (frame_ != nullptr) {
        library_->frameUnref(frame_);
    }
    if (context_ != nullptr) {
        library_->unref(context_);
    }
}

}  // namespace tev
