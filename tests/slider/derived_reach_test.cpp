#include <gtest/gtest.h>

#include "tev/tevslid.hpp"

namespace tev {
namespace {

// A class an owner derives from the slider, asking from inside itself, where protected
// members are in reach, which data of the window tree it can touch: the tree's links, the
// window's place, size and visibility change only through the platform's operations, which
// damage what changes and keep the tree free of cycles. Each question is a template, so a
// member out of reach makes it false instead of an error.
class DerivedSlider : public TevSlider {
  public:
#define TEV_REACHES(name, expression)              \
    template <class T>                             \
    static constexpr bool name = requires(T & t) { \
        expression;                                \
    };

    TEV_REACHES(parent, t.parent_)
    TEV_REACHES(children, t.children_)
    TEV_REACHES(pos, t.pos_)
    TEV_REACHES(size, t.size_)
    TEV_REACHES(visible, t.visible_)
    TEV_REACHES(owner, t.owner_)
    // What the slider itself keeps for a derived class stays in reach.
    TEV_REACHES(sliderSize, t.SliderSize)
    TEV_REACHES(tickPositions, t.TickPositions)
    TEV_REACHES(thumbPos, t.ThumbPos)
#undef TEV_REACHES
};

TEST(DerivedReachTest, AClassDerivedFromTheSliderCannotTouchTheTreesData) {
    EXPECT_FALSE(DerivedSlider::parent<DerivedSlider>);
    EXPECT_FALSE(DerivedSlider::children<DerivedSlider>);
    EXPECT_FALSE(DerivedSlider::pos<DerivedSlider>);
    EXPECT_FALSE(DerivedSlider::size<DerivedSlider>);
    EXPECT_FALSE(DerivedSlider::visible<DerivedSlider>);
    EXPECT_FALSE(DerivedSlider::owner<DerivedSlider>);

    EXPECT_TRUE(DerivedSlider::sliderSize<DerivedSlider>);
    EXPECT_TRUE(DerivedSlider::tickPositions<DerivedSlider>);
    EXPECT_TRUE(DerivedSlider::thumbPos<DerivedSlider>);
}

}  // namespace
}  // namespace tev
