// The cost of a frame on a card of 1,000 controls: drawing the whole window afresh, against a frame through the tile
// cache after one control has moved, which should cost under a tenth as much.
#include "app/stack_services.h"
#include "controls/control_factory.h"
#include "graphics/context/context.h"
#include "graphics/geometry/region.h"
#include "lang/script_state.h"
#include "object/dispatch.h"
#include "object/named_color.h"
#include "platform/core/surface.h"
#include "render/device_geometry.h"
#include "render/font.h"
#include "render/tile_cache.h"
#include "runloop/display_connection.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack_file/stack_protection.h"
#include "support/names.h"
#include "system/system_globals.h"
#include "system/system_services.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Sets up a real stack window filled with controls and times three ways of bringing its pixels up
// to date. One draws the view straight into the pixel buffer, one empties the tile cache and
// renders and composites the whole window, and one moves a single control and composites just the
// areas it left and entered. The window object owns the pixels and a scratch region that the tile
// paths share. Tiles must be rendered before they are composited, and the moving case needs a
// filled cache before its timing starts.
constexpr int32_t kWidth = 1200;
constexpr int32_t kHeight = 800;
constexpr int32_t kControls = 1000;

void initializeOnce()
{
    // The static makes the services start once per process, however many windows the benchmarks
    // construct.
    [[maybe_unused]] static const bool initialized = ZKStackServicesStart();
}

// An open stack whose card holds coloured groups and labelled buttons all over it, and the window's pixels.
class Window {
public:
    explicit Window(bool accelerated)
    {
        initializeOnce();
        m_stack = ZKStackCreate();
        m_stack->setOwner(gZKDispatch->ownerForMainStack());
        gZKDispatch->appendStack(m_stack);
        m_card = new ZKCard;
        m_card->storeId(m_stack->allocateId());
        m_stack->appendCard(m_card);
        m_stack->setRect(ZKRectangleMake(0, 0, kWidth, kHeight));
        // A fixed seed gives the windows of one build the same layout, so that the three
        // benchmarks work on the same scene.
        std::mt19937 random(1);
        auto in = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
        for (int32_t i = 0; i < kControls; i++) {
            // Indices 0, 4, 8 and so on become buttons: 250 buttons and 750 groups.
            ZKObjectType type = i % 4 == 0 ? ZKObjectType::Button : ZKObjectType::Group;
            ZKControl* control = ZKControlCreate(type).release();
            control->storeId(m_stack->allocateId());
            control->storeNameFromString(("Item " + std::to_string(i)).c_str());
            control->setOwner(m_card);
            // The largest left edge is 1140 and the largest width 60, so a control ends at 1200 at
            // most; likewise 770 + 30 = 800 downwards. Each one starts wholly inside the card.
            control->setRect(ZKRectangleMake(in(0, kWidth - 60), in(0, kHeight - 30), in(20, 60), in(12, 30)));
            control->storeColor(ZKColorSlot::Background,
                                ZKInterfaceMakeNamedColor(ZKColorFromBytes(in(0, 255), in(0, 255), in(0, 255))));
            control->setFlag(ZKObjectFlag::Opaque, true);
            m_stack->addControl(control);
            m_card->addControl(control);
            m_controls.push_back(control);
        }
        m_stack->openInMode(m_stack->rect(), ZKWindowMode::TopLevel);
        // Left off for the full redraw, which never touches the tile cache; both tile benchmarks
        // pass true.
        if (accelerated)
            m_stack->setAcceleratedRendering(true);
        m_pixels.assign(size_t(kWidth) * kHeight, 0);
        ZKGRegionCreate(m_region.out());
    }

    // Destroys the stack with TakeOut, as the constructor appended it to the dispatcher.
    ~Window() { gZKDispatch->destroyStack(m_stack, ZKStackListing::TakeOut); }

    void drawWhole()
    {
        // The context draws straight into m_pixels, 4800 bytes to a row, and is released when the
        // call returns.
        ZKGOwnedContext context;
        ZKGContextCreateWithPixels(kWidth, kHeight, kWidth * 4, m_pixels.data(), ZKGContextAlpha::Opaque,
                                   context.out());
        m_stack->renderView(context.get(), ZKRectangleMake(0, 0, kWidth, kHeight));
    }

    // One frame: the control moves, the cache renders what is stale, and the moved areas are composited.
    void moveOneAndShow(int32_t frame)
    {
        // 37 shares no factor with 1000, so a thousand frames in a row each pick a different
        // control: 0, 37, 74, and at frame 28, 1036 % 1000 = 36.
        ZKControl* control = m_controls[size_t(frame * 37) % m_controls.size()];
        // Taken before the move, because the area the control leaves must be composited too, or
        // its old image would stay in the pixels.
        ZKRectangle before = control->getDirtyRect();
        int32_t step = frame % 2 ? 3 : -3;
        control->setRectWithRedraw(ZKRectangleOffset(control->rect(), step, step));
        // Brings the stale tiles up to date; compositing before this would show the control where
        // it was.
        m_stack->renderTiles();
        ZKRectangle after = control->getDirtyRect();
        // The region is kept from frame to frame, so the previous frame's areas are cleared first.
        ZKGRegionSetEmpty(m_region.get());
        ZKGRegionAddRect(m_region.get(), ZKRectangleToGIntegerRectangle(before));
        ZKGRegionAddRect(m_region.get(), ZKRectangleToGIntegerRectangle(after));
        // A control near an edge can move partly outside, for instance from x = 0 to -3; the
        // surface covers just the window.
        ZKGRegionIntersectRect(m_region.get(), {0, 0, kWidth, kHeight});
        ZKPlatformSurface surface({ZKGRasterFormat::Opaque, kWidth, kHeight, kWidth * 4, m_pixels.data()}, 1,
                                  m_region.get());
        ZKTileCacheComposite(m_stack->tileCache(), surface, m_region.get());
    }

    // Renders what is stale and composites the whole window. It serves as the timed work after a
    // flush and as the warm-up before single moves.
    void showAllTiles()
    {
        m_stack->renderTiles();
        ZKGRegionSetRect(m_region.get(), {0, 0, kWidth, kHeight});
        ZKPlatformSurface surface({ZKGRasterFormat::Opaque, kWidth, kHeight, kWidth * 4, m_pixels.data()}, 1,
                                  m_region.get());
        ZKTileCacheComposite(m_stack->tileCache(), surface, m_region.get());
    }

    ZKStack* stack() const { return m_stack; }

private:
    ZKStack* m_stack = nullptr;
    ZKCard* m_card = nullptr;
    // Plain pointers for picking the control to move; the destructor destroys the stack and does
    // not delete these itself.
    std::vector<ZKControl*> m_controls;
    std::vector<uint32_t> m_pixels;
    ZKGOwnedRegion m_region;
};

void BM_FullRedraw(benchmark::State& state)
{
    Window window(false);
    for (auto _ : state)
        window.drawWhole();
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

void BM_FullFrameThroughTheTileCache(benchmark::State& state)
{
    Window window(true);
    for (auto _ : state) {
        // Without the flush, later passes would find their tiles ready and time little more than
        // compositing.
        window.stack()->flushTileCache();
        window.showAllTiles();
    }
}
BENCHMARK(BM_FullFrameThroughTheTileCache)->Unit(benchmark::kMillisecond);

void BM_FrameMovingOneControl(benchmark::State& state)
{
    Window window(true);
    // Fills the cache outside the timing, so that the first timed frame does not pay for the whole
    // window.
    window.showAllTiles();
    // Runs on across passes, so that each pass moves the next control in the sequence.
    int32_t frame = 0;
    for (auto _ : state)
        window.moveOneAndShow(frame++);
}
BENCHMARK(BM_FrameMovingOneControl)->Unit(benchmark::kMillisecond);

} // namespace
