#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "tev/keys.hpp"
#include "tev/offscreen.hpp"
#include "tev/region.hpp"
#include "tev/tevslid.hpp"

namespace tev::testing {

// An invariant of the color mixer broke during a soak; the message names the seed and the
// number of the action after which it broke, so the run can be replayed.
class SoakFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where a session's choices come from: a seeded generator (the soak) or the bytes of an input
// (the whole-program fuzzer).
class ChoiceSource {
  public:
    virtual ~ChoiceSource() = default;
    // A whole number in [0, count), count at least 1.
    virtual int below(int count) = 0;
    // True once the source has nothing more to give: the session ends after the action being
    // chosen.
    virtual bool exhausted() const = 0;
    // Names the session and says how to play it again up to `actions`, for failure messages.
    virtual std::string describe() const = 0;
    virtual std::string howToReplay(long actions) const = 0;
};

// The soak's choices: a 64-bit Mersenne Twister from a seed, the same session on every run.
class SeededChoices : public ChoiceSource {
  public:
    explicit SeededChoices(std::uint64_t seed) : seed_(seed), random_(seed) {}
    int below(int count) override {
        return static_cast<int>(random_() % static_cast<std::uint64_t>(count));
    }
    bool exhausted() const override { return false; }
    std::string describe() const override { return "seed " + std::to_string(seed_); }
    std::string howToReplay(long actions) const override {
        return "replay with TEV_SOAK_SEED=" + std::to_string(seed_) +
               " TEV_SOAK_ACTIONS=" + std::to_string(actions);
    }

  private:
    std::uint64_t seed_;
    std::mt19937_64 random_;
};

// A long random session of the color mixer: the program's own Main, on the offscreen backend,
// gets one random mouse action at a time, and after each one, once the program has handled
// it and the queue has drained, the soak checks the mixer's invariants:
//
//   - every value lies in 1 to Ticks, and every thumb stands exactly on the tick of its
//     slider's value, both as a position and as pixels on the screen (the raised knob, or the
//     pressed one during its drag);
//   - begin-track and end-track strictly alternate, with exactly one end for each begin, and a
//     drag is open exactly while its thumb holds the mouse capture and the button is down;
//   - the swatch shows the mix of the three current values.
//
// The actions are chosen from the live state (a press on a thumb must hit the thumb where it
// stands now), so each is queued by the check of the one before, as a frame action of the
// backend's script. The mouse is modelled as a real one: the button goes down only when it
// is up, and a drag may end by a release anywhere, or by the system taking the capture away.
// With EverythingAReplayCanSend the button may also be pressed again while it is down, and
// released while it is up, as only a replay or a program does; the invariants stay the same.
class MixerSoak {
  public:
    struct Totals {
        long actions = 0;
        long beginTracks = 0;
        long endTracks = 0;
        long trackCalls = 0;
        // For each slider, which values it stood on at some check (bit v for value v).
        std::array<std::uint32_t, 3> valuesSeen{};
    };

    // What the session does: the mouse only (the soak, whose sessions stay as they were); also
    // keys, the wheel and the close request; or all that and the input a replay file or a
    // program can send but a mouse cannot (a press while the button is already down, a click
    // in the middle of a drag, a wheel turned by millions of notches), as the whole-program
    // fuzzer does.
    enum class ActionSet { Mouse, MouseKeysWheelAndClose, EverythingAReplayCanSend };

    MixerSoak(ChoiceSource& choices, long actionCount, OffscreenBackend& backend,
              ActionSet actionSet = ActionSet::Mouse);

    // Puts the first check into the backend's script; run Main afterwards.
    void start();
    const Totals& totals() const { return totals_; }
    // "seed S, after action N", for messages about errors the soak did not raise itself.
    std::string whereItStands() const;
    // After the program has ended: every drag that began has ended, once.
    void checkEnd() const;

  private:
    enum class ActionKind { Press, Click, Move, Release, CaptureLost, Key, Wheel, Close };
    struct Action {
        Action(ActionKind actionKind, int actionX, int actionY, std::string text)
            : kind(actionKind), x(actionX), y(actionY), description(std::move(text)) {}

        ActionKind kind;
        int x = 0;
        int y = 0;
        std::string description;
        // ActionKind::Key: the key and its modifiers; ActionKind::Wheel: the notches.
        Key key{};
        KeyModifiers modifiers;
        int wheelRight = 0;
        int wheelUp = 0;
    };
    struct SliderUnderTest {
        TevSlider* slider = nullptr;
        TevThumb* thumb = nullptr;
        bool dragOpen = false;
    };

    // The frame action: checks the invariants, then queues the next action and itself.
    void step(const Surface& frame);
    void attachToMixer();
    void checkInvariants(const Surface& frame);
    void checkThumb(const SliderUnderTest& under, int index, const Surface& frame);
    void checkSwatch(const Surface& frame, bool wholeSwatch);
    void onBeginTrack(int index);
    void onEndTrack(int index);

    Action chooseAction();
    // A press or a click while the button is already down, anywhere.
    Action choosePressWhileDown();
    // A key, a turn of the wheel or the close request, or nothing (the mouse acts instead).
    std::optional<Action> chooseOtherInput();
    void queue(Action action);
    [[noreturn]] void fail(const std::string& what) const;

    // Random choices: a whole number in [0, count), and points on the parts of the window.
    int below(int count);
    Action pointIn(ActionKind kind, const DeviceRect& area, const std::string& where);
    Action onThumb(ActionKind kind);
    Action onTrack(ActionKind kind);
    Action offTheSliders(ActionKind kind);
    Action insideWindow(ActionKind kind);
    Action outsideWindow(ActionKind kind);

    ChoiceSource& choices_;
    long actionCount_;
    OffscreenBackend& backend_;
    ActionSet actionSet_;
    std::array<SliderUnderTest, 3> sliders_{};
    bool attached_ = false;
    bool buttonDown_ = false;
    // The last few actions, for the failure message.
    std::deque<std::string> recent_;
    Totals totals_;
};

}  // namespace tev::testing
