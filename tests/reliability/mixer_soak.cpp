/*
 * Runs a soak of the mixer program on the offscreen backend and checks the mixer's rules between
 * its inputs. start registers one frame action. On each frame, step attaches to the three sliders
 * the first time, checks the frame, then queues one chosen input together with a new frame action,
 * so inputs and checks alternate until the action budget or the ChoiceSource runs out. Wrappers
 * around each slider's track callbacks count drags and catch ones that overlap or are left
 * unclosed. Every broken rule goes through fail, which throws SoakFailure with the position, a
 * replay hint and the last six actions. checkEnd runs after the program ends.
 */
#include "mixer_soak.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

#include "tev/application.hpp"
#include "tev/resources.hpp"
#include "tev/surface.hpp"
#include "tev/tev_crt.hpp"

namespace tev::testing {

namespace {

// Names follow the order in which the sliders appear among the application window's children: the
// first TevSlider found is called red.
constexpr const char* kSliderNames[] = {"red", "green", "blue"};

// Where RGB paints the swatch: window pixels {300, 100} to {550, 240}, both corners included,
// as device pixels (top-left origin).
constexpr DeviceRect kSwatch{300, TevCrt::PixelHeight - 1 - 240, 251, 141};

// Pointer positions beyond the window reach this far, as far as a replay file allows.
constexpr int kFarOutside = 1 << 20;

// The platform's rounding of real coordinates to pixels, restated here so the checks do not
// lean on the code they check.
int pixelOf(double value) {
    // Rounds halves upward: 2.5 gives 3 and -2.5 gives -2.
    return static_cast<int>(std::floor(value + 0.5));
}

std::string hexColor(std::uint32_t packed) {
    char text[16];
    // Six uppercase hex digits with leading zeros, so a packed 0x00FF00 prints as #00FF00.
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(packed));
    return text;
}

// A stream rather than string sums: GCC 12 warns spuriously about overlapping copies in
// "(" + std::to_string(x).
std::string at(int x, int y) {
    std::ostringstream text;
    text << "(" << x << ", " << y << ")";
    return text.str();
}

bool contains(const DeviceRect& area, int x, int y) {
    // The right and bottom edges are open: x = area.x + area.width is already outside.
    return x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
}

}  // namespace

MixerSoak::MixerSoak(ChoiceSource& choices, long actionCount, OffscreenBackend& backend,
                     ActionSet actionSet)
    : choices_(choices), actionCount_(actionCount), backend_(backend), actionSet_(actionSet) {}

void MixerSoak::start() {
    // Only the first check is registered here. After that, each queued action registers the next
    // one.
    backend_.addFrameAction([this](const Surface& frame) { step(frame); });
}

void MixerSoak::step(const Surface& frame) {
    // Attaching waits for the first frame, so the mixer's windows already exist when it is looked
    // for.
    if (!attached_) {
        attachToMixer();
    }
    checkInvariants(frame);
    // Choosing stops when either the action budget or the choice source is used up.
    if (totals_.actions < actionCount_ && !choices_.exhausted()) {
        queue(chooseAction());
        return;
    }
    if (buttonDown_) {
        // The last drag still needs its end: let go of the button where the pointer may be.
        queue(insideWindow(ActionKind::Release));
        return;
    }
    // Nothing more is queued: the script runs out and the backend closes the window.
}

void MixerSoak::attachToMixer() {
    attached_ = true;
    int found = 0;
    // Sliders are taken in child order, and children of other types are skipped.
    for (Window* child : SetAppWindow().children()) {
        auto* slider = dynamic_cast<TevSlider*>(child);
        if (slider == nullptr) {
            continue;
        }
        // The check comes before the store, so a fourth slider never writes past the three entries
        // of sliders_.
        if (found == 3) {
            fail("the mixer has more than three sliders");
        }
        // The thumb is taken to be the slider's first child.
        TevThumb* thumb = slider->children().empty()
                              ? nullptr
                              : dynamic_cast<TevThumb*>(slider->children().front());
        if (thumb == nullptr) {
            fail(std::string("the ") + kSliderNames[found] + " slider has no thumb");
        }
        sliders_[found] = {slider, thumb, false};
        // Each lambda captures its own copy of the slider number, not the counter that keeps
        // running.
        const int index = found;
        slider->BeginTrack = [this, index](const MessageParam&, const MessageParam&, TevSlider&) {
            onBeginTrack(index);
        };
        slider->EndTrack = [this, index](const MessageParam&, const MessageParam&, TevSlider&) {
            onEndTrack(index);
        };
        // The mixer's own Track callback keeps working; the soak only counts the calls.
        slider->Track = [this, track = slider->Track](const MessageParam& mp1,
                                                      const MessageParam& mp2, TevSlider& s) {
            // Counts the call before forwarding it, so the mixer's own callback still runs
            // unchanged.
            ++totals_.trackCalls;
            if (track) {
                track(mp1, mp2, s);
            }
        };
        ++found;
    }
    if (found != 3) {
        fail("the mixer shows " + std::to_string(found) + " sliders instead of three");
    }
}

void MixerSoak::onBeginTrack(int index) {
    // Only one drag may be open across all three sliders. A second begin-track on the same slider
    // fails as well.
    for (int other = 0; other < 3; ++other) {
        if (sliders_[other].dragOpen) {
            fail(std::string("begin-track on the ") + kSliderNames[index] +
                 " slider while the drag of the " + kSliderNames[other] + " slider is open");
        }
    }
    sliders_[index].dragOpen = true;
    ++totals_.beginTracks;
}

void MixerSoak::onEndTrack(int index) {
    // Each end-track must close a begin-track on the same slider.
    if (!sliders_[index].dragOpen) {
        fail(std::string("end-track on the ") + kSliderNames[index] +
             " slider without a begin-track before it");
    }
    sliders_[index].dragOpen = false;
    ++totals_.endTracks;
}

void MixerSoak::checkInvariants(const Surface& frame) {
    // The window that holds the mouse capture, or null when none does.
    const Window* holder = Application::current("soak").captureHolder();
    bool anyDragOpen = false;
    for (int i = 0; i < 3; ++i) {
        const SliderUnderTest& under = sliders_[i];
        const std::string name = std::string("the ") + kSliderNames[i] + " slider";
        const std::optional<int> value = under.slider->EditBuffer();
        // The value must be set and lie between 1 and Ticks, both included.
        if (!value || *value < 1 || *value > under.slider->Ticks) {
            fail(name + " has the value " + (value ? std::to_string(*value) : "unset") +
                 ", outside 1 to " + std::to_string(under.slider->Ticks));
        }
        // Records which values were seen as one bit per value: the value 5 sets bit 5 (0x20). Bit
        // 0 stays clear because values start at 1.
        totals_.valuesSeen[i] |= 1u << *value;
        checkThumb(under, i, frame);
        // The thumb's own capture flag must agree with the drag state that the track callbacks
        // recorded.
        if (under.thumb->lHasCapture != under.dragOpen) {
            fail(name + (under.dragOpen ? " is in a drag, yet its thumb has no capture"
                                        : " is not in a drag, yet its thumb has the capture"));
        }
        if (under.dragOpen) {
            anyDragOpen = true;
            if (holder != under.thumb) {
                fail(name + " is in a drag, yet its thumb does not hold the mouse capture");
            }
            // A drag still open while the soak has the button up means a release was missed.
            if (!buttonDown_) {
                fail(name + " is still in a drag after the button went up");
            }
        }
    }
    // Mouse capture with no drag open is an error too.
    if (!anyDragOpen && holder != nullptr) {
        fail("a window holds the mouse capture although no drag is open");
    }
    // Every pixel of the swatch now and then; its corners and middle after every action.
    checkSwatch(frame, totals_.actions % 1000 == 0);
}

void MixerSoak::checkThumb(const SliderUnderTest& under, int index, const Surface& frame) {
    const TevSlider& slider = *under.slider;
    const int value = *slider.EditBuffer();
    const SizePair size = slider.CurrentSize();
    const SizePair thumbSize = under.thumb->CurrentSize();
    // Tick `value` as Create lays the ticks out: 10 pixels in, then evenly over the track of
    // the width less two margins of 10, in real arithmetic.
    const double trackLength = size.width - 20.0;
    // Example: a slider 200 wide with 10 ticks has a track of 180 and a step of 20, so value 4
    // sits at 10 + 3 * 20 = 70.
    const double tick = 10 + (value - 1) * (trackLength / (slider.Ticks - 1));
    // The thumb is centred on the tick across and on the slider's middle down. With a thumb 20
    // wide, value 4 above gives x = 60.
    const PositionPair expected{tick - thumbSize.width / 2, size.height / 2 - thumbSize.height / 2};
    const std::string name = std::string("the ") + kSliderNames[index] + " thumb";
    // The positions are compared as exact real numbers, with no tolerance.
    if (!(under.thumb->CurrentPos() == expected)) {
        fail(name + " stands at " + toString(under.thumb->CurrentPos()) + " instead of " +
             toString(expected) + ", centred on tick " + std::to_string(value));
    }

    // On the screen: the knob's picture, raised or pressed, with its top-left pixel where the
    // thumb's corner falls.
    const Bitmap& knob = loadBitmapResource(under.dragOpen ? PressedKnobBitmap : RaisedKnobBitmap);
    const PositionPair sliderPos = slider.CurrentPos();
    const int left = pixelOf(sliderPos.x) + pixelOf(expected.x);
    // Window coordinates count up from the bottom, so they are flipped to device rows. bottomRow
    // is the knob's lowest row, and the next line steps up to its top. Example: with a PixelHeight
    // of 400, a slider at y 180 and a thumb at y 10, bottomRow is 209, and a knob 20 high has its
    // top at 190.
    const int bottomRow = TevCrt::PixelHeight - 1 - pixelOf(sliderPos.y) - pixelOf(expected.y);
    const int top = bottomRow - knob.height + 1;
    for (int row = 0; row < knob.height; ++row) {
        for (int column = 0; column < knob.width; ++column) {
            const std::uint32_t shown = frame.pixel(left + column, top + row);
            // Row 0 of the knob is compared with its top screen row.
            if (shown != knob.at(column, row)) {
                fail(name + " on tick " + std::to_string(value) + ": screen pixel " +
                     at(left + column, top + row) + " is " + hexColor(shown) + " instead of " +
                     hexColor(knob.at(column, row)) + " of the " +
                     (under.dragOpen ? "pressed" : "raised") + " knob");
            }
        }
    }
}

void MixerSoak::checkSwatch(const Surface& frame, bool wholeSwatch) {
    std::uint32_t mix = 0;
    std::string values;
    for (const SliderUnderTest& under : sliders_) {
        const int value = *under.slider->EditBuffer();
        // The mixer's component: the tick index times 255 / Ticks; the color table rounds it.
        const double component = value * (255.0 / under.slider->Ticks);
        // Each component shifts the earlier ones left, so red, green and blue pack as 0xRRGGBB.
        mix =
            (mix << 8) | static_cast<std::uint32_t>(std::clamp(std::round(component), 0.0, 255.0));
        values += (values.empty() ? "" : ", ") + std::to_string(value);
    }
    auto checkPixel = [&](int x, int y) {
        const std::uint32_t shown = frame.pixel(x, y);
        if (shown != mix) {
            fail("swatch pixel " + at(x, y) + " is " + hexColor(shown) + ", not " + hexColor(mix) +
                 ", the mix of the values " + values);
        }
    };
    // The right and bottom edges are inclusive: 300 + 251 - 1 = 550, the swatch's last column.
    const int right = kSwatch.x + kSwatch.width - 1;
    const int bottom = kSwatch.y + kSwatch.height - 1;
    // The full sweep runs every thousandth action, including the check before the first action.
    if (wholeSwatch) {
        for (int y = kSwatch.y; y <= bottom; ++y) {
            for (int x = kSwatch.x; x <= right; ++x) {
                checkPixel(x, y);
            }
        }
        return;
    }
    checkPixel(kSwatch.x, kSwatch.y);
    checkPixel(right, kSwatch.y);
    checkPixel(kSwatch.x, bottom);
    checkPixel(right, bottom);
    // The middle column is (300 + 550) / 2 = 425.
    checkPixel((kSwatch.x + right) / 2, (kSwatch.y + bottom) / 2);
}

MixerSoak::Action MixerSoak::chooseAction() {
    // Outside the Mouse set, keys, wheel turns and closing get the first draw. When it answers
    // nothing, the choice falls through to a mouse action.
    if (actionSet_ != ActionSet::Mouse) {
        if (std::optional<Action> other = chooseOtherInput()) {
            return *other;
        }
    }
    // Only the full set does this: in one roll of six while the button is down, it sends a further
    // press.
    if (actionSet_ == ActionSet::EverythingAReplayCanSend && buttonDown_ && below(6) == 0) {
        return choosePressWhileDown();
    }
    // With the button up, the hundred rolls split as follows: 22 presses on a thumb, 12 on a
    // track, 6 off the sliders, 8, 10 and 4 clicks in the same places, 20 moves inside and 8
    // outside, 4 and 4 releases with nothing held, and 2 capture losses.
    const int roll = below(100);
    if (!buttonDown_) {
        if (roll < 22)
            return onThumb(ActionKind::Press);
        if (roll < 34)
            return onTrack(ActionKind::Press);
        if (roll < 40)
            return offTheSliders(ActionKind::Press);
        if (roll < 48)
            return onThumb(ActionKind::Click);
        if (roll < 58)
            return onTrack(ActionKind::Click);
        if (roll < 62)
            return offTheSliders(ActionKind::Click);
        if (roll < 82)
            return insideWindow(ActionKind::Move);
        if (roll < 90)
            return outsideWindow(ActionKind::Move);
        if (roll < 94)
            return insideWindow(ActionKind::Release);
        if (roll < 98)
            return outsideWindow(ActionKind::Release);
        return {ActionKind::CaptureLost, 0, 0, "the system takes the mouse capture away"};
    }
    // With the button down, the rolls split as follows: 50 moves inside, 20 moves outside, 15
    // releases inside, 10 releases outside and 5 capture losses.
    if (roll < 50)
        return insideWindow(ActionKind::Move);
    if (roll < 70)
        return outsideWindow(ActionKind::Move);
    if (roll < 85)
        return insideWindow(ActionKind::Release);
    if (roll < 95)
        return outsideWindow(ActionKind::Release);
    return {ActionKind::CaptureLost, 0, 0, "the system takes the mouse capture away"};
}

MixerSoak::Action MixerSoak::choosePressWhileDown() {
    const int roll = below(6);
    // Roll 5 falls through to a click on a track.
    Action action = roll == 0   ? onThumb(ActionKind::Press)
                    : roll == 1 ? onTrack(ActionKind::Press)
                    : roll == 2 ? offTheSliders(ActionKind::Press)
                    : roll == 3 ? outsideWindow(ActionKind::Press)
                    : roll == 4 ? onThumb(ActionKind::Click)
                                : onTrack(ActionKind::Click);
    action.description += " while the button is down";
    return action;
}

std::optional<MixerSoak::Action> MixerSoak::chooseOtherInput() {
    struct KeyChoice {
        Key key;
        KeyModifiers modifiers;
    };
    static constexpr KeyChoice kKeys[] = {
        {Key::Tab, {}},
        {Key::Tab, {true, false, false}},
        {Key::Left, {}},
        {Key::Right, {}},
        {Key::Up, {}},
        {Key::Down, {}},
        {Key::PageUp, {}},
        {Key::PageDown, {}},
        {Key::Home, {}},
        {Key::End, {}},
        {Key::Escape, {}},
        {characterKey('a'), {}},
        {Key::Right, {false, true, false}},
    };
    const int roll = below(100);
    // Out of the hundred rolls, 20 pick a key and 8 a wheel turn. Roll 28 can also close the
    // program. The rest answer nullopt.
    if (roll < 20) {
        const KeyChoice& choice = kKeys[below(static_cast<int>(std::size(kKeys)))];
        Action action{ActionKind::Key, 0, 0, "key " + keyName(choice.key)};
        action.key = choice.key;
        action.modifiers = choice.modifiers;
        if (choice.modifiers.shift) {
            action.description = "key shift+" + keyName(choice.key);
        } else if (choice.modifiers.ctrl) {
            action.description = "key ctrl+" + keyName(choice.key);
        }
        return action;
    }
    if (roll < 28) {
        Action action =
            below(4) == 0 ? outsideWindow(ActionKind::Wheel) : insideWindow(ActionKind::Wheel);
        // Ordinary turns go from -1 to 1 to the right and from -3 to 3 up.
        action.wheelRight = below(3) - 1;
        action.wheelUp = below(7) - 3;
        if (actionSet_ == ActionSet::EverythingAReplayCanSend && below(4) == 0) {
            // Turns no hand makes: as far as an int goes, either way or both at once.
            static constexpr int kExtremes[] = {INT_MAX, INT_MIN, 1'000'000, -1'000'000};
            // Half of the extreme turns have no right component.
            action.wheelRight = below(2) == 0 ? 0 : kExtremes[below(4)];
            action.wheelUp = kExtremes[below(4)];
        }
        action.description += " by " + std::to_string(action.wheelRight) + " right, " +
                              std::to_string(action.wheelUp) + " up";
        return action;
    }
    // This happens on one roll in a hundred and then one in four, so about once every 400 actions.
    // Half of these send the close request and half send ctrl+q.
    if (roll == 28 && below(4) == 0) {
        // The close button or Ctrl+Q, also in the middle of a drag: the program ends, and
        // every drag that began must have ended first.
        if (below(2) == 0) {
            return Action{ActionKind::Close, 0, 0, "the close request"};
        }
        Action action{ActionKind::Key, 0, 0, "key ctrl+q"};
        action.key = characterKey('q');
        action.modifiers.ctrl = true;
        return action;
    }
    return std::nullopt;
}

void MixerSoak::queue(Action action) {
    using Kind = InputEvent::Kind;
    // The count goes up first, so actions are numbered from 1 in the recent list and in failure
    // reports.
    ++totals_.actions;
    if (action.kind == ActionKind::Move) {
        action.description += buttonDown_ ? " with the button down" : " with the button up";
    }
    recent_.push_back(std::to_string(totals_.actions) + ": " + action.description);
    // Only the last six actions are kept, for the failure message.
    if (recent_.size() > 6) {
        recent_.pop_front();
    }
    switch (action.kind) {
        case ActionKind::Press:
            backend_.addInput({Kind::Press, action.x, action.y});
            buttonDown_ = true;
            break;
        case ActionKind::Click:
            // The click's release lifts the button, also one that was down before it.
            backend_.addInput({Kind::Press, action.x, action.y});
            backend_.addInput({Kind::Release, action.x, action.y});
            // The button counts as up after a click, even if a press was already holding it down.
            buttonDown_ = false;
            break;
        case ActionKind::Move:
            backend_.addInput({Kind::Move, action.x, action.y});
            break;
        case ActionKind::Release:
            backend_.addInput({Kind::Release, action.x, action.y});
            buttonDown_ = false;
            break;
        case ActionKind::CaptureLost:
            // Losing the capture leaves buttonDown_ as it was: the button is still held down.
            backend_.addInput({Kind::CaptureLost, 0, 0});
            break;
        case ActionKind::Key:
            backend_.addInput(InputEvent::keyPress(action.key, action.modifiers));
            break;
        case ActionKind::Wheel:
            backend_.addInput(
                InputEvent::wheel(action.x, action.y, action.wheelRight, action.wheelUp));
            break;
        case ActionKind::Close:
            backend_.addInput({Kind::Close, 0, 0});
            break;
    }
    // No frame action follows these two, so step never runs against a program that has ended.
    if (action.kind == ActionKind::Close ||
        (action.kind == ActionKind::Key && action.key == characterKey('q') &&
         action.modifiers.ctrl)) {
        // The program ends with this action: nothing is looked at or queued after it.
        return;
    }
    // The next check runs on the frame drawn after this input.
    backend_.addFrameAction([this](const Surface& frame) { step(frame); });
}

std::string MixerSoak::whereItStands() const {
    return choices_.describe() + ", after action " + std::to_string(totals_.actions);
}

void MixerSoak::checkEnd() const {
    // Meant for after the program ends: a drag still open there means its end-track never came.
    for (int i = 0; i < 3; ++i) {
        if (sliders_[i].dragOpen) {
            fail(std::string("the program ended in the middle of the drag of the ") +
                 kSliderNames[i] + " slider: begin-track without its end-track");
        }
    }
    // The totals are compared as well as the open flags.
    if (totals_.beginTracks != totals_.endTracks) {
        fail(std::to_string(totals_.beginTracks) + " begin-tracks but " +
             std::to_string(totals_.endTracks) + " end-tracks");
    }
}

void MixerSoak::fail(const std::string& what) const {
    // The replay hint names the number of the action where the failure occurred.
    std::string message = whereItStands() + ": " + what + "\n(" +
                          choices_.howToReplay(totals_.actions) + ")\nthe last actions:";
    for (const std::string& line : recent_) {
        message += "\n  " + line;
    }
    throw SoakFailure(message);
}

int MixerSoak::below(int count) {
    return choices_.below(count);
}

MixerSoak::Action MixerSoak::pointIn(ActionKind kind, const DeviceRect& area,
                                     const std::string& where) {
    // Picks a point in the half-open area: x runs from area.x to area.x + width - 1.
    Action action{kind, area.x + below(area.width), area.y + below(area.height), {}};
    // The table is indexed by kind's integer value, so its entries follow the order of ActionKind.
    // Kinds that are never placed through here have empty entries.
    static constexpr const char* kVerbs[] = {"press", "click", "move",  "release",
                                             "",      "",      "wheel", ""};
    action.description =
        std::string(kVerbs[static_cast<int>(kind)]) + " " + where + " at " + at(action.x, action.y);
    return action;
}

MixerSoak::Action MixerSoak::onThumb(ActionKind kind) {
    const int index = below(3);
    return pointIn(kind, sliders_[index].thumb->deviceRect(),
                   std::string("on the ") + kSliderNames[index] + " thumb");
}

MixerSoak::Action MixerSoak::onTrack(ActionKind kind) {
    const int index = below(3);
    const DeviceRect slider = sliders_[index].slider->deviceRect();
    const DeviceRect thumb = sliders_[index].thumb->deviceRect();
    const std::string where = std::string("on the ") + kSliderNames[index] + " track";
    // Draws again until the point misses the thumb.
    for (;;) {
        Action action = pointIn(kind, slider, where);
        if (!contains(thumb, action.x, action.y)) {
            return action;
        }
    }
}

MixerSoak::Action MixerSoak::offTheSliders(ActionKind kind) {
    for (;;) {
        // Draws again until the point lies on none of the three sliders.
        Action action = pointIn(kind, SetAppWindow().deviceRect(), "off the sliders");
        const bool onASlider = std::any_of(sliders_.begin(), sliders_.end(), [&](const auto& s) {
            return contains(s.slider->deviceRect(), action.x, action.y);
        });
        if (!onASlider) {
            return action;
        }
    }
}

MixerSoak::Action MixerSoak::insideWindow(ActionKind kind) {
    DeviceRect area = SetAppWindow().deviceRect();
    std::string where = "in the window";
    // Half the time the draw is narrowed to one slider's rows, across the full width of the
    // window.
    if (below(2) == 0) {
        // Along the rows of one slider, where a drag changes its value most visibly.
        const int index = below(3);
        const DeviceRect slider = sliders_[index].slider->deviceRect();
        area.y = slider.y;
        area.height = slider.height;
        where = std::string("in the rows of the ") + kSliderNames[index] + " slider";
    }
    return pointIn(kind, area, where);
}

MixerSoak::Action MixerSoak::outsideWindow(ActionKind kind) {
    const DeviceRect window = SetAppWindow().deviceRect();
    // Just past an edge, or far away.
    const int reach = below(2) == 0 ? 64 : kFarOutside;
    // The distance past the edge runs from 1 to reach.
    const int beyond = 1 + below(reach);
    int x = window.x + below(window.width);
    int y = window.y + below(window.height);
    // One coordinate moves past an edge while the other stays within the window's span. Example: a
    // window at x 0 and 640 wide, case 1 and a beyond of 5 give x = 644.
    switch (below(4)) {
        case 0:
            x = window.x - beyond;
            break;
        case 1:
            x = window.x + window.width - 1 + beyond;
            break;
        case 2:
            y = window.y - beyond;
            break;
        default:
            y = window.y + window.height - 1 + beyond;
            break;
    }
    // The point goes in as a one-pixel area, so pointIn adds the verb and the coordinates to the
    // description.
    Action action = pointIn(kind, {x, y, 1, 1},
                            reach == 64 ? "just outside the window" : "far outside the window");
    return action;
}

}  // namespace tev::testing
