#include "tev/message_param.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "tev/keys.hpp"
#include "tev/runtime_error.hpp"

namespace tev {
namespace {

// Reading a parameter as the wrong kind is a clear error naming the operation and both kinds,
// never a reinterpretation of the stored value.
TEST(MessageParamTest, WrongAlternativeRaisesAClearError) {
    struct Case {
        const char* name;
        MessageParam param;
        std::string expectedInMessage;
    };
    const Case cases[] = {
        {"unset as position", MessageParam{},
         "expected a position pair message parameter, got unset"},
        {"number as position", MessageParam{3}, "got number 3"},
        {"size as position", MessageParam{SizePair{2, 3}}, "got size pair {2, 3}"},
        {"rect as position", MessageParam{Rect{0, 0, 9, 9}}, "got rectangle {0, 0, 9, 9}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.param.asPosition("op");
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.operation(), "op");
            EXPECT_NE(std::string(e.what()).find(c.expectedInMessage), std::string::npos)
                << e.what();
        }
    }
    EXPECT_THROW(MessageParam(PositionPair{1, 2}).asNumber("op"), RuntimeError);
    EXPECT_THROW(MessageParam(1.5).asRect("op"), RuntimeError);
    EXPECT_THROW(MessageParam(1.5).asSize("op"), RuntimeError);
}

TEST(MessageParamTest, RightAlternativeReadsBack) {
    EXPECT_EQ(MessageParam(7).asNumber("op"), 7.0);
    EXPECT_EQ(MessageParam(PositionPair{-3, 4.5}).asPosition("op"), (PositionPair{-3, 4.5}));
    EXPECT_EQ(MessageParam(SizePair{16, 16}).asSize("op"), (SizePair{16, 16}));
    EXPECT_EQ(MessageParam(Rect{1, 2, 3, 4}).asRect("op"), (Rect{1, 2, 3, 4}));
    EXPECT_TRUE(MessageParam().isUnset());
}

// asInt answers whole numbers within int and refuses everything a cast would silently cut.
TEST(MessageParamTest, AsIntTakesWholeNumbersOnly) {
    EXPECT_EQ(MessageParam(7).asInt("op"), 7);
    EXPECT_EQ(MessageParam(-3.0).asInt("op"), -3);
    EXPECT_EQ(MessageParam(2147483647.0).asInt("op"), 2147483647);
    EXPECT_EQ(MessageParam(-2147483648.0).asInt("op"), -2147483647 - 1);
    struct Case {
        const char* name;
        MessageParam param;
    };
    const Case refused[] = {
        {"fraction", MessageParam{2.5}},
        {"beyond int", MessageParam{2147483648.0}},
        {"below int", MessageParam{-2147483649.0}},
        {"not a number", MessageParam{std::nan("")}},
        {"infinite", MessageParam{HUGE_VAL}},
        {"unset", MessageParam{}},
        {"position", MessageParam{PositionPair{1, 2}}},
        {"whole beyond int", MessageParam{2147483648LL}},
        {"whole below int", MessageParam{-2147483649LL}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            c.param.asInt("Track");
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.operation(), "Track");
        }
    }
}

// Whole numbers (key codes, the modifier keys' bits, tick indexes) travel as integers: read
// back exactly, as numbers too, and equal to the same real number.
TEST(MessageParamTest, WholeNumbersTravelAsIntegers) {
    struct Case {
        const char* name;
        MessageParam param;
        long long whole;
    };
    const Case cases[] = {
        {"int", MessageParam{7}, 7},
        {"negative long", MessageParam{-40L}, -40},
        {"key code, unsigned", MessageParam{static_cast<std::uint32_t>(Key::Escape)},
         static_cast<long long>(Key::Escape)},
        {"largest int", MessageParam{2147483647}, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.param.isInteger());
        EXPECT_TRUE(c.param.isNumber());
        EXPECT_EQ(c.param.asInt("op"), c.whole);
        EXPECT_EQ(c.param.asNumber("op"), static_cast<double>(c.whole));
        EXPECT_EQ(c.param, MessageParam(static_cast<double>(c.whole)));
        EXPECT_EQ(c.param.toString(), "number " + std::to_string(c.whole));
    }
    EXPECT_FALSE(MessageParam(2.0).isInteger());
    EXPECT_NE(MessageParam(2), MessageParam(2.5));
    EXPECT_NE(MessageParam(2), MessageParam(PositionPair{2, 0}));
    // 2^53 + 1 has no double of its own: equal to no real number, not even the nearest.
    EXPECT_NE(MessageParam(9007199254740993LL), MessageParam(9007199254740992.0));
}

}  // namespace
}  // namespace tev
