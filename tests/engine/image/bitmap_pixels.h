// Bitmaps made from and read back as rows of pixels, for the image tests.
#pragma once

#include "image/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

inline ZKImageBitmapPtr bitmapOf(uint32_t width, const std::vector<uint32_t>& pixels)
{
    ZKImageBitmapPtr bitmap;
    EXPECT_TRUE(ZKImageBitmapCreate(width, uint32_t(pixels.size() / width), bitmap));
    for (size_t i = 0; i < pixels.size(); i++)
        bitmap->row(uint32_t(i / width))[i % width] = pixels[i];
    ZKImageBitmapCheckTransparency(*bitmap);
    return bitmap;
}

inline std::vector<uint32_t> pixelsOf(const ZKImageBitmap& bitmap)
{
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < bitmap.height; y++)
        pixels.insert(pixels.end(), bitmap.row(y), bitmap.row(y) + bitmap.width);
    return pixels;
}
