/*
 * Turns X key presses into the program's key events. The server's keyboard mapping is fetched on
 * the first lookup and kept. symbolOf picks the plain or shifted keysym of a keycode from that
 * table, and translate maps the keysym to a Key, with Shift, Control and the first extra modifier
 * as Alt.
 */
#include "x11_keys.hpp"

#include "key_symbols.hpp"
#include "x11_connection.hpp"

namespace tev {

void X11Keyboard::fetchTable() {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const XcbPointer<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
        connection_,
        xcb_get_keyboard_mapping(
            connection_, setup->min_keycode,
            static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
        nullptr));
    // Without a reply the table stays empty, so the next lookup asks the server again.
    if (reply == nullptr) {
        return;
    }
    firstKeycode_ = setup->min_keycode;
    symbolsPerKeycode_ = reply->keysyms_per_keycode;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
    symbols_.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
}

std::uint32_t X11Keyboard::symbolOf(std::uint8_t keycode, std::uint16_t state) {
    if (symbols_.empty()) {
        fetchTable();
    }
    // Keysyms are stored keycode by keycode: with min keycode 8 and 4 per keycode, keycode 38
    // starts at (38 - 8) * 4 = 120.
    const std::size_t first =
        static_cast<std::size_t>(keycode - firstKeycode_) * symbolsPerKeycode_;
    // keycode below firstKeycode_ wraps the subtraction; that case is rejected here before first
    // is used.
    if (keycode < firstKeycode_ || symbolsPerKeycode_ == 0 || first >= symbols_.size()) {
        return 0;
    }
    const std::uint32_t plain = symbols_[first];
    const std::uint32_t shifted = symbolsPerKeycode_ > 1 ? symbols_[first + 1] : 0;
    // With Shift held, the second column applies only where the key has a shifted symbol;
    // otherwise the plain one is returned.
    return (state & XCB_MOD_MASK_SHIFT) != 0 && shifted != 0 ? shifted : plain;
}

std::optional<InputEvent> X11Keyboard::translate(const xcb_key_press_event_t& press) {
    const std::optional<Key> key = keyOfKeysym(symbolOf(press.detail, press.state));
    if (!key) {
        return std::nullopt;
    }
    // Alt is the first of the extra modifiers on every common keyboard mapping.
    return InputEvent::keyPress(
        *key, {(press.state & XCB_MOD_MASK_SHIFT) != 0, (press.state & XCB_MOD_MASK_CONTROL) != 0,
               (press.state & XCB_MOD_MASK_1) != 0});
}

}  // namespace tev
