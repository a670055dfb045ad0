// What an input method is told of the active field: where the text that it asks about lies in the window.
#include "../controls/button/button_fixture.h"
#include "controls/field/field.h"
#include "desktop/event_handlers.h"

namespace {

class TextInputQueries : public ButtonTest {
protected:
    ZKField* field()
    {
        ZKRef<ZKNameRef> key = ZKNameFromString(ZKSTR("Typed"));
        return ZKAsField(m_stack->currentCard()->findControlByName(key, ZKObjectType::Field, ZKObjectType::Undefined));
    }
};

// A stack shown at twice its size shows the text twice as large, so the whole rectangle is scaled, not only its
// corner.
TEST_F(TextInputQueries, TheRectangleOfTextIsScaledWithTheStack)
{
    run("create field \"Typed\"");
    run("set the rect of field \"Typed\" to 20,30,220,80");
    run("put \"some words\" into field \"Typed\"");
    ASSERT_NE(field(), nullptr);
    gZKInput.activeField = field();
    const ZKPlatformRectangle plain = ZKHandleTextInputQueryTextRect(nullptr, {0, 4});
    ASSERT_GT(plain.width, 0u);
    ASSERT_GT(plain.height, 0u);

    run("set the scaleFactor of this stack to 2");
    const ZKPlatformRectangle scaled = ZKHandleTextInputQueryTextRect(nullptr, {0, 4});
    EXPECT_EQ(scaled.x, plain.x * 2);
    EXPECT_EQ(scaled.y, plain.y * 2);
    EXPECT_EQ(scaled.width, plain.width * 2);
    EXPECT_EQ(scaled.height, plain.height * 2);
}

} // namespace
