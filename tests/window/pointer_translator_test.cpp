// The window backend's translation of the system's mouse reports, without a display: merged
// movements, positions mapped back from the enlarged window, and the lost-capture report
// that makes every drag end.
#include "pointer_translator.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tev {

void PrintTo(const InputEvent& input, std::ostream* out) {
    static const char* const kNames[] = {"Press", "Move",  "Release",   "Close",      "CaptureLost",
                                         "Key",   "Wheel", "FocusLost", "FocusGained"};
    *out << kNames[static_cast<int>(input.kind)] << "(" << input.x << ", " << input.y << ")";
}

namespace {

using Kind = InputEvent::Kind;

// What the system reports, or the platform says, one call of the translator each.
struct Report {
    enum class Op {
        Press,
        Release,
        Motion,            // with the left button held
        MotionButtonUp,    // the left button is up
        FocusLost,         // or hidden, or minimised
        CaptureTaken,      // the platform took the capture
        CaptureGivenBack,  // the platform gave it back
        NextBatch,         // the platform fetched what came so far
    };
    Op op;
    int x = 0;
    int y = 0;
};

Report press(int x, int y) {
    return {Report::Op::Press, x, y};
}
Report release(int x, int y) {
    return {Report::Op::Release, x, y};
}
Report drag(int x, int y) {
    return {Report::Op::Motion, x, y};
}
Report hover(int x, int y) {
    return {Report::Op::MotionButtonUp, x, y};
}
constexpr Report focusLost{Report::Op::FocusLost};
constexpr Report captureTaken{Report::Op::CaptureTaken};
constexpr Report captureGivenBack{Report::Op::CaptureGivenBack};
constexpr Report nextBatch{Report::Op::NextBatch};

struct TranslatorCase {
    const char* name;
    int scale;
    std::vector<Report> reports;
    // Every batch, one after another.
    std::vector<InputEvent> expected;
    // The window's size, where the desktop imposed one other than the frame's at the scale.
    std::optional<std::pair<int, int>> windowSize = std::nullopt;
};

void PrintTo(const TranslatorCase& translatorCase, std::ostream* out) {
    *out << translatorCase.name;
}

const TranslatorCase kCases[] = {
    {"ConsecutiveMovesMergeToTheLatest",
     1,
     {hover(1, 1), hover(2, 2), press(3, 3), drag(4, 4), drag(5, 5), release(6, 6), hover(7, 7)},
     {{Kind::Move, 2, 2},
      {Kind::Press, 3, 3},
      {Kind::Move, 5, 5},
      {Kind::Release, 6, 6},
      {Kind::Move, 7, 7}}},
    {"MovesOfDifferentBatchesStaySeparate",
     1,
     {hover(1, 1), nextBatch, hover(2, 2)},
     {{Kind::Move, 1, 1}, {Kind::Move, 2, 2}}},
    {"PositionsMapBackByFloorDivision",
     3,
     {press(5, 3), drag(-1, -3), drag(1922, -4), release(-6, 1200)},
     {{Kind::Press, 1, 1}, {Kind::Move, 640, -2}, {Kind::Release, -2, 400}}},
    {"FocusLostDuringADragEndsItOnce",
     1,
     {press(10, 10), nextBatch, captureTaken, drag(20, 10), focusLost, focusLost, nextBatch,
      captureGivenBack, drag(30, 10), release(30, 10), focusLost},
     {{Kind::Press, 10, 10},
      {Kind::Move, 20, 10},
      {Kind::CaptureLost, 0, 0},
      {Kind::Move, 30, 10},
      {Kind::Release, 30, 10}}},
    {"FocusLostWhileThePressStillWaitsInTheBatch",
     1,
     {press(10, 10), focusLost},
     {{Kind::Press, 10, 10}, {Kind::CaptureLost, 0, 0}}},
    {"FocusLostWhileOnlyThePlatformHoldsTheCapture",
     1,
     {captureTaken, focusLost, focusLost},
     {{Kind::CaptureLost, 0, 0}}},
    {"FocusLostWithoutADragReportsNothing",
     1,
     {hover(5, 5), focusLost, press(6, 6), release(6, 6), focusLost},
     {{Kind::Move, 5, 5}, {Kind::Press, 6, 6}, {Kind::Release, 6, 6}}},
    {"ButtonUpWithoutAReleaseEndsTheDrag",
     1,
     {press(10, 10), drag(12, 10), nextBatch, hover(14, 10), hover(16, 10)},
     {{Kind::Press, 10, 10},
      {Kind::Move, 12, 10},
      {Kind::CaptureLost, 0, 0},
      {Kind::Move, 16, 10}}},
    {"EveryNewDragCanBeInterruptedAgain",
     1,
     {press(1, 1), focusLost, release(1, 1), press(2, 2), focusLost},
     {{Kind::Press, 1, 1},
      {Kind::CaptureLost, 0, 0},
      {Kind::Release, 1, 1},
      {Kind::Press, 2, 2},
      {Kind::CaptureLost, 0, 0}}},
    // In a 1000 x 700 window the frame lies at (180, 150): the margin around it takes nothing,
    // except from a drag that began on the frame, which goes on wherever the pointer goes.
    {"OverTheMarginNothingReachesTheProgram",
     1,
     {hover(10, 10), press(10, 10), release(10, 10), hover(180, 150), press(181, 151), drag(0, 0),
      nextBatch, release(0, 0), hover(5, 5), press(999, 699), drag(200, 200), release(200, 200)},
     {{Kind::Move, 0, 0},
      {Kind::Press, 1, 1},
      {Kind::Move, -180, -150},
      {Kind::Release, -180, -150},
      {Kind::Move, 20, 50},
      {Kind::Release, 20, 50}},
     std::pair{1000, 700}},
    // 1920 x 1080 holds the frame twice enlarged at (320, 140).
    {"InALargerWindowPositionsCountFromTheFramesCorner",
     1,
     {press(321, 141), release(959, 541), hover(1599, 939), hover(1600, 940)},
     {{Kind::Press, 0, 0}, {Kind::Release, 319, 200}, {Kind::Move, 639, 399}},
     std::pair{1920, 1080}},
};

class PointerTranslatorTest : public ::testing::TestWithParam<TranslatorCase> {};

TEST_P(PointerTranslatorTest, TranslatesTheReports) {
    const TranslatorCase& translatorCase = GetParam();
    PointerTranslator translator(translatorCase.scale);
    if (translatorCase.windowSize) {
        translator.setLayout(layoutFrame(640, 400, translatorCase.windowSize->first,
                                         translatorCase.windowSize->second));
    }
    std::vector<InputEvent> all;
    std::vector<InputEvent> batch;
    for (const Report& report : translatorCase.reports) {
        switch (report.op) {
            case Report::Op::Press:
                translator.press(report.x, report.y, batch);
                break;
            case Report::Op::Release:
                translator.release(report.x, report.y, batch);
                break;
            case Report::Op::Motion:
                translator.motion(report.x, report.y, true, batch);
                break;
            case Report::Op::MotionButtonUp:
                translator.motion(report.x, report.y, false, batch);
                break;
            case Report::Op::FocusLost:
                translator.mouseTakenAway(batch);
                break;
            case Report::Op::CaptureTaken:
                translator.captureChanged(true);
                break;
            case Report::Op::CaptureGivenBack:
                translator.captureChanged(false);
                break;
            case Report::Op::NextBatch:
                all.insert(all.end(), batch.begin(), batch.end());
                batch.clear();
                break;
        }
    }
    all.insert(all.end(), batch.begin(), batch.end());
    EXPECT_EQ(all, translatorCase.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointerTranslatorTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TranslatorCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tev
