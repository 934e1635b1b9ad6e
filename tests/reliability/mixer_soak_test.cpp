#include "mixer_soak.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "slidrgb.hpp"
#include "support/test_app.hpp"

namespace tev {
namespace {

using testing::MixerSoak;
using testing::SoakFailure;
using testing::TestApp;

// The seed and the length of the soak; TEV_SOAK_SEED and TEV_SOAK_ACTIONS replay a failure
// or try other sessions.
std::uint64_t environmentNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

// The color mixer's own Main, fed 100,000 random mouse actions one at a time, keeps its
// invariants after every one of them (see MixerSoak).
TEST(MixerSoakTest, InvariantsHoldAfterEveryRandomMouseAction) {
    const std::uint64_t seed = environmentNumber("TEV_SOAK_SEED", 20260611);
    const long actions = static_cast<long>(environmentNumber("TEV_SOAK_ACTIONS", 100'000));
    std::cout << "soak: seed " << seed << ", " << actions << " actions" << std::endl;

    TestApp t;
    testing::SeededChoices choices(seed);
    MixerSoak soak(choices, actions, t.backend());
    soak.start();
    try {
        Main();
    } catch (const SoakFailure& e) {
        FAIL() << e.what();
    } catch (const std::exception& e) {
        FAIL() << soak.whereItStands() << ": the mixer raised: " << e.what();
    }

    const MixerSoak::Totals& totals = soak.totals();
    EXPECT_GE(totals.actions, actions);
    EXPECT_EQ(totals.beginTracks, totals.endTracks) << "every begin-track has one end-track";
    // A full-length session reaches what it is meant to: many drags, track events, and every
    // value on every slider. (A short replay of a failure need not.)
    if (actions >= 10'000) {
        EXPECT_GT(totals.beginTracks, actions / 20);
        EXPECT_GT(totals.trackCalls, actions / 4);
        constexpr std::uint32_t kValuesOneToTen = 0x7FE;
        for (std::size_t i = 0; i < totals.valuesSeen.size(); ++i) {
            EXPECT_EQ(totals.valuesSeen[i], kValuesOneToTen) << "values seen by slider " << i;
        }
    }
    std::cout << "soak: " << totals.actions << " actions, " << totals.beginTracks << " drags, "
              << totals.trackCalls << " track calls" << std::endl;
}

// What a run of many short sessions added up to.
struct SessionTotals {
    long actions = 0;
    long sessions = 0;
    long drags = 0;
};

// Plays sessions of the mixer's own Main, a seed each from TEV_SOAK_SEED (or `firstSeed`) on,
// until TEV_SOAK_ACTIONS actions (20,000 by default) have been played, each checked after every
// action and at its end.
SessionTotals playSessions(std::uint64_t firstSeed, MixerSoak::ActionSet actionSet) {
    const std::uint64_t seed = environmentNumber("TEV_SOAK_SEED", firstSeed);
    const long wanted = static_cast<long>(environmentNumber("TEV_SOAK_ACTIONS", 20'000));
    SessionTotals totals;
    for (std::uint64_t sessionSeed = seed;
         totals.actions < wanted && !::testing::Test::HasFailure();
         ++sessionSeed, ++totals.sessions) {
        TestApp t;
        testing::SeededChoices choices(sessionSeed);
        MixerSoak soak(choices, wanted - totals.actions, t.backend(), actionSet);
        soak.start();
        try {
            Main();
            soak.checkEnd();
        } catch (const SoakFailure& e) {
            ADD_FAILURE() << e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << soak.whereItStands() << ": the mixer raised: " << e.what();
        }
        totals.actions += soak.totals().actions;
        totals.drags += soak.totals().beginTracks;
    }
    return totals;
}

// The same invariants with keys, the wheel and the close request among the actions. The close
// ends a session, often in the middle of a drag, so many short sessions of seeds in a row make
// up the whole: each must end with every begun drag ended once.
TEST(MixerSoakTest, InvariantsHoldWithKeysTheWheelAndTheCloseRequest) {
    const SessionTotals totals =
        playSessions(20261213, MixerSoak::ActionSet::MouseKeysWheelAndClose);
    std::cout << "soak with keys: " << totals.actions << " actions in " << totals.sessions
              << " sessions, " << totals.drags << " drags" << std::endl;
    EXPECT_GT(totals.sessions, 5) << "the close request hardly came";
}

// The same invariants with the input a replay file or a program can send but a mouse cannot:
// presses while the button is down (on the knob being dragged, on another knob, on a track,
// outside the window), clicks in the middle of a drag, releases while the button is up, and
// wheel turns of up to INT_MAX notches. Every begin-track still has exactly one end-track,
// checked after every action.
TEST(MixerSoakTest, InvariantsHoldWithInputOnlyAReplayCanSend) {
    const SessionTotals totals =
        playSessions(20261214, MixerSoak::ActionSet::EverythingAReplayCanSend);
    std::cout << "soak with replay-only input: " << totals.actions << " actions in "
              << totals.sessions << " sessions, " << totals.drags << " drags" << std::endl;
    EXPECT_GT(totals.drags, totals.actions / 50) << "the sessions hardly dragged";
}

}  // namespace
}  // namespace tev
