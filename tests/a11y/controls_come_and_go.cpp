// A window whose controls change while it runs, for the screen reader tests: one slider,
// "First", from the start; the key A adds a second one, "Extra", and the key D destroys it again.
// Keys reach the application window while no control holds the focus.
#include <memory>

#include "tev/application.hpp"
#include "tev/event_codes.hpp"
#include "tev/keys.hpp"
#include "tev/run_application.hpp"
#include "tev/tev_crt.hpp"
#include "tev/tevslid.hpp"

namespace {

std::unique_ptr<tev::TevSlider> makeSlider(const char* name, tev::PositionPair place) {
    std::unique_ptr<tev::TevSlider> slider =
        tev::TevSlider::New(nullptr, nullptr, place, tev::SizePair{100, 40});
    slider->AccessibleName = name;
    slider->Create();
    return slider;
}

void comeAndGo() {
    const std::unique_ptr<tev::TevSlider> first = makeSlider("First", {100, 200});
    std::unique_ptr<tev::TevSlider> extra;
    tev::EventCode event = 0;
    tev::MessageParam mp1;
    tev::MessageParam mp2;
    tev::Window* target = nullptr;
    while (event != tev::CloseRequest) {
        event = tev::AppEvent(mp1, mp2, target);
        if (event == tev::KeyboardKeyDown && target == &tev::SetAppWindow()) {
            const auto key = static_cast<tev::Key>(mp1.asInt("the key"));
            if (key == tev::characterKey('a') && !extra) {
                extra = makeSlider("Extra", {100, 100});
            } else if (key == tev::characterKey('d')) {
                extra.reset();
            }
            continue;
        }
        target->HandleEvent(event, mp1, mp2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return tev::runApplication(argc, argv, comeAndGo);
}
