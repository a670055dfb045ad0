// The settings of the paint tools and of images in general.
#pragma once

#include "support/color_setting.h"
#include "support/global.h"

#include <cstdint>
#include <vector>

class ZKImage;
class ZKPattern;

enum class ZKPaintCompression : uint32_t { GIF = 4, JPEG = 5, RLE = 6, PNG = 7 };

struct ZKPaintGlobals {
    // The image being painted, and the image that holds a selection made with the select tool.
    ZKImage* editingImage = nullptr;
    ZKImage* activeImage = nullptr;

    // Image ids, as stored.
    uint32_t brush = 108;
    uint32_t spray = 134;
    uint32_t eraser = 102;
    uint32_t penPatternId = 136;
    uint32_t brushPatternId = 136;

    // Acquired from the pattern cache.
    ZKPattern* penPattern = nullptr;
    ZKPattern* brushPattern = nullptr;

    ZKColorSetting penColor;
    ZKColorSetting brushColor;

    uint16_t lineSize = 0;
    uint16_t roundRadius = 15;
    uint16_t startAngle = 0;
    uint16_t arcAngle = 360;
    uint16_t polySides = 4;
    uint16_t slices = 16;
    uint16_t multiSpace = 1;
    uint16_t magnification = 8;
    std::vector<uint8_t> dashes;
    bool centered = false;
    bool filled = false;
    bool multiple = false;
    bool roundEnds = false;

    uint16_t jpegQuality = 100;
    ZKPaintCompression compression = ZKPaintCompression::RLE;
    bool bufferHiddenImages = false;
    // Bytes that decoded images may hold before the oldest are dropped.
    uint32_t imageCacheLimit = 268435456;
};
ZK_GLOBAL ZKPaintGlobals gZKPaint;
