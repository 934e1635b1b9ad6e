// The floor of the peer benchmark: the color mixer's window drawn with plain Xlib calls and
// nothing else. A 640 x 400 window with a white background, three grey slider panels with an
// engraved groove and ten tick marks, a 16 x 16 knob on each that follows a drag of the left
// button (snapping to the ten cells of its track), the swatch in the mix of the three
// components and one line of text with their values. It lays things out where the mixer does
// (the same panels, knobs, cells and swatch, at top-left window pixels), so one driver works
// for both, and it repaints only what changes: the knob's old and new squares, the swatch and
// the component that changed. It keeps no frame of its own; the X server holds the pixels.
//
//     xlib_mixer        stays open until the window is closed or the connection ends
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kTicks = 10;
constexpr int kKnob = 16;
// The three panels' top-left corners, red, green, blue (the mixer's sliders at y 200, 150 and
// 100 from the bottom of a 400-pixel window), each 100 x 40.
constexpr int kPanelX = 100;
constexpr std::array<int, 3> kPanelY{160, 210, 260};
constexpr int kPanelW = 100;
constexpr int kPanelH = 40;
// The swatch, 250 x 140, and the text line at row 22, column 10 of 8 x 16 cells.
constexpr int kSwatchX = 300;
constexpr int kSwatchY = 160;
constexpr int kSwatchW = 250;
constexpr int kSwatchH = 140;
constexpr int kTextX = 80;
constexpr int kTextY = 352;
constexpr int kTextH = 16;

struct Mixer {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    std::array<int, 3> tick{1, 5, 10};
    int dragging = -1;  // the slider whose knob is held, or -1
    XFontStruct* font = nullptr;
};

// A TrueColor pixel from 8-bit channels, placed by the visual's masks.
unsigned long pixel(const Visual* visual, int r, int g, int b) {
    auto place = [](unsigned long mask, int value) {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        int bits = 0;
        while ((mask >> bits) & 1) {
            ++bits;
        }
        return (static_cast<unsigned long>(value) >> (8 - bits)) << shift;
    };
    return place(visual->red_mask, r) | place(visual->green_mask, g) | place(visual->blue_mask, b);
}

// Tick i (1 to 10) lies at 10 + (i - 1) * 80 / 9 along the panel; the knob is centred on it.
double tickPosition(int tick) {
    return 10 + (tick - 1) * 80.0 / (kTicks - 1);
}

int knobLeft(int tick) {
    return kPanelX + static_cast<int>(std::lround(tickPosition(tick) - kKnob / 2.0));
}

int knobTop(int slider) {
    return kPanelY[static_cast<std::size_t>(slider)] + kPanelH / 2 - kKnob / 2;
}

// The track from 10 to 90 is cut into ten cells of 8 pixels; outside it the ends hold.
int cellAt(int x) {
    const int along = x - kPanelX;
    int cell = static_cast<int>(std::floor((along - 10) * kTicks / 80.0)) + 1;
    if (cell < 1) {
        cell = 1;
    }
    if (cell > kTicks) {
        cell = kTicks;
    }
    return cell;
}

void setColor(Mixer& m, int r, int g, int b) {
    XSetForeground(m.display, m.gc, pixel(m.visual, r, g, b));
}

// The panel of one slider, clipped to a rectangle: face, groove and ticks, no knob.
void drawPanel(Mixer& m, int slider, const XRectangle& clip) {
    XSetClipRectangles(m.display, m.gc, 0, 0, const_cast<XRectangle*>(&clip), 1, Unsorted);
    const int top = kPanelY[static_cast<std::size_t>(slider)];
    const int middle = top + kPanelH / 2;
    setColor(m, 192, 192, 192);
    XFillRectangle(m.display, m.window, m.gc, kPanelX, top, kPanelW, kPanelH);
    setColor(m, 128, 128, 128);
    XDrawLine(m.display, m.window, m.gc, kPanelX + 10, middle, kPanelX + kPanelW - 11, middle);
    setColor(m, 255, 255, 255);
    XDrawLine(m.display, m.window, m.gc, kPanelX + 11, middle + 1, kPanelX + kPanelW - 10,
              middle + 1);
    setColor(m, 128, 128, 128);
    for (int i = 1; i <= kTicks; ++i) {
        const int x = kPanelX + static_cast<int>(std::lround(tickPosition(i)));
        XDrawLine(m.display, m.window, m.gc, x, middle + 4, x, middle + 8);
    }
    XSetClipMask(m.display, m.gc, None);
}

// A round knob: grey face, a light upper rim when raised, a dark one when pressed.
void drawKnob(Mixer& m, int slider) {
    const int x = knobLeft(m.tick[static_cast<std::size_t>(slider)]);
    const int y = knobTop(slider);
    const bool pressed = m.dragging == slider;
    setColor(m, 192, 192, 192);
    XFillArc(m.display, m.window, m.gc, x, y, kKnob - 1, kKnob - 1, 0, 360 * 64);
    setColor(m, pressed ? 128 : 255, pressed ? 128 : 255, pressed ? 128 : 255);
    XDrawArc(m.display, m.window, m.gc, x, y, kKnob - 1, kKnob - 1, 45 * 64, 180 * 64);
    setColor(m, pressed ? 255 : 64, pressed ? 255 : 64, pressed ? 255 : 64);
    XDrawArc(m.display, m.window, m.gc, x, y, kKnob - 1, kKnob - 1, 225 * 64, 180 * 64);
}

double component(int tick) {
    return tick * (255.0 / kTicks);
}

void drawSwatch(Mixer& m) {
    auto channel = [&](int slider) {
        return static_cast<int>(std::lround(component(m.tick[static_cast<std::size_t>(slider)])));
    };
    setColor(m, channel(0), channel(1), channel(2));
    XFillRectangle(m.display, m.window, m.gc, kSwatchX, kSwatchY, kSwatchW, kSwatchH);
}

// "R/G/B" and the three components, ten characters each with two decimals. Only the field of
// `only` is drawn when it is 0 to 2; -1 draws the whole line.
void drawText(Mixer& m, int only) {
    char line[64];
    std::snprintf(line, sizeof line, "R/G/B%10.2f%10.2f%10.2f", component(m.tick[0]),
                  component(m.tick[1]), component(m.tick[2]));
    const int advance = m.font != nullptr ? m.font->max_bounds.width : 6;
    const int baseline = kTextY + (m.font != nullptr ? m.font->ascent : 12);
    setColor(m, 0, 0, 0);
    XSetBackground(m.display, m.gc, pixel(m.visual, 255, 255, 255));
    if (only < 0) {
        XDrawImageString(m.display, m.window, m.gc, kTextX, baseline, line,
                         static_cast<int>(std::strlen(line)));
    } else {
        const int start = 5 + 10 * only;
        XDrawImageString(m.display, m.window, m.gc, kTextX + start * advance, baseline,
                         line + start, 10);
    }
}

void drawAll(Mixer& m) {
    setColor(m, 255, 255, 255);
    XFillRectangle(m.display, m.window, m.gc, 0, 0, kWidth, kHeight);
    for (int slider = 0; slider < 3; ++slider) {
        const XRectangle whole{kPanelX,
                               static_cast<short>(kPanelY[static_cast<std::size_t>(slider)]),
                               kPanelW, kPanelH};
        drawPanel(m, slider, whole);
        drawKnob(m, slider);
    }
    drawSwatch(m);
    drawText(m, -1);
}

// Moves a knob to a tick: the panel again under its old square, the knob on the new one, the
// swatch and the changed value.
void moveKnob(Mixer& m, int slider, int tick) {
    auto& current = m.tick[static_cast<std::size_t>(slider)];
    if (tick == current) {
        return;
    }
    const XRectangle old{static_cast<short>(knobLeft(current)), static_cast<short>(knobTop(slider)),
                         kKnob, kKnob};
    current = tick;
    drawPanel(m, slider, old);
    drawKnob(m, slider);
    drawSwatch(m);
    drawText(m, slider);
}

int sliderUnder(int x, int y) {
    if (x < kPanelX || x >= kPanelX + kPanelW) {
        return -1;
    }
    for (int slider = 0; slider < 3; ++slider) {
        const int top = kPanelY[static_cast<std::size_t>(slider)];
        if (y >= top && y < top + kPanelH) {
            return slider;
        }
    }
    return -1;
}

}  // namespace

int main() {
    Mixer m;
    m.display = XOpenDisplay(nullptr);
    if (m.display == nullptr) {
        std::fprintf(stderr, "xlib_mixer: cannot open the X display\n");
        return 2;
    }
    const int screen = DefaultScreen(m.display);
    m.visual = DefaultVisual(m.display, screen);
    if (m.visual->c_class != TrueColor) {
        std::fprintf(stderr, "xlib_mixer: needs a TrueColor visual\n");
        return 2;
    }
    XSetWindowAttributes attributes{};
    attributes.background_pixel = pixel(m.visual, 255, 255, 255);
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | Button1MotionMask |
                            StructureNotifyMask;
    m.window = XCreateWindow(
        m.display, RootWindow(m.display, screen), (DisplayWidth(m.display, screen) - kWidth) / 2,
        (DisplayHeight(m.display, screen) - kHeight) / 2, kWidth, kHeight, 0, CopyFromParent,
        InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    XStoreName(m.display, m.window, "xlib_mixer");
    Atom deleteWindow = XInternAtom(m.display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(m.display, m.window, &deleteWindow, 1);
    m.gc = XCreateGC(m.display, m.window, 0, nullptr);
    // The server's "fixed" font; its metrics place the fields of the text line.
    m.font = XQueryFont(m.display, XGContextFromGC(m.gc));
    XMapWindow(m.display, m.window);

    XEvent event;
    for (;;) {
        XNextEvent(m.display, &event);
        switch (event.type) {
            case Expose:
                if (event.xexpose.count == 0) {
                    drawAll(m);
                }
                break;
            case ButtonPress:
                if (event.xbutton.button == Button1) {
                    const int slider = sliderUnder(event.xbutton.x, event.xbutton.y);
                    if (slider >= 0) {
                        // A press on the knob holds it; on the track it moves it there.
                        m.dragging = slider;
                        moveKnob(m, slider, cellAt(event.xbutton.x));
                        drawKnob(m, slider);
                    }
                }
                break;
            case MotionNotify:
                if (m.dragging >= 0) {
                    // Motions already waiting count as the latest one.
                    while (XCheckTypedWindowEvent(m.display, m.window, MotionNotify, &event)) {
                    }
                    moveKnob(m, m.dragging, cellAt(event.xmotion.x));
                }
                break;
            case ButtonRelease:
                if (event.xbutton.button == Button1 && m.dragging >= 0) {
                    const int slider = m.dragging;
                    m.dragging = -1;
                    drawKnob(m, slider);
                }
                break;
            case ClientMessage:
                if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
                    XCloseDisplay(m.display);
                    return 0;
                }
                break;
            default:
                break;
        }
        XFlush(m.display);
    }
}
