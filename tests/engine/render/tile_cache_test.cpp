// The tile cache against direct drawing: scenes of coloured boxes, some of them sprites, are changed at random and
// after every change the composited tiles must show what drawing every box afresh shows.
#include "graphics/context/context.h"
#include "graphics/geometry/region.h"
#include "platform/core/surface.h"
#include "render/tile_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int32_t kWidth = 200;
constexpr int32_t kHeight = 150;
// A light and a dark stripe make a period of 14 rows, which divides no tile size used here, so the
// pattern meets the tile edges at changing places.
constexpr int32_t kStripe = 7;

// How often a layer has been asked to draw.
int gRenders = 0;

// One layer of a scene. Its place in the scene's list is its depth, the first box being the
// lowest.
struct Box {
    ZKGIntegerRectangle rect{};
    uint32_t color = 0; // Straight ARGB.
    bool sprite = false;
    uint8_t opacity = 255;
    // A sprite's content is striped, and scrolls.
    int32_t scroll = 0;
    // The cache's name for the layer, or 0 until a frame has handed one out. While it is 0 there
    // is nothing to tell the cache about this box.
    uint32_t id = 0;
};

void fill(ZKGContextRef context, const ZKGIntegerRectangle& rect, uint32_t color)
{
    ZKGContextSetFillRGBAColor(context, ((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                               (color & 0xFF) / 255.0f, (color >> 24) / 255.0f);
    ZKGContextAddRectangle(context, ZKGRectangleMake(rect.x, rect.y, rect.width, rect.height));
    ZKGContextFill(context);
}

// In the box's own coordinates, over the rectangle given: every other stripe of a sprite's content is darker. The
// content of a sprite goes on past its box, so that it can scroll.
void drawContent(ZKGContextRef context, const Box& box, const ZKGIntegerRectangle& area)
{
    fill(context, area, box.color);
    if (!box.sprite)
        return;
    // The remainder of a negative number is negative in C++, hence the second addition and
    // remainder. With area.y 0 and scroll 3, -3 becomes 11, so the first dark stripe starts at row
    // -11 and the next covers rows 3 to 9: the content has moved down by 3. Counting from the
    // content's origin, not from the area, makes pieces drawn separately line up.
    int32_t phase = ((area.y - box.scroll) % (2 * kStripe) + 2 * kStripe) % (2 * kStripe);
    // The loop can start up to 13 rows above the area, and its last stripe can run past the
    // bottom, so the caller's clip has to cut them. The cast keeps the comparison signed, since y
    // may be negative.
    for (int32_t y = area.y - phase; y < area.y + int32_t(area.height); y += 2 * kStripe)
        fill(context, ZKGIntegerRectangleMake(area.x, y, area.width, kStripe), 0xFF202020);
}

// Scenery is drawn in window coordinates, so the box's origin is translated into place. The whole
// box is drawn whatever rectangle is asked for.
bool renderScenery(void* context, ZKGContextRef target, const ZKGIntegerRectangle&)
{
    const Box& box = *static_cast<const Box*>(context);
    gRenders++;
    ZKGScopedState state(target);
    ZKGContextTranslateCTM(target, box.rect.x, box.rect.y);
    drawContent(target, box, {0, 0, box.rect.width, box.rect.height});
    return true;
}

// A sprite is drawn in its own coordinates, so nothing is translated, and the rectangle asked for
// is filled even where it lies outside the box. That is how rows scrolled into view get their
// content.
bool renderSprite(void* context, ZKGContextRef target, const ZKGIntegerRectangle& rect)
{
    gRenders++;
    drawContent(target, *static_cast<const Box*>(context), rect);
    return true;
}

bool renderBlack(void*, ZKGContextRef target, const ZKGIntegerRectangle& rect)
{
    gRenders++;
    fill(target, rect, 0xFF000000);
    return true;
}

// Holds the boxes and the cache that should mirror them. The editing methods change a box and
// report the change, frame() then brings the tiles up to date, and composited() and drawn() give
// the two pictures to compare. An edit made straight through boxes() is not reported, which suits
// only boxes added at the top before the next frame.
class Scene {
public:
    explicit Scene(uint32_t tileSize, uint32_t limit = 1 << 24)
    {
        ZKTileCache* made = nullptr;
        EXPECT_TRUE(ZKTileCacheCreate(tileSize, limit, made));
        m_cache = ZKOwnedTileCache::adopt(made);
        ZKTileCacheSetViewport(m_cache.get(), {0, 0, kWidth, kHeight});
        ZKTileCacheSetCompositorType(m_cache.get(), ZKCompositorType::Software);
    }

    ZKTileCache* cache() { return m_cache.get(); }
    std::vector<Box>& boxes() { return m_boxes; }

    void frame()
    {
        // A cache that has become invalid is flushed before the frame begins, so that the frame
        // rebuilds it from nothing.
        ZKTileCache* cache = m_cache.get();
        if (!ZKTileCacheIsValid(cache))
            ZKTileCacheFlush(cache);
        ZKTileCacheBeginFrame(cache);
        // Layers go to the cache from the front to the back, the reverse of the list, so that an
        // opaque layer can spare the drawing of what it hides.
        for (auto box = m_boxes.rbegin(); box != m_boxes.rend(); ++box) {
            // A sprite is never declared opaque, even with a solid colour. The context points into
            // m_boxes and is good only until that vector changes, so it is passed anew with each
            // frame.
            ZKTileCacheLayer layer = {.id = box->id,
                                      .region = box->rect,
                                      .opaque = (box->color >> 24) == 0xFF && !box->sprite,
                                      .clip = box->rect,
                                      .opacity = box->opacity,
                                      .ink = ZKInk::BlendSrcOver,
                                      .callback = box->sprite ? renderSprite : renderScenery,
                                      .context = &*box};
            if (box->sprite)
                ZKTileCacheRenderSprite(cache, layer);
            else
                ZKTileCacheRenderScenery(cache, layer);
            // Keeping the id makes the next frame present the same layer again, and lets the edits
            // between frames name it.
            box->id = layer.id;
        }
        // The background is the lowest layer and so comes last. Unbounded, it covers whatever the
        // boxes leave open, and its id is kept so that an unchanged frame does not bring in a new
        // layer.
        ZKTileCacheLayer background = {.id = m_background,
                                       .region = kZKTileCacheUnboundedRegion,
                                       .opaque = true,
                                       .clip = kZKTileCacheUnboundedRegion,
                                       .callback = renderBlack};
        ZKTileCacheRenderScenery(cache, background);
        m_background = background.id;
        ZKTileCacheEndFrame(cache);
    }

    std::vector<uint32_t> composited()
    {
        // The buffer starts out magenta, so that a pixel the composite fails to write stands out
        // from the expected picture.
        std::vector<uint32_t> pixels(kWidth * kHeight, 0xFFFF00FF);
        ZKGRaster raster = {ZKGRasterFormat::Opaque, kWidth, kHeight, kWidth * 4, pixels.data()};
        ZKGOwnedRegion region;
        ZKGRegionCreate(region.out());
        ZKGRegionSetRect(region.get(), {0, 0, kWidth, kHeight});
        ZKPlatformSurface surface(raster, 1, region.get());
        EXPECT_TRUE(ZKTileCacheComposite(m_cache.get(), surface, region.get()));
        return pixels;
    }

    std::vector<uint32_t> drawn() const
    {
        std::vector<uint32_t> pixels(kWidth * kHeight, 0);
        ZKGOwnedContext context;
        ZKGContextCreateWithPixels(kWidth, kHeight, kWidth * 4, pixels.data(), ZKGContextAlpha::Opaque, context.out());
        fill(context.get(), {0, 0, kWidth, kHeight}, 0xFF000000);
        // Boxes are painted from the back to the front. Each goes into a layer of its own, so that
        // opacity applies once to the finished box; applied to each fill, it would let a sprite's
        // base colour show through its dark stripes.
        for (const Box& box : m_boxes) {
            ZKGContextSetOpacity(context.get(), box.opacity / 255.0f);
            ZKGContextBegin(context.get(), ZKGLayerMaking::Always);
            ZKGContextTranslateCTM(context.get(), box.rect.x, box.rect.y);
            ZKGContextClipToRect(context.get(), ZKGRectangleMake(0, 0, box.rect.width, box.rect.height));
            drawContent(context.get(), box, {0, 0, box.rect.width, box.rect.height});
            ZKGContextEnd(context.get());
            // Translation and clip are undone here, or the next box would be placed relative to
            // this one and cut to its bounds.
            ZKGContextResetCTM(context.get());
            ZKGContextSetClipToRect(context.get(), ZKGRectangleMake(0, 0, kWidth, kHeight));
        }
        return pixels;
    }

    // What a card does when a box changes: the cache hears which tiles have gone stale.
    void move(size_t index, int32_t dx, int32_t dy)
    {
        // Scenery reports both rectangles, since the tiles it leaves go stale as well as those it
        // enters. A sprite reports nothing: the next frame passes its new region.
        Box& box = m_boxes[index];
        ZKGIntegerRectangle from = box.rect;
        box.rect.x += dx;
        box.rect.y += dy;
        if (!box.sprite && box.id != 0)
            ZKTileCacheUpdateSceneryMove(cache(), box.id, from, box.rect);
    }

    void recolor(size_t index, uint32_t color)
    {
        // The stale area is given in the sprite's own coordinates for a sprite, and in window
        // coordinates for scenery.
        Box& box = m_boxes[index];
        box.color = color;
        if (box.id == 0)
            return;
        if (box.sprite)
            ZKTileCacheUpdateSprite(cache(), box.id, {0, 0, box.rect.width, box.rect.height});
        else
            ZKTileCacheUpdateScenery(cache(), box.id, box.rect);
    }

    void scroll(size_t index, int32_t dy)
    {
        // Meant for sprites, as drawContent ignores the scroll of other boxes. The box and the
        // cache must be given the same distance, or the rows kept and the rows newly drawn would
        // not join.
        Box& box = m_boxes[index];
        box.scroll += dy;
        if (box.id != 0)
            ZKTileCacheScrollSprite(cache(), box.id, 0, dy);
    }

    void relayer(size_t index, size_t to)
    {
        // The box is copied because remove() erases it. The list is then one shorter, so the
        // target is clamped: with 12 boxes, a target of 12 becomes 11, the new end.
        Box box = m_boxes[index];
        remove(index);
        insert(std::min(to, m_boxes.size()), box);
    }

    void remove(size_t index)
    {
        Box box = m_boxes[index];
        m_boxes.erase(m_boxes.begin() + ptrdiff_t(index));
        if (box.id == 0)
            return;
        if (box.sprite)
            return ZKTileCacheRemoveSprite(cache(), box.id);
        ZKTileCacheRemoveScenery(cache(), box.id, box.rect);
        // After the erase, index names the box that lay above the removed one. At 0 nothing lies
        // below the gap, and at the size nothing lies above it.
        if (index == 0 || index >= m_boxes.size())
            return;
        const Box& below = m_boxes[index - 1];
        if (below.sprite || below.id == 0 || below.id == box.id)
            return;
        for (size_t above = index; above < m_boxes.size() && m_boxes[above].id == 0; above++)
            m_boxes[above].id = below.id;
    }

    // No scenery tile under a new layer is kept, whatever lies above or below it.
    void insert(size_t index, Box box)
    {
        // A relayered box still carries the id that remove() has just given up, so it starts again
        // as a layer unknown to the cache.
        box.id = 0;
        m_boxes.insert(m_boxes.begin() + ptrdiff_t(index), box);
        if (box.sprite)
            return;
        ZKTileCacheUpdateSceneryRange(cache(), UINT32_MAX, 0, box.rect);
        // A box put between two scenery boxes takes the id of the one below. At the bottom, at the
        // top or next to a sprite it stays at 0, and the next frame gives it an id.
        if (index == 0 || index + 1 >= m_boxes.size())
            return;
        const Box& below = m_boxes[index - 1];
        if (!below.sprite && below.id != 0 && !m_boxes[index + 1].sprite)
            m_boxes[index].id = below.id;
    }

private:
    ZKOwnedTileCache m_cache;
    std::vector<Box> m_boxes;
    uint32_t m_background = 0;
};

// Equal within the rounding of premultiplied eight-bit channels.
::testing::AssertionResult samePicture(const std::vector<uint32_t>& actual, const std::vector<uint32_t>& expected)
{
    for (size_t i = 0; i < actual.size(); i++) {
        // The shifts 0, 8 and 16 compare the three colour channels and leave alpha out. A
        // difference of 2 passes, one of 3 fails.
        for (int shift = 0; shift < 24; shift += 8) {
            int a = (actual[i] >> shift) & 0xFF;
            int e = (expected[i] >> shift) & 0xFF;
            if (std::abs(a - e) > 2)
                return ::testing::AssertionFailure() << "pixel " << i % kWidth << "," << i / kWidth << " is "
                                                     << std::hex << actual[i] << " and should be " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

Box randomBox(std::mt19937& random, bool sprite)
{
    // Boxes may hang over every edge or miss the window altogether: at x -30 a box 5 wide ends at
    // -25. About one in four is half transparent, and about half of the sprites also get an
    // opacity of 160.
    auto in = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
    uint32_t alpha = in(0, 3) == 0 ? 0x80 : 0xFF;
    return {.rect = {in(-30, kWidth - 10), in(-30, kHeight - 10), uint32_t(in(5, 90)), uint32_t(in(5, 90))},
            .color = alpha << 24 | uint32_t(in(0, 0xFFFFFF)),
            .sprite = sprite,
            .opacity = uint8_t(sprite && in(0, 1) ? 160 : 255)};
}

TEST(TileCache, AfterRandomMovesRelayersAndScrollsTheTilesShowWhatDrawingShows)
{
    for (uint32_t tileSize : {16u, 32u}) {
        // The fixed seed repeats the same steps from run to run of one build, so the step number
        // in a failure message is enough to find it again.
        std::mt19937 random(tileSize);
        Scene scene(tileSize);
        // Boxes 1, 5 and 9 become sprites, so there is scenery below, between and above them.
        for (int i = 0; i < 12; i++)
            scene.boxes().push_back(randomBox(random, i % 4 == 1));
        scene.frame();
        ASSERT_TRUE(samePicture(scene.composited(), scene.drawn()));

        auto in = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
        for (int step = 0; step < 150; step++) {
            size_t index = size_t(in(0, int32_t(scene.boxes().size()) - 1));
            // Each case leaves the number of boxes at 12, so the index drawn above always has a
            // box to name. Recolouring makes a box solid; the default case brings in new
            // translucent ones.
            switch (in(0, 4)) {
            case 0:
                scene.move(index, in(-25, 25), in(-25, 25));
                break;
            case 1:
                scene.relayer(index, size_t(in(0, int32_t(scene.boxes().size()))));
                break;
            case 2:
                if (scene.boxes()[index].sprite)
                    scene.scroll(index, in(-20, 20));
                else
                    scene.recolor(index, 0xFF000000 | uint32_t(in(0, 0xFFFFFF)));
                break;
            case 3:
                scene.recolor(index, 0xFF000000 | uint32_t(in(0, 0xFFFFFF)));
                break;
            default:
                scene.remove(index);
                scene.insert(size_t(in(0, int32_t(scene.boxes().size()))), randomBox(random, in(0, 3) == 0));
                break;
            }
            scene.frame();
            ASSERT_TRUE(ZKTileCacheIsValid(scene.cache()));
            ASSERT_TRUE(samePicture(scene.composited(), scene.drawn()))
                << "tile size " << tileSize << ", step " << step;
        }
    }
}

TEST(TileCache, AnUnchangedFrameRendersNothingAndUniformTilesCostNoBytes)
{
    Scene scene(32);
    scene.boxes().push_back({.rect = {0, 0, 64, 64}, .color = 0xFFFF0000});
    scene.frame();
    EXPECT_EQ(ZKTileCacheGetBytesInUse(scene.cache()), 0u) << "every tile is of one colour";

    // This box spans 5 to 25 both ways and so lies within the first tile, the only one that now
    // holds two colours and needs pixels.
    scene.boxes().push_back({.rect = {5, 5, 20, 20}, .color = 0xFF00FF00});
    scene.frame();
    uint64_t bytes = ZKTileCacheGetBytesInUse(scene.cache());
    EXPECT_GT(bytes, 0u);

    gRenders = 0;
    scene.frame();
    EXPECT_EQ(gRenders, 0);
    EXPECT_EQ(ZKTileCacheGetBytesInUse(scene.cache()), bytes);
    EXPECT_TRUE(samePicture(scene.composited(), scene.drawn()));

    scene.recolor(1, 0xFF0000FF);
    scene.frame();
    EXPECT_EQ(gRenders, 2) << "both boxes of the stale tile; the opaque large one hides the background";
    EXPECT_TRUE(samePicture(scene.composited(), scene.drawn()));
}

TEST(TileCache, ALimitTooSmallForOneFrameMakesTheCacheInvalidAndTheNextFrameRebuilds)
{
    // The limit is 1024 bytes, room for a single tile of 16 by 16 pixels at four bytes each, while
    // the edges of the boxes run through many tiles.
    Scene scene(16, 16 * 16 * 4);
    scene.boxes().push_back({.rect = {3, 3, 100, 100}, .color = 0xFFFF0000});
    scene.boxes().push_back({.rect = {7, 9, 60, 60}, .color = 0xFF0000FF});
    scene.frame();
    EXPECT_FALSE(ZKTileCacheIsValid(scene.cache()));
    // composited() expects success, so the refused composites need a surface of their own.
    std::vector<uint32_t> pixels(kWidth * kHeight);
    ZKGOwnedRegion region;
    ZKGRegionCreate(region.out());
    ZKGRegionSetRect(region.get(), {0, 0, kWidth, kHeight});
    ZKPlatformSurface surface({ZKGRasterFormat::Opaque, kWidth, kHeight, kWidth * 4, pixels.data()}, 1, region.get());
    EXPECT_FALSE(ZKTileCacheComposite(scene.cache(), surface, region.get()));
    // Setting the viewport, as a resized window does, flushes the invalid cache, which then holds no frame: the window
    // is drawn afresh until one is made.
    ZKTileCacheSetViewport(scene.cache(), {0, 0, kWidth, kHeight});
    EXPECT_TRUE(ZKTileCacheIsValid(scene.cache()));
    EXPECT_FALSE(ZKTileCacheComposite(scene.cache(), surface, region.get()));

    // The limit is raised before the next frame, which would otherwise run out of room again.
    ZKTileCacheSetCacheLimit(scene.cache(), 1 << 24);
    scene.frame();
    EXPECT_TRUE(ZKTileCacheIsValid(scene.cache()));
    EXPECT_TRUE(samePicture(scene.composited(), scene.drawn()));
}

TEST(TileCache, SettingsFlushWhenTheyMust)
{
    Scene scene(32);
    scene.boxes().push_back({.rect = {1, 1, 40, 40}, .color = 0xFFFF0000});
    scene.boxes().push_back({.rect = {5, 5, 10, 10}, .color = 0x80FFFFFF});
    scene.frame();
    EXPECT_FALSE(ZKTileCacheIsRebuilding(scene.cache()));
    ZKTileCacheSetTileSize(scene.cache(), 48);
    EXPECT_EQ(ZKTileCacheGetTileSize(scene.cache()), 32u) << "not a power of two";
    ZKTileCacheSetTileSize(scene.cache(), 64);
    EXPECT_TRUE(ZKTileCacheIsRebuilding(scene.cache()));
    scene.frame();
    EXPECT_TRUE(samePicture(scene.composited(), scene.drawn()));

    uint64_t bytes = ZKTileCacheGetBytesInUse(scene.cache());
    // With tiles of 64, a height of 150 takes three rows and 214 takes four. The added row has no
    // pixels until a frame is made, so the byte count shows that the old tiles were neither
    // dropped nor copied.
    ZKTileCacheSetViewport(scene.cache(), {0, 0, kWidth, kHeight + 64});
    EXPECT_EQ(ZKTileCacheGetBytesInUse(scene.cache()), bytes) << "the cells that stay keep their tiles";
    EXPECT_TRUE(ZKTileCacheIsValidCompositorType(ZKCompositorType::CoreGraphics));
    EXPECT_FALSE(ZKTileCacheIsValidCompositorType(ZKCompositorType::OpenGL));
}

} // namespace

namespace {

TEST(TileCache, ARegionPastTheWindowCompositesOnlyTheWindow)
{
    Scene scene(32);
    // The box reaches past the window's lower right corner, so the last pixel inside, at 199,149,
    // must be green.
    scene.boxes().push_back({.rect = {150, 100, 80, 80}, .color = 0xFF00FF00});
    scene.frame();
    constexpr uint32_t kGuard = 0x12345678;
    // One extra row follows the window's pixels. The region below runs on to row 210, and a
    // composite that wrote row 150 would overwrite these guard values.
    std::vector<uint32_t> pixels(kWidth * kHeight + kWidth, kGuard);
    ZKGOwnedRegion region;
    ZKGRegionCreate(region.out());
    ZKGRegionSetRect(region.get(), {-40, -40, kWidth + 100, kHeight + 100});
    ZKPlatformSurface surface({ZKGRasterFormat::Opaque, kWidth, kHeight, kWidth * 4, pixels.data()}, 1, region.get());
    EXPECT_TRUE(ZKTileCacheComposite(scene.cache(), surface, region.get()));
    EXPECT_EQ(pixels[kWidth * kHeight - 1], 0xFF00FF00u);
    EXPECT_EQ(std::count(pixels.begin() + kWidth * kHeight, pixels.end(), kGuard), kWidth);
}

} // namespace

namespace {

// Columns and rows are not bytes: a window more than 256 tiles wide keeps each tile in its place.
TEST(TileCache, AWindowOfMoreThan256TilesKeepsItsFarColumns)
{
    // This makes 300 columns of 16 pixels in a single row. Scene is tied to its fixed window size,
    // so the frame is built by hand here, front layer first.
    constexpr uint16_t kWide = 16 * 300;
    ZKTileCache* made = nullptr;
    ASSERT_TRUE(ZKTileCacheCreate(16, 1 << 24, made));
    ZKOwnedTileCache cache = ZKOwnedTileCache::adopt(made);
    ZKTileCacheSetViewport(cache.get(), {0, 0, kWide, 16});
    ZKTileCacheSetCompositorType(cache.get(), ZKCompositorType::Software);
    Box box = {.rect = {4500, 0, 40, 16}, .color = 0xFF00FF00};
    ZKTileCacheBeginFrame(cache.get());
    ZKTileCacheLayer layer = {
        .region = box.rect, .opaque = true, .clip = box.rect, .callback = renderScenery, .context = &box};
    ZKTileCacheRenderScenery(cache.get(), layer);
    ZKTileCacheLayer background = {.region = kZKTileCacheUnboundedRegion,
                                   .opaque = true,
                                   .clip = kZKTileCacheUnboundedRegion,
                                   .callback = renderBlack};
    ZKTileCacheRenderScenery(cache.get(), background);
    ZKTileCacheEndFrame(cache.get());

    std::vector<uint32_t> pixels(size_t(kWide) * 16, 0);
    ZKGOwnedRegion region;
    ZKGRegionCreate(region.out());
    ZKGRegionSetRect(region.get(), {0, 0, kWide, 16});
    ZKPlatformSurface surface({ZKGRasterFormat::Opaque, kWide, 16, kWide * 4u, pixels.data()}, 1, region.get());
    ASSERT_TRUE(ZKTileCacheComposite(cache.get(), surface, region.get()));
    // Pixel 4510 lies in column 281. Kept in one byte, that column would become 25, which holds
    // pixel 414, the one checked next; it must show the background.
    EXPECT_EQ(pixels[4510], 0xFF00FF00u);
    EXPECT_EQ(pixels[4510 - 256 * 16], 0xFF000000u) << "not where a column of one byte would put it";
}

} // namespace
