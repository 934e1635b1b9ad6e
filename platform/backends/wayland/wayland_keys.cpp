/*
 * Turns the compositor's keyboard events into key input. setKeymap copies the keymap text out of
 * the file the compositor sent, and setModifiers records the modifier masks. translate and repeats
 * both call compile first, which turns fresh text into an xkb keymap and state and then reapplies
 * the recorded masks. Because the masks live in modifiers_ as well as in the state, modifiers that
 * arrive before the first key press are not lost.
 */
#include "wayland_keys.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "key_symbols.hpp"

namespace tev {

namespace {

// Wayland's key codes are the kernel's; xkb's are the same plus 8.
constexpr std::uint32_t kXkbKeycodeOffset = 8;

}  // namespace

XkbKeyboard::XkbKeyboard() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

XkbKeyboard::~XkbKeyboard() {
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

// A size of 0 is rejected before mmap, which does not accept a zero length. The descriptor is
// still closed, and the old keymap stays.
bool XkbKeyboard::setKeymap(int fd, std::uint32_t size) {
    if (size == 0) {
        ::close(fd);
        return false;
    }
    void* text = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (text == MAP_FAILED) {
        return false;
    }
    // The text ends with a zero byte within `size`.
    const auto* characters = static_cast<const char*>(text);
    // strnlen caps the copy at `size`, so a file that lacks its terminating zero still yields at
    // most `size` characters.
    text_.assign(characters, ::strnlen(characters, size));
    ::munmap(text, size);
    return true;
}

void XkbKeyboard::setModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                               std::uint32_t group) {
    modifiers_ = {depressed, latched, locked, group};
    if (state_ != nullptr) {
        // Before the first compile there is no state, so only modifiers_ holds the masks until
        // compile applies them.
        xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
    }
}

void XkbKeyboard::compile() {
    if (text_.empty() || context_ == nullptr) {
        return;
    }
    xkb_keymap* keymap = xkb_keymap_new_from_string(
        context_, text_.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // The text is dropped whether or not it compiles. A keymap that fails is tried once, not again
    // at every key press, and the previous keymap and state stay in use.
    text_.clear();
    xkb_state* state = keymap != nullptr ? xkb_state_new(keymap) : nullptr;
    if (state == nullptr) {
        xkb_keymap_unref(keymap);
        return;
    }
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = state;
    xkb_state_update_mask(state_, modifiers_[0], modifiers_[1], modifiers_[2], 0, 0, modifiers_[3]);
}

std::optional<InputEvent> XkbKeyboard::translate(std::uint32_t keycode) {
    compile();
    if (state_ == nullptr) {
        return std::nullopt;
    }
    const std::optional<Key> key =
        keyOfKeysym(xkb_state_key_get_one_sym(state_, keycode + kXkbKeycodeOffset));
    if (!key) {
        return std::nullopt;
    }
    auto active = [&](const char* modifier) {
        return xkb_state_mod_name_is_active(state_, modifier, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    return InputEvent::keyPress(
        *key, {active(XKB_MOD_NAME_SHIFT), active(XKB_MOD_NAME_CTRL), active(XKB_MOD_NAME_ALT)});
}

bool XkbKeyboard::repeats(std::uint32_t keycode) {
    compile();
    return keymap_ != nullptr && xkb_keymap_key_repeats(keymap_, keycode + kXkbKeycodeOffset) != 0;
}

}  // namespace tev
