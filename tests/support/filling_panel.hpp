#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "tev/graphics.hpp"
#include "tev/tev_crt.hpp"
#include "tev/tev_static.hpp"

namespace tev::testing {

// A control whose Paint fills the rectangle it is asked to paint with one color table entry,
// records the rectangles and the order of its paints, and raises instead when told to: what
// the tests of the paint pass look at.
class FillingPanel : public TevStatic {
  public:
    int colorIndex = 4;
    bool raise = false;
    std::vector<Rect> requests;
    std::vector<std::string>* order = nullptr;
    std::string name;

    Window& Paint(const Rect& aRect) override {
        requests.push_back(aRect);
        if (order != nullptr) {
            order->push_back(name);
        }
        PresSpace& ps = LockPS();
        if (raise) {
            UnlockPS();
            throw std::runtime_error("paint failed");
        }
        AttributeArray fill = Array(5);
        fill[area::Color] = colorIndex;
        ps.setAttrArea(fill);
        GraBox(ps, {aRect.x1, aRect.y1}, {aRect.x2, aRect.y2}, 1);
        UnlockPS();
        return *this;
    }
};

}  // namespace tev::testing
