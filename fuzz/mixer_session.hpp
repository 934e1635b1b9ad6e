#pragma once

// The whole color mixer under arbitrary input: the bytes of an input choose a session of
// presses, moves, releases, clicks, keys, turns of the wheel and the close request, at any
// coordinates and in any order a replay can send them (a press while the button is down, a
// release while it is up, a wheel turn of INT_MAX notches), played through the mixer's own Main on
// the offscreen backend, with the soak's invariants checked after every action and at the end.
// Shared by the fuzz target and by the regression test that replays its corpus in the normal test
// suite.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "mixer_soak.hpp"
#include "slidrgb.hpp"
#include "tev/application.hpp"
#include "tev/offscreen.hpp"

namespace tev::fuzz {

// Choices read from the bytes of an input, two bytes each; once they run out the session
// ends (every choice is then 0).
class InputChoices : public testing::ChoiceSource {
  public:
    explicit InputChoices(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    int below(int count) override {
        if (at_ + 2 > bytes_.size()) {
            at_ = bytes_.size();
            return 0;
        }
        const unsigned value = bytes_[at_] | (static_cast<unsigned>(bytes_[at_ + 1]) << 8);
        at_ += 2;
        return static_cast<int>(value % static_cast<unsigned>(count));
    }
    bool exhausted() const override { return at_ >= bytes_.size(); }
    std::string describe() const override { return "the fuzz input"; }
    std::string howToReplay(long) const override { return "replay: build/fuzz/mixer_fuzzer FILE"; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Plays the session the input chooses; answers what went wrong, or "" when every invariant
// held and the mixer raised nothing.
inline std::string checkMixerSession(std::span<const std::uint8_t> bytes) {
    // Long inputs choose long sessions; this many actions reach every state of the mixer.
    constexpr long kMostActions = 2000;
    auto backend = std::make_unique<OffscreenBackend>();
    OffscreenBackend& script = *backend;
    Application app("slidrgb", std::move(backend));
    InputChoices choices(bytes);
    testing::MixerSoak session(choices, kMostActions, script,
                               testing::MixerSoak::ActionSet::EverythingAReplayCanSend);
    session.start();
    try {
        Main();
        session.checkEnd();
    } catch (const testing::SoakFailure& e) {
        return e.what();
    } catch (const std::exception& e) {
        return session.whereItStands() + ": the mixer raised: " + e.what();
    }
    return "";
}

}  // namespace tev::fuzz
