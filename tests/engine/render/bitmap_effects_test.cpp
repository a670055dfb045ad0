// Bitmap effects: shadows, glows and the areas they need.
#include "graphics/context/layer_effects.h"
#include "object/object_stream.h"
#include "render/bitmap_effects.h"
#include "system/io_handle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sets only the size, distance and angle. Colour, blend mode, spread, filter and knockout keep the
// defaults of ZKBitmapEffect, and some tests below rely on those.
ZKBitmapEffects withDropShadow(uint8_t size, uint16_t distance, uint16_t angle)
{
    ZKBitmapEffects effects;
    ZKBitmapEffect shadow;
    shadow.size = size;
    shadow.distance = distance;
    shadow.angle = angle;
    effects[ZKBitmapEffectType::DropShadow] = shadow;
    return effects;
}

// Distance 5 at 60 degrees moves the shadow by (2.5, 4.33), rounded to (3, 4). The blur of 5 then
// widens it on each side, so the left edge is 3 - 5 = -2, the top 4 - 5 = -1, and each side 100 +
// 2 * 5 = 110 long.
TEST(BitmapEffects, ADropShadowReachesAsFarAsItIsMovedAndBlurred)
{
    ZKBitmapEffects effects = withDropShadow(5, 5, 60);
    ZKRectangle reach = ZKBitmapEffectsGetReach(&effects, ZKRectangleMake(0, 0, 100, 100));
    EXPECT_EQ(reach, ZKRectangleMake(-2, -1, 110, 110));
    EXPECT_FALSE(ZKBitmapEffectsHasNoOuterEffects(&effects));
    // Null stands for an object without effects: it has no outer effects, and its reach is the
    // rectangle passed in, unchanged.
    EXPECT_TRUE(ZKBitmapEffectsHasNoOuterEffects(nullptr));
    EXPECT_EQ(ZKBitmapEffectsGetReach(nullptr, ZKRectangleMake(1, 2, 3, 4)), ZKRectangleMake(1, 2, 3, 4));
}

TEST(BitmapEffects, TheNeededAreaTakesInWhatCastsIntoTheClip)
{
    // With angle 0 and no blur the shadow is the shape moved right by 10. What shows in the clip
    // at x 100 to 105 is therefore cast by the strip at 90 to 95.
    ZKBitmapEffects effects = withDropShadow(0, 10, 0);
    ZKRectangle shape = ZKRectangleMake(0, 0, 100, 100);
    // The clip lies right of the shape; only the shadow of its right-hand edge falls in it.
    ZKRectangle needed = ZKBitmapEffectsGetNeededArea(&effects, shape, ZKRectangleMake(100, 0, 5, 100));
    EXPECT_EQ(needed, ZKRectangleMake(90, 0, 5, 100));
}

TEST(BitmapEffects, ScalingLimitsSizesAndDistances)
{
    // Three times 100 is 300, past the 255 that a size can hold, and three times 20000 is 60000.
    // Distances stop at 32767 rather than 65535, because the stored form shares their 16 bits with
    // the knockout flag.
    ZKBitmapEffects effects = withDropShadow(100, 20000, 0);
    ZKBitmapEffectsScale(&effects, 3);
    EXPECT_EQ(effects[ZKBitmapEffectType::DropShadow]->size, 255);
    EXPECT_EQ(effects[ZKBitmapEffectType::DropShadow]->distance, 32767);
}

TEST(BitmapEffects, LayerEffectsTakeTheBlendModeSpreadAndOffset)
{
    ZKBitmapEffects effects = withDropShadow(4, 5, 60);
    effects[ZKBitmapEffectType::DropShadow]->spread = 255;
    effects[ZKBitmapEffectType::DropShadow]->blendMode = ZKBitmapEffectBlendMode(8);
    ZKBitmapEffect glow;
    glow.blendMode = ZKBitmapEffectBlendMode::ColorDodge;
    glow.source = ZKBitmapEffectSource::Center;
    effects[ZKBitmapEffectType::InnerGlow] = glow;

    ZKGLayerEffects layer = ZKBitmapEffectsToLayerEffects(effects);
    // This has to be an ASSERT, since the lines below dereference both optionals.
    ASSERT_TRUE(layer.dropShadow && layer.innerGlow);
    EXPECT_FALSE(layer.outerGlow || layer.innerShadow || layer.colorOverlay);
    EXPECT_EQ(layer.dropShadow->blendMode, ZKGBlendMode::HardLight);
    // A spread of 0 to 255 becomes a fraction, so 255 gives exactly 1.
    EXPECT_EQ(layer.dropShadow->spread, 1.0f);
    EXPECT_EQ(layer.dropShadow->offsetX, 3);
    EXPECT_EQ(layer.dropShadow->offsetY, 4);
    // Nothing above sets knockout, so this also pins its default to true.
    EXPECT_TRUE(layer.dropShadow->knockout);
    EXPECT_EQ(layer.innerGlow->blendMode, ZKGBlendMode::ColorDodge);
    // A glow from the centre is expressed as one that does not start at the edge.
    EXPECT_FALSE(layer.innerGlow->fromEdge);
}

} // namespace

namespace {

// Returns the stored form of the effects. The failures are reported with EXPECT because ASSERT
// can't be used in a function that returns a value.
std::string written(const ZKBitmapEffects& effects)
{
    ZKIOHandlePtr memory = ZKServicesCreateMemoryHandle();
    ZKObjectWriter writer(*memory);
    EXPECT_EQ(ZKBitmapEffectsWrite(effects, writer), ZKIOStatus::Normal);
    // The writer has to be flushed before the buffer is taken from the handle, so that the bytes
    // include everything written.
    EXPECT_EQ(writer.flush(), ZKIOStatus::Normal);
    std::string bytes;
    EXPECT_EQ(ZKServicesTakeHandleBuffer(memory, bytes), ZKIOStatus::Normal);
    return bytes;
}

// Reads a block that fills the whole handle. The caller's pointer is passed straight through, so a
// test can see whether a failed read has touched it.
ZKIOStatus readBack(const std::string& bytes, ZKBitmapEffectsPtr& effects)
{
    ZKIOHandlePtr memory = ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
    ZKObjectReader reader(*memory, uint32_t(bytes.size()));
    return ZKBitmapEffectsRead(effects, reader);
}

TEST(BitmapEffects, TheStoredBlockSkipsWhatItDoesNotKnowAndRefusesWhatIsMissing)
{
    ZKBitmapEffects effects = withDropShadow(7, 300, 45);
    ZKBitmapEffect overlay;
    overlay.color = 0x80FF0000;
    overlay.blendMode = ZKBitmapEffectBlendMode::Multiply;
    effects[ZKBitmapEffectType::ColorOverlay] = overlay;
    std::string bytes = written(effects);
    // Four bytes hold the length and the mask, ten the shadow (colour 4, packed fields 4, distance
    // 2) and five the overlay (colour 4, blend mode 1).
    ASSERT_EQ(bytes.size(), 4u + 10 + 5);
    EXPECT_EQ(ZKBitmapEffectsGetStreamSize(effects), bytes.size());

    // A later version's block is longer; the extra bytes are passed over and what follows is still read.
    std::string longer = bytes;
    // The length is big-endian and counts its own two bytes. It stays below 256 here, so changing
    // the low byte is enough: 19 + 3 = 22. The three extra bytes go in at offset 19, and the "!"
    // lands at 22, just past the block.
    longer[1] = char(bytes.size() + 3);
    longer.insert(bytes.size(), "xyz");
    longer += "!";
    ZKIOHandlePtr memory = ZKServicesOpenMemoryHandle(longer.data(), longer.size());
    ZKObjectReader reader(*memory, uint32_t(longer.size()));
    ZKBitmapEffectsPtr read;
    ASSERT_EQ(ZKBitmapEffectsRead(read, reader), ZKIOStatus::Normal);
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)[ZKBitmapEffectType::DropShadow], effects[ZKBitmapEffectType::DropShadow]);
    EXPECT_EQ((*read)[ZKBitmapEffectType::ColorOverlay]->blendMode, ZKBitmapEffectBlendMode::Multiply);
    uint8_t next = 0;
    // Reading "!" here shows that the reader stopped at the end given by the length, not after the
    // last effect it knew.
    EXPECT_EQ(reader.readUInt8(next), ZKIOStatus::Normal);
    EXPECT_EQ(next, '!');

    // A length too short for the effects that the mask names leaves the old record.
    std::string shorter = bytes;
    // A length of 17 leaves 13 bytes after the header, but the mask still asks for 10 + 5 = 15.
    shorter[1] = char(bytes.size() - 2);
    ZKBitmapEffectsPtr kept = std::make_unique<ZKBitmapEffects>();
    ZKBitmapEffects* before = kept.get();
    EXPECT_NE(readBack(shorter, kept), ZKIOStatus::Normal);
    EXPECT_EQ(kept.get(), before);
}

TEST(BitmapEffects, TheStoredBlockPacksEachEffectInItsPlace)
{
    // The colour BF000000 and the filter 3 in the expected bytes are not set here; they are
    // defaults, so changing those breaks this test.
    ZKBitmapEffects effects = withDropShadow(5, 7, 300);
    effects[ZKBitmapEffectType::DropShadow]->knockout = false;
    ZKBitmapEffect overlay;
    overlay.color = 0x80112233;
    overlay.blendMode = ZKBitmapEffectBlendMode::ColorDodge;
    effects[ZKBitmapEffectType::ColorOverlay] = overlay;

    // Length 19, mask 17; the shadow: colour, then blend, filter 3, size 5, spread 0 and angle 300, then distance
    // 7 without knockout; the overlay: colour, then blend 6 in the high half of a byte.
    const std::string expected("\x00\x13\x00\x11"
                               "\xBF\x00\x00\x00\x06\x0A\x01\x2C\x00\x0E"
                               "\x80\x11\x22\x33\x60",
                               19);
    // The shadow's four packed bytes are 0x060A012C: filter 3 shifted up by 25, size 5 by 17, and
    // angle 300 (0x12C) in the low nine bits. Distance 7 is shifted up by one to 0x0E, which
    // leaves the lowest bit for knockout. The string needs its explicit length, as its first byte
    // is zero and would otherwise end it.
    EXPECT_EQ(written(effects), expected);
    EXPECT_EQ(ZKBitmapEffectsGetStreamSize(effects), 19u);

    ZKBitmapEffectsPtr read;
    // Reads the literal rather than the output of the writer, so a mistake made alike in reading
    // and writing would still show.
    ASSERT_EQ(readBack(expected, read), ZKIOStatus::Normal);
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)[ZKBitmapEffectType::DropShadow], effects[ZKBitmapEffectType::DropShadow]);
    ASSERT_TRUE((*read)[ZKBitmapEffectType::ColorOverlay]);
    EXPECT_EQ((*read)[ZKBitmapEffectType::ColorOverlay]->color, overlay.color);
    EXPECT_EQ((*read)[ZKBitmapEffectType::ColorOverlay]->blendMode, overlay.blendMode);
    EXPECT_FALSE((*read)[ZKBitmapEffectType::InnerGlow]);
}

} // namespace
