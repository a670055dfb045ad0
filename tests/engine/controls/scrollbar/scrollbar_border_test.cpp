// A new border width that an owner gives a scrollbar keeps the inside of the bar where it was.
#include "../button/button_fixture.h"

#include "controls/scrollbar/scrollbar.h"

namespace {

// Makes a scrollbar by script, changes its border width through the C++ setter and checks the rect
// that results, reading the width back by script. It then puts the default width back, which must
// return the bar to the rect it was made with, so the change has to be exactly reversible.
class ScrollbarBorderTest : public ButtonTest {
protected:
    ZKScrollbar* make(const char* name, const char* rect)
    {
        run(std::string("create scrollbar \"") + name + "\"\nset the rect of it to " + rect);
        ZKRef<ZKNameRef> key = ZKNameFromString(ZKStringFromUTF8(name));
        return static_cast<ZKScrollbar*>(
            m_stack->currentCard()->findControlByName(key, ZKObjectType::Scrollbar, ZKObjectType::Undefined));
    }
};

TEST_F(ScrollbarBorderTest, TheBarGrowsOrShrinksAcrossItsShortSide)
{
    struct Case {
        const char* name;
        const char* rect;
        uint16_t border;
        ZKRectangle expected;
    };
    // The long side stays at 200. A bar 16 high at y 10, with the default border of 2, has its
    // inside at y 12, 12 high: border 0 leaves just that, and border 5 gives 12 - 5 = 7 and 12 + 2
    // * 5 = 22.
    const Case cases[] = {
        {"Across", "10,10,210,26", 0, ZKRectangleMake(10, 12, 200, 12)},
        {"Down", "10,40,26,240", 0, ZKRectangleMake(12, 40, 12, 200)},
        {"Wider", "10,10,210,26", 5, ZKRectangleMake(10, 7, 200, 22)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ZKScrollbar* bar = make(test.name, test.rect);
        ASSERT_TRUE(bar);
        ZKRectangle before = bar->rect();
        bar->setBorderWidth(test.border);
        EXPECT_EQ(bar->rect(), test.expected);
        EXPECT_EQ(evaluate(std::string("the borderWidth of scrollbar \"") + test.name + "\""),
                  std::to_string(test.border));
        bar->setBorderWidth(kZKScrollbarBorderWidth);
        EXPECT_EQ(bar->rect(), before);
    }
}

} // namespace
