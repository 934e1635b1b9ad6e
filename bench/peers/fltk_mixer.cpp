// The peer of the peer benchmark: the color mixer written with FLTK 1.3 as an FLTK program
// would be. A 640 x 400 window, three horizontal sliders (Fl_Hor_Slider, values 1 to 10 in
// steps of 1) where the mixer has its sliders, a flat box for the swatch in the mix of the
// three components (value times 25.5) and a label with their values. The widgets lie at the
// mixer's places in top-left window pixels, so one driver works for both.
//
//     fltk_mixer        stays open until the window is closed
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Hor_Slider.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <array>
#include <cmath>
#include <cstdio>

namespace {

struct Mixer {
    std::array<Fl_Hor_Slider*, 3> sliders{};
    Fl_Box* swatch = nullptr;
    Fl_Box* text = nullptr;
    char line[64] = {};
};

double component(const Fl_Hor_Slider* slider) {
    return slider->value() * (255.0 / 10);
}

// Any slider's change shows the mix of all three, as the mixer's Track callbacks do.
void show(Fl_Widget*, void* data) {
    auto* m = static_cast<Mixer*>(data);
    const double r = component(m->sliders[0]);
    const double g = component(m->sliders[1]);
    const double b = component(m->sliders[2]);
    m->swatch->color(fl_rgb_color(static_cast<uchar>(std::lround(r)),
                                  static_cast<uchar>(std::lround(g)),
                                  static_cast<uchar>(std::lround(b))));
    m->swatch->redraw();
    std::snprintf(m->line, sizeof m->line, "R/G/B%10.2f%10.2f%10.2f", r, g, b);
    m->text->label(m->line);
    m->text->redraw();
}

}  // namespace

int main(int argc, char** argv) {
    Mixer m;
    auto* window = new Fl_Window(640, 400, "fltk_mixer");
    window->color(FL_WHITE);
    constexpr std::array<int, 3> top{160, 210, 260};
    constexpr std::array<double, 3> start{1, 5, 10};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* slider = new Fl_Hor_Slider(100, top[i], 100, 40);
        slider->bounds(1, 10);
        slider->step(1);
        slider->value(start[i]);
        slider->callback(show, &m);
        m.sliders[i] = slider;
    }
    m.swatch = new Fl_Box(FL_FLAT_BOX, 300, 160, 250, 140, nullptr);
    m.text = new Fl_Box(FL_FLAT_BOX, 80, 352, 480, 16, nullptr);
    m.text->color(FL_WHITE);
    m.text->labelfont(FL_COURIER);
    m.text->labelsize(14);
    m.text->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    show(nullptr, &m);
    window->end();
    window->show(argc, argv);
    return Fl::run();
}
