// A stack that renders through its tile cache shows, after any change, what drawing its card afresh shows.
#include "../display_swap.h"
#include "controls/control_factory.h"
#include "graphics/context/context.h"
#include "graphics/geometry/region.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"
#include "object/dispatch.h"
#include "object/named_color.h"
#include "platform/core/surface.h"
#include "render/font.h"
#include "render/tile_cache.h"
#include "runloop/display_connection.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack_file/stack_protection.h"
#include "support/names.h"
#include "system/system_globals.h"
#include "system/system_services.h"
#include "tests/engine/stack/stack_services.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The card's size in card units; the pixel buffers below are this size times the stack's pixel
// scale, so 480 by 360 at a scale of 2.
constexpr int32_t kWidth = 240;
constexpr int32_t kHeight = 180;

// Every test here builds a scene on one open stack, changes it, and takes two pictures of the
// result: composited() goes through the tile cache, drawn() has the stack draw straight into a
// bitmap. Controls come from addControl(), and samePicture() compares the two buffers. The
// services are started once for the suite, while each test gets a stack and card of its own.
class StackTilesTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ZKTestStartStackServices(); }

    static void TearDownTestSuite() { ZKTestStopStackServices(); }

    void SetUp() override
    {
        m_stack = ZKStackCreate();
        m_stack->storeNameFromString("Tiles");
        m_stack->setOwner(gZKDispatch->ownerForMainStack());
        gZKDispatch->appendStack(m_stack);
        m_card = new ZKCard;
        m_card->storeId(m_stack->allocateId());
        m_stack->appendCard(m_card);
        m_stack->setRect(ZKRectangleMake(0, 0, kWidth, kHeight));
        m_stack->storeColor(ZKColorSlot::Background, ZKInterfaceMakeNamedColor(ZKColorFromBytes(230, 230, 240)));
        ASSERT_TRUE(m_stack->openInMode(m_stack->rect(), ZKWindowMode::TopLevel));
        // Acceleration is turned on only once the window is open, and the assertion after it stops
        // the test if no tile cache came of it, since composited() reads that cache.
        m_stack->setAcceleratedRendering(true);
        ASSERT_TRUE(m_stack->hasTileCache());
    }

    void TearDown() override
    {
        // The loop walks a copy of the list, because destroyStack takes stacks out of the
        // dispatcher's own list as it goes.
        for (ZKStack* stack : std::vector(gZKDispatch->stacks()))
            gZKDispatch->destroyStack(stack, ZKStackListing::TakeOut);
    }

    ZKControl* addControl(ZKObjectType type, const ZKRectangle& rect, ZKColor color)
    {
        // release() ends the smart pointer's ownership, so the raw pointer handed back is for use
        // only: no test deletes it.
        ZKControl* control = ZKControlCreate(type).release();
        control->storeId(m_stack->allocateId());
        control->setOwner(m_card);
        control->setRect(rect);
        control->storeColor(ZKColorSlot::Background, ZKInterfaceMakeNamedColor(color));
        // Every control made here starts opaque; tests that need a group to scroll or contain turn
        // the flag off again.
        control->setFlag(ZKObjectFlag::Opaque, true);
        m_stack->addControl(control);
        m_card->addControl(control);
        return control;
    }

    // The window's pixels, at the stack's pixel scale.
    int32_t deviceWidth() const { return int32_t(kWidth * m_stack->getPixelScale()); }
    int32_t deviceHeight() const { return int32_t(kHeight * m_stack->getPixelScale()); }

    std::vector<uint32_t> composited()
    {
        // Tiles are rendered before they are composited, so that the picture holds the changes
        // made since the last call.
        m_stack->renderTiles();
        // EXPECT rather than ASSERT, here and below: a fatal assertion returns without a value,
        // which a function that returns a vector cannot do.
        EXPECT_TRUE(ZKTileCacheIsValid(m_stack->tileCache()));
        // Both pictures start from the same fill, so a pixel painted by one route and missed by
        // the other shows up as a difference.
        std::vector<uint32_t> pixels(size_t(deviceWidth() * deviceHeight()), 0xFFFF00FF);
        ZKGOwnedRegion region;
        ZKGRegionCreate(region.out());
        // The region is in card units while the surface's width, height and stride are in pixels;
        // the scale passed to the surface links the two.
        ZKGRegionSetRect(region.get(), {0, 0, kWidth, kHeight});
        // The surface is given the vector's own memory, so compositing writes straight into the
        // pixels that are returned. The stride is four bytes a pixel.
        ZKPlatformSurface surface({ZKGRasterFormat::Opaque, uint32_t(deviceWidth()), uint32_t(deviceHeight()),
                                   uint32_t(deviceWidth() * 4), pixels.data()},
                                  m_stack->getPixelScale(), region.get());
        EXPECT_TRUE(ZKTileCacheComposite(m_stack->tileCache(), surface, region.get()));
        return pixels;
    }

    std::vector<uint32_t> drawn()
    {
        std::vector<uint32_t> pixels(size_t(deviceWidth() * deviceHeight()), 0xFFFF00FF);
        ZKGOwnedContext context;
        ZKGContextCreateWithPixels(uint32_t(deviceWidth()), uint32_t(deviceHeight()), uint32_t(deviceWidth() * 4),
                                   pixels.data(), ZKGContextAlpha::Opaque, context.out());
        // The scale has to be set before the view is rendered: renderView is given card units, and
        // without it a stack at a scale of 2 would not be drawn at the size of its buffer.
        ZKGContextScaleCTM(context.get(), m_stack->getPixelScale(), m_stack->getPixelScale());
        m_stack->renderView(context.get(), ZKRectangleMake(0, 0, kWidth, kHeight));
        return pixels;
    }

    // A fatal assertion inside returns from this helper only; the test that called it carries on
    // with its next line.
    void randomChanges(uint32_t seed);

    ZKStack* m_stack = nullptr;
    ZKCard* m_card = nullptr;
};

::testing::AssertionResult samePicture(const std::vector<uint32_t>& actual, const std::vector<uint32_t>& expected)
{
    // Both buffers must be the same size, as the index runs over the first and is used on both.
    // They are as long as the pixel scale stays put between the two calls.
    for (size_t i = 0; i < actual.size(); i++) {
        // Shifts of 0, 8 and 16 compare the three low bytes of a pixel; the top byte is ignored.
        for (int shift = 0; shift < 24; shift += 8) {
            // Each channel may differ by up to 2, which lets rounding through: 0x80 against 0x82
            // passes, 0x80 against 0x83 fails. The casts to int come before the subtraction, which
            // would wrap round in unsigned arithmetic.
            if (std::abs(int((actual[i] >> shift) & 0xFF) - int((expected[i] >> shift) & 0xFF)) > 2)
                return ::testing::AssertionFailure()
                       << "pixel " << i << " is " << std::hex << actual[i] << " and should be " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// Moves, resizes, relayers, recolours, inks that take a control into a layer of its own and back, and hiding.
void StackTilesTest::randomChanges(uint32_t seed)
{
    // A fixed seed makes a failing run repeat in the same build. Several draws are made as
    // arguments of one call, and C++ leaves their order open, so another compiler may build other
    // scenes from the same seed.
    std::mt19937 random(seed);
    auto in = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
    auto randomRect = [&] {
        // The ranges let controls hang over any edge or miss the window: at x = 230 only 10
        // columns can show, and at x = -20 with a width of 8 none do.
        return ZKRectangleMake(in(-20, kWidth - 10), in(-20, kHeight - 10), in(8, 90), in(8, 70));
    };
    std::vector<ZKControl*> controls;
    for (int i = 0; i < 14; i++) {
        // Over the 14 controls this gives buttons at 2, 5, 8 and 11, fields at 3 and 7, and groups
        // for the other eight. Number 11 meets both tests and the first one wins.
        ZKObjectType type = i % 3 == 2 ? ZKObjectType::Button : i % 4 == 3 ? ZKObjectType::Field : ZKObjectType::Group;
        ZKControl* control = addControl(type, randomRect(), ZKColorFromBytes(in(0, 255), in(0, 255), in(0, 255)));
        // Controls 1, 6 and 11 ask for a layer of their own, so the scene mixes them with controls
        // that share one.
        if (i % 5 == 1)
            control->layerState().requestedMode = ZKLayerMode::Dynamic;
        controls.push_back(control);
    }
    // The untouched scene is checked first, so that a failure in the loop can be put down to a
    // change.
    ASSERT_TRUE(samePicture(composited(), drawn()));

    ZKExecutionContext context;
    for (int step = 0; step < 80; step++) {
        ZKControl* control = controls[size_t(in(0, int32_t(controls.size()) - 1))];
        // Both bounds are included, so the six kinds of change are equally likely and the default
        // case stands for 5 alone.
        switch (in(0, 5)) {
        case 0: {
            ZKRectangle rect = control->rect();
            // Offsets add up from step to step, so a control may drift right out of the window and
            // back.
            control->setRectWithRedraw(ZKRectangleOffset(rect, in(-30, 30), in(-30, 30)));
            break;
        }
        case 1:
            control->setRectWithRedraw(randomRect());
            break;
        case 2: {
            ZKControl* above = controls[size_t(in(0, int32_t(controls.size()) - 1))];
            // The two picks can be the same control, which cannot be placed relative to itself;
            // nullptr is passed instead.
            m_card->relayer(control, above == control ? nullptr : above);
            break;
        }
        case 3:
            // The ink drawn may be the one the control already has, in which case the step must
            // leave the picture as it was.
            control->setInk(context, in(0, 1) ? ZKInk::BlendMultiply : ZKInk::SrcCopy);
            break;
        case 4: {
            // The area is read before the flag flips, so that visibilityRedraw gets what the
            // control covered in its former state.
            ZKRectangle before = control->getDirtyRect();
            control->setFlag(ZKObjectFlag::Visible, !control->hasFlag(ZKObjectFlag::Visible));
            control->visibilityRedraw(before);
            break;
        }
        default:
            control->storeColor(ZKColorSlot::Background,
                                ZKInterfaceMakeNamedColor(ZKColorFromBytes(in(0, 255), in(0, 255), in(0, 255))));
            // A stored colour is followed by an invalidation wherever the control has already been
            // shown, so that tiles holding the old colour are drawn again.
            control->invalidateAll();
            break;
        }
        // Comparing after every step, and stopping at the first mismatch, names the change that
        // caused it before later ones can paint over it.
        ASSERT_TRUE(samePicture(composited(), drawn())) << "step " << step;
    }
}

TEST_F(StackTilesTest, AfterRandomMovesRelayersAndChangesTheTilesShowWhatTheCardDraws)
{
    randomChanges(7);
}

TEST_F(StackTilesTest, AtTwiceThePixelScaleTheTilesStillShowWhatTheCardDraws)
{
    // The scale is set before any control exists. Rectangles stay in card units, so the scenes are
    // of the same kind as before with four times the pixels.
    m_stack->setPixelScale(2);
    randomChanges(11);
}

TEST_F(StackTilesTest, TheSmallestAndTheLargestTilesShowWhatTheCardDraws)
{
    // At a pixel scale of 1 the window is 15 tiles of 16 across and 11 and a quarter down, so tile
    // edges cut through most controls; a single tile of 256 is larger than the whole window.
    m_stack->setCompositorTileSize(16);
    ASSERT_EQ(ZKTileCacheGetTileSize(m_stack->tileCache()), 16u);
    randomChanges(3);
    // Replacing the stack by hand gives the second size an empty card and a new cache. m_stack and
    // m_card dangle between the two calls, and the framework's own TearDown later disposes of the
    // second stack.
    TearDown();
    SetUp();
    m_stack->setCompositorTileSize(256);
    ASSERT_EQ(ZKTileCacheGetTileSize(m_stack->tileCache()), 256u);
    randomChanges(5);
}

TEST_F(StackTilesTest, TheLayerModeFollowsTheInkAndTheKindOfControl)
{
    ZKControl* button = addControl(ZKObjectType::Button, ZKRectangleMake(10, 10, 40, 20), kZKColorWhite);
    ZKControl* group = addControl(ZKObjectType::Group, ZKRectangleMake(60, 10, 40, 20), kZKColorWhite);
    EXPECT_EQ(button->computeLayerMode(true), ZKLayerMode::Static);

    ZKExecutionContext context;
    button->setInk(context, ZKInk::BlendMultiply);
    // A change of ink, flags or requested mode is followed by markLayerStale before the mode is
    // asked for again, so that the answer is worked out from the new state.
    button->markLayerStale();
    EXPECT_EQ(button->computeLayerMode(true), ZKLayerMode::Dynamic) << "an ink that blends needs a layer of its own";
    EXPECT_TRUE(button->layerState().sprite);

    // The button keeps its blending ink here, yet asking for a container gives it the static mode.
    // The group below, given the same request, does become a container.
    button->layerState().requestedMode = ZKLayerMode::Container;
    button->markLayerStale();
    EXPECT_EQ(button->computeLayerMode(true), ZKLayerMode::Static);
    // The group gives up its opaque background, border and name before it asks to be a container.
    group->setFlag(ZKObjectFlag::Opaque, false);
    group->setFlag(ZKObjectFlag::ShowBorder, false);
    group->setFlag(ZKGroupFlag::ShowName, false);
    group->layerState().requestedMode = ZKLayerMode::Container;
    group->markLayerStale();
    EXPECT_EQ(group->computeLayerMode(true), ZKLayerMode::Container);
    // A control that has had a frame keeps its old mode until the new one is committed.
    group->layerState().id = 1;
    group->layerState().requestedMode = ZKLayerMode::Scrolling;
    group->markLayerStale();
    // With false the answer is the mode the group already holds, with true the one its new request
    // leads to; nothing changes between the two calls.
    EXPECT_EQ(group->computeLayerMode(false), ZKLayerMode::Container);
    EXPECT_EQ(group->computeLayerMode(true), ZKLayerMode::Scrolling);
    EXPECT_TRUE(samePicture(composited(), drawn()));
}

TEST_F(StackTilesTest, AHiddenControlLeavesTheFrameAndComesBack)
{
    ZKControl* group = addControl(ZKObjectType::Group, ZKRectangleMake(10, 10, 100, 60), ZKColorFromBytes(0, 0, 255));
    ASSERT_TRUE(samePicture(composited(), drawn()));
    ZKRectangle before = group->getDirtyRect();
    group->setFlag(ZKObjectFlag::Visible, false);
    group->visibilityRedraw(before);
    ASSERT_TRUE(samePicture(composited(), drawn()));
    group->setFlag(ZKObjectFlag::Visible, true);
    // Hiding did not move the group, so the rectangle taken while it was visible serves for
    // showing it again.
    group->visibilityRedraw(before);
    EXPECT_TRUE(samePicture(composited(), drawn()));
}

} // namespace

namespace {

// One display of 1280 by 800 pixels.
class WideDisplay final : public ZKDisplayConnection {
public:
    std::vector<ZKDisplayInfo> fetchDisplays(bool) override
    {
        // The work area equals the whole viewport, so the expected full-screen figures need no
        // allowance for bars or docks.
        ZKRectangle area = ZKRectangleMake(0, 0, 1280, 800);
        return {{.index = 0, .viewport = area, .workArea = area}};
    }
};

// The display is swapped by members rather than in SetUp: they are constructed before the
// inherited SetUp opens the stack and destroyed after TearDown has closed it.
class StackViewTest : public StackTilesTest {
protected:
    // It must be declared before m_swap, which takes a reference to it: members are built in order
    // and destroyed in reverse, so the display outlives the swap.
    WideDisplay m_display;
    ZKTestDisplaySwap m_swap{m_display};
};

TEST_F(StackViewTest, AScaleFactorScalesTheWindowAndTheCoordinates)
{
    m_stack->setRect(ZKRectangleMake(0, 0, 200, 100));
    m_stack->setScaleFactor(2);
    EXPECT_EQ(m_stack->getWindowRect().width, 400);
    EXPECT_EQ(m_stack->getWindowRect().height, 200);
    // Window coordinates are divided by the factor: 100 / 2 = 50 and 50 / 2 = 25. The visible
    // rectangle stays in card units and so keeps its size.
    EXPECT_EQ(m_stack->windowToCardPoint({100, 50}), (ZKPoint{50, 25}));
    EXPECT_EQ(m_stack->getVisibleRect(), ZKRectangleMake(0, 0, 200, 100));
}

TEST_F(StackViewTest, FullScreenModesFitTheCardToTheDisplay)
{
    m_stack->setRect(ZKRectangleMake(0, 0, 400, 300));
    // For a 400 by 300 card on 1280 by 800, the widths give a ratio of 3.2 and the heights about
    // 2.667. Letterbox uses the smaller for both axes and centres the card, leaving (1280 -
    // 1066.67) / 2 = 106.67 on the left. ExactFit uses each ratio on its own axis. NoScale only
    // centres: (1280 - 400) / 2 = 440 and (800 - 300) / 2 = 250.
    struct Case {
        ZKFullscreenMode mode;
        float a, d, tx, ty;
    } cases[] = {
        {ZKFullscreenMode::Letterbox, 800.0f / 300, 800.0f / 300, 640 - 200 * 800.0f / 300, 0},
        {ZKFullscreenMode::ExactFit, 3.2f, 800.0f / 300, 0, 0},
        {ZKFullscreenMode::NoScale, 1, 1, 440, 250},
    };
    m_stack->setFullscreen(true);
    for (const Case& c : cases) {
        m_stack->setFullscreenMode(c.mode);
        ZKStackViewLayout layout = m_stack->calculateView(ZKRectangleMake(0, 0, 400, 300));
        EXPECT_EQ(layout.viewRect, ZKRectangleMake(0, 0, 1280, 800));
        EXPECT_NEAR(layout.transform.a, c.a, 1e-4) << int(c.mode);
        EXPECT_NEAR(layout.transform.d, c.d, 1e-4) << int(c.mode);
        EXPECT_NEAR(layout.transform.tx, c.tx, 1e-2) << int(c.mode);
        EXPECT_NEAR(layout.transform.ty, c.ty, 1e-2) << int(c.mode);
    }
    m_stack->setFullscreen(false);
    EXPECT_EQ(m_stack->calculateView(ZKRectangleMake(0, 0, 400, 300)).viewRect, ZKRectangleMake(0, 0, 400, 300));
}

// A scale factor that takes the window past what an integer holds gives the largest view, and keeps the card's size.
TEST_F(StackViewTest, AHugeScaleFactorGivesTheLargestView)
{
    m_stack->setRect(ZKRectangleMake(0, 0, 400, 300));
    // The factor is 2 to the power 31, so even one card unit would pass the largest 32-bit signed
    // integer. Both sides of the view stop at 65535, and the card's 4 to 3 shape is not kept.
    m_stack->setScaleFactor(2147483648.0f);
    ZKStackViewLayout layout = m_stack->calculateView(ZKRectangleMake(0, 0, 400, 300));
    // The layout is already held in a local, so the factor goes back to 1 before the checks and
    // TearDown meets a stack of ordinary scale.
    m_stack->setScaleFactor(1);
    EXPECT_EQ(layout.viewRect, ZKRectangleMake(0, 0, UINT16_MAX, UINT16_MAX));
    EXPECT_EQ(layout.stackRect, ZKRectangleMake(0, 0, 400, 300));
}

} // namespace

namespace {

// A group whose content is taller than it, scrolled through its own layer.
TEST_F(StackTilesTest, AScrollingGroupShowsWhatDrawingShowsAsItScrolls)
{
    // The cast is unchecked and holds only because the control was created with the Group type.
    auto* group =
        static_cast<ZKGroup*>(addControl(ZKObjectType::Group, ZKRectangleMake(20, 20, 120, 80), kZKColorWhite));
    group->setFlag(ZKObjectFlag::Opaque, false);
    for (int i = 0; i < 6; i++) {
        ZKControl* child = ZKControlCreate(ZKObjectType::Group).release();
        child->storeId(m_stack->allocateId());
        child->setOwner(group);
        // The tops run from 25 to 175, so the content ends at 195 while the group ends at 100:
        // there are 95 units below the edge to scroll into view.
        child->setRect(ZKRectangleMake(30, int16_t(25 + 30 * i), 90, 20));
        child->storeColor(ZKColorSlot::Background,
                          ZKInterfaceMakeNamedColor(ZKColorFromBytes(40 * i, 200 - 30 * i, 120)));
        child->setFlag(ZKObjectFlag::Opaque, true);
        group->insertChild(child, nullptr);
    }
    group->computeBounds();
    // The rectangle is set again after computeBounds, so that the group is 120 by 80 for the
    // scrolling whatever the bounds pass made of it.
    group->setRectWithRedraw(ZKRectangleMake(20, 20, 120, 80));
    group->layerState().requestedMode = ZKLayerMode::Scrolling;
    group->markLayerStale();
    group->invalidateAll();
    ASSERT_TRUE(samePicture(composited(), drawn()));
    // The mode is read after a render. Without this check the test could pass with the group drawn
    // some other way, never touching the scrolling layer.
    EXPECT_EQ(group->layerState().effectiveMode, ZKLayerMode::Scrolling);
    ZKControl* first = *group->children().begin();
    int16_t top = first->rect().y;
    // The running total stays between 3 and 54, inside the 95 units available, so no step should
    // be cut short. The steps add up to 38, and a positive one moves the content up, hence top -
    // 38 at the end.
    for (int32_t delta : {3, 3, 3, 7, 13, -5, 30, -40, 11, 11, 11, -9}) {
        group->vScroll(delta);
        ASSERT_TRUE(samePicture(composited(), drawn())) << "after scrolling by " << delta;
    }
    EXPECT_EQ(first->rect().y, top - 38) << "the content scrolled";
}

// Scrolling, and moving what lies inside, while the controls around the group change.
TEST_F(StackTilesTest, AfterRandomScrollsAndMovesInsideAScrollingGroupTheTilesShowWhatTheCardDraws)
{
    auto* group =
        static_cast<ZKGroup*>(addControl(ZKObjectType::Group, ZKRectangleMake(40, 30, 130, 100), kZKColorWhite));
    group->setFlag(ZKObjectFlag::Opaque, false);
    std::vector<ZKControl*> children;
    for (int i = 0; i < 8; i++) {
        ZKControl* child = ZKControlCreate(ZKObjectType::Group).release();
        child->storeId(m_stack->allocateId());
        child->setOwner(group);
        // The children reach past the group on purpose-sized steps: the first starts 20 to the
        // left of it and 20 above, and the last ends at 280, well below the group's bottom edge at
        // 130.
        child->setRect(ZKRectangleMake(int16_t(20 + 25 * (i % 3)), int16_t(10 + 35 * i), 70, 25));
        child->storeColor(ZKColorSlot::Background,
                          ZKInterfaceMakeNamedColor(ZKColorFromBytes(30 * i, 220 - 25 * i, 90)));
        child->setFlag(ZKObjectFlag::Opaque, true);
        group->insertChild(child, nullptr);
        children.push_back(child);
    }
    group->computeBounds();
    group->setRectWithRedraw(ZKRectangleMake(40, 30, 130, 100));
    group->layerState().requestedMode = ZKLayerMode::Scrolling;
    group->markLayerStale();
    group->invalidateAll();
    // It spans x from 150 to 210 and so overlaps the last 20 columns of the group, which ends at
    // 170.
    ZKControl* over = addControl(ZKObjectType::Group, ZKRectangleMake(150, 60, 60, 40), ZKColorFromBytes(200, 60, 60));
    ASSERT_TRUE(samePicture(composited(), drawn()));
    ASSERT_EQ(group->layerState().effectiveMode, ZKLayerMode::Scrolling);

    std::mt19937 random(17);
    auto in = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
    int scrolls = 0;
    for (int step = 0; step < 60; step++) {
        switch (in(0, 3)) {
        case 0: {
            int16_t top = children.front()->rect().y;
            group->vScroll(in(-40, 40));
            // Only scrolls that really moved the content count; a draw of 0, or a scroll that
            // cannot go further, leaves the first child where it was. The top is read just before,
            // so moves of that child in other steps do not count.
            scrolls += children.front()->rect().y != top ? 1 : 0;
            break;
        }
        case 1: {
            ZKControl* child = children[size_t(in(0, int32_t(children.size()) - 1))];
            child->setRectWithRedraw(ZKRectangleOffset(child->rect(), in(-20, 20), in(-20, 20)));
            break;
        }
        case 2: {
            ZKControl* child = children[size_t(in(0, int32_t(children.size()) - 1))];
            child->storeColor(ZKColorSlot::Background,
                              ZKInterfaceMakeNamedColor(ZKColorFromBytes(in(0, 255), in(0, 255), in(0, 255))));
            child->invalidateAll();
            break;
        }
        default:
            over->setRectWithRedraw(ZKRectangleOffset(over->rect(), in(-30, 30), in(-20, 20)));
            break;
        }
        ASSERT_TRUE(samePicture(composited(), drawn())) << "step " << step;
    }
    // About a quarter of the 60 steps ask for a scroll, some 15, so needing more than 5 leaves
    // room for those without effect and still fails if scrolling does nothing.
    EXPECT_GT(scrolls, 5) << "the content scrolled";
}

// A control with a layer of its own draws its tiles from the top-left of its dirty rectangle, which lies above its own
// rectangle once a group's children have scrolled up out of it: a change inside lands on the tiles that show it.
TEST_F(StackTilesTest, AChangeInAGroupWhoseChildrenReachOutShowsWhereItIs)
{
    auto* group =
        static_cast<ZKGroup*>(addControl(ZKObjectType::Group, ZKRectangleMake(100, 60, 80, 80), kZKColorWhite));
    group->setFlag(ZKObjectFlag::Opaque, false);
    std::vector<ZKControl*> children;
    // The first child is as wide as the group and twice as tall. The second starts at y = 140,
    // exactly at the group's bottom edge, so it is out of sight until the group scrolls.
    for (const ZKRectangle& rect : {ZKRectangleMake(100, 60, 80, 160), ZKRectangleMake(110, 140, 30, 30)}) {
        ZKControl* child = ZKControlCreate(ZKObjectType::Button).release();
        child->storeId(m_stack->allocateId());
        child->setRect(rect);
        child->storeColor(ZKColorSlot::Background, ZKInterfaceMakeNamedColor(ZKColorFromBytes(200, 100, 0)));
        child->setFlag(ZKObjectFlag::Opaque, true);
        group->addControl(child);
        children.push_back(child);
    }
    group->setRectWithRedraw(ZKRectangleMake(100, 60, 80, 80));
    group->layerState().requestedMode = ZKLayerMode::Dynamic;
    group->markLayerStale();
    // Scrolling by 40 takes the tall child's top from 60 to 20, above the group's own top, and
    // brings the small one to y = 100, into view.
    group->vScroll(40);
    ASSERT_TRUE(samePicture(composited(), drawn()));
    ASSERT_TRUE(group->layerState().sprite);
    // This is the condition the test is about: if the dirty rectangle began at the group's own
    // top, a wrong origin for the tiles would go unnoticed.
    ASSERT_LT(group->getDirtyRect().y, group->rect().y);
    // Only the small child is invalidated, so the tiles that show it have to be found from its own
    // position.
    children.back()->storeColor(ZKColorSlot::Background, ZKInterfaceMakeNamedColor(ZKColorFromBytes(20, 20, 220)));
    children.back()->invalidateAll();
    EXPECT_TRUE(samePicture(composited(), drawn()));
}

// A scrolling group whose content reached out to the left while a new child was on its way in shows nothing of that
// once it takes a border, scrolls and grows.
TEST_F(StackTilesTest, AGroupThatGrowsShowsNothingOfContentThatHasGone)
{
    auto* group =
        static_cast<ZKGroup*>(addControl(ZKObjectType::Group, ZKRectangleMake(140, 60, 80, 80), kZKColorWhite));
    group->setFlag(ZKObjectFlag::Opaque, false);
    auto addChild = [&](const ZKRectangle& rect, ZKColor color) {
        ZKControl* child = ZKControlCreate(ZKObjectType::Group).release();
        child->storeId(m_stack->allocateId());
        child->setRect(rect);
        child->storeColor(ZKColorSlot::Background, ZKInterfaceMakeNamedColor(color));
        child->setFlag(ZKObjectFlag::Opaque, true);
        group->addControl(child);
        return child;
    };
    addChild(ZKRectangleMake(140, 60, 80, 160), ZKColorFromBytes(200, 100, 0));
    group->computeBounds();
    group->setRectWithRedraw(ZKRectangleMake(140, 60, 80, 80));
    group->layerState().requestedMode = ZKLayerMode::Scrolling;
    group->markLayerStale();
    group->invalidateAll();
    ASSERT_TRUE(samePicture(composited(), drawn()));
    ASSERT_EQ(group->layerState().effectiveMode, ZKLayerMode::Scrolling);
    group->vScroll(40);
    ASSERT_TRUE(samePicture(composited(), drawn()));

    // The newcomer ends at x = 60 while the group begins at 140, so for one frame the content
    // reaches 130 units out to the left. That frame has to be rendered, or the cache would never
    // have held the wider content.
    ZKControl* newcomer = addChild(ZKRectangleMake(10, 20, 50, 50), ZKColorFromBytes(20, 20, 220));
    ASSERT_TRUE(samePicture(composited(), drawn()));
    // Now it lies within the group's width, from 150 to 200, and what the wider frame left behind
    // must not show up later.
    newcomer->setRectWithRedraw(ZKRectangleMake(150, 110, 50, 50));
    group->computeBounds();
    ASSERT_TRUE(samePicture(composited(), drawn()));

    // The request for scrolling still stands, but with a border the group is given the dynamic
    // mode instead, as asserted after the next render.
    group->setFlag(ZKObjectFlag::ShowBorder, true);
    group->markLayerStale();
    group->invalidateAll();
    ASSERT_TRUE(samePicture(composited(), drawn()));
    ASSERT_EQ(group->layerState().effectiveMode, ZKLayerMode::Dynamic);
    group->vScroll(30);
    ASSERT_TRUE(samePicture(composited(), drawn())) << "scrolled";
    // The left edge moves out from 140 to 130, the right from 220 to 230 and the bottom from 140
    // to 160, so strips on three sides are shown that the group did not cover before.
    group->setRectWithRedraw(ZKRectangleMake(130, 70, 100, 90));
    EXPECT_TRUE(samePicture(composited(), drawn())) << "grown";
}

} // namespace

namespace {

TEST_F(StackTilesTest, ACardsBorderLiesOverItsControls)
{
    // The group covers the card's top-left corner, up to x = 70 and y = 50, so the border's top
    // and left edges have to be drawn over it.
    addControl(ZKObjectType::Group, ZKRectangleMake(-10, -10, 80, 60), ZKColorFromBytes(0, 0, 255));
    m_card->setFlag(ZKObjectFlag::ShowBorder, true);
    EXPECT_TRUE(samePicture(composited(), drawn()));
    m_card->setFlag(ZKObjectFlag::ThreeD, true);
    // The card has already been rendered by now, so the whole window is marked dirty for the new
    // border style to reach the tiles.
    m_stack->dirtyWholeWindow();
    EXPECT_TRUE(samePicture(composited(), drawn()));
}

} // namespace

namespace {

// A control that paints all of its rectangle still shows what lies below it when its ink blends with it.
TEST_F(StackTilesTest, AnOpaqueControlThatBlendsDoesNotHideWhatLiesBelow)
{
    // This one lies under the whole of the blending control, both before and after its move, so
    // every pixel of that control depends on what is below.
    addControl(ZKObjectType::Group, ZKRectangleMake(0, 0, 200, 150), ZKColorFromBytes(250, 200, 100));
    ZKControl* over =
        addControl(ZKObjectType::Group, ZKRectangleMake(10, 10, 150, 100), ZKColorFromBytes(40, 130, 220));
    ZKExecutionContext context;
    over->setInk(context, ZKInk::BlendMultiply);
    ASSERT_TRUE(samePicture(composited(), drawn()));
    // Moving by 10 and 5 uncovers a strip at the left and one at the top, where the lower group
    // must show unblended again.
    over->setRectWithRedraw(ZKRectangleMake(20, 15, 150, 100));
    EXPECT_TRUE(samePicture(composited(), drawn()));
}

} // namespace

namespace {

// A window made smaller and then larger again shows, where it has grown, what the card draws there.
TEST_F(StackTilesTest, AWindowThatGrowsAgainShowsWhatTheCardDraws)
{
    // It starts at x = 150 and y = 100, wholly outside the 120 by 90 window used below, so it must
    // be drawn anew when the window grows.
    addControl(ZKObjectType::Group, ZKRectangleMake(150, 100, 80, 70), ZKColorFromBytes(20, 160, 90));
    addControl(ZKObjectType::Button, ZKRectangleMake(10, 10, 60, 24), ZKColorFromBytes(220, 220, 220));
    ASSERT_TRUE(samePicture(composited(), drawn()));
    m_stack->setRect(ZKRectangleMake(0, 0, 120, 90));
    // Rendering between the two resizes makes the cache take on the smaller viewport, which the
    // next line confirms; otherwise the window could be back at full size before the cache saw any
    // change.
    m_stack->renderTiles();
    ASSERT_EQ(ZKTileCacheGetViewport(m_stack->tileCache()).width, 120);
    m_stack->setRect(ZKRectangleMake(0, 0, kWidth, kHeight));
    ASSERT_EQ(m_stack->getWindowRect().width, kWidth);
    EXPECT_TRUE(samePicture(composited(), drawn()));
}

} // namespace
