#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "tev/backend.hpp"

namespace tev {

// Translates key presses in the window into the platform's key input, by the key's symbol
// so that the keyboard's layout does not matter. The server's table from key codes to
// symbols is fetched at the first key press (a program driven by the mouse alone never asks
// for it) and again after the keyboard's mapping changed.
class X11Keyboard {
  public:
    explicit X11Keyboard(xcb_connection_t* connection) : connection_(connection) {}

    std::optional<InputEvent> translate(const xcb_key_press_event_t& press);
    // A MappingNotify about the keyboard: the table is out of date.
    void mappingChanged() { symbols_.clear(); }

  private:
    // The symbol the key gives with the modifiers in `state`: the shifted one with Shift
    // held where the key has one, else the plain one (the core protocol's first group).
    std::uint32_t symbolOf(std::uint8_t keycode, std::uint16_t state);
    void fetchTable();

    xcb_connection_t* connection_;
    std::uint8_t firstKeycode_ = 0;
    std::uint8_t symbolsPerKeycode_ = 0;
    std::vector<std::uint32_t> symbols_;
};

}  // namespace tev
