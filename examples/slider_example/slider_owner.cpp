// The smallest owner of a slider: it includes the slider's public header and nothing else of
// the package, so it compiles with no third-party headers (no pixman, no SDL) on its include
// path. scripts/check-package builds it against the installed package that way and runs it.
#include <cstdlib>
#include <iostream>
#include <tev/tevslid.hpp>

void Main() {
    auto slider =
        tev::TevSlider::New(nullptr, nullptr, tev::PositionPair{100, 200}, tev::SizePair{100, 40});
    slider->Ticks = 5;
    int lastTick = 0;
    slider->Create().SetEditBuffer(3);
    slider->onTrack([&lastTick](int tick, tev::TevSlider&) { lastTick = tick; });
    slider->HandleEvent(tev::SliderTrackEvent, 4);
    if (slider->EditBuffer() != 3 || lastTick != 4) {
        std::cerr << "slider_owner: the slider did not answer as it should\n";
        std::exit(1);
    }
}
