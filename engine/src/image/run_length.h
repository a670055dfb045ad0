// The run-length image data of stack files: pixel words, a block of colour indices, or one bit plane for each palette
// colour, each with an optional opacity mask.
//
// A packet is a control byte c with the count c & 0x7F: from 0x80 up one element follows and stands for count
// copies of itself, below it count elements follow. Elements are bytes, or words written most significant byte first.
#pragma once

#include "image/bitmap.h"
#include "image/compressed_image.h"

#include <vector>

void ZKImageRLEEncodeBytes(const uint8_t* bytes, uint32_t length, std::vector<uint8_t>& code);
// The length is in bytes, a multiple of 4.
void ZKImageRLEEncodeWords(const uint32_t* words, uint32_t length, std::vector<uint8_t>& code);

// Fail when a packet does not fit the room left or is cut short. An empty code writes nothing.
bool ZKImageRLEDecodeBytes(const std::vector<uint8_t>& code, uint8_t* bytes, size_t capacity);
bool ZKImageRLEDecodeWords(const std::vector<uint8_t>& code, uint32_t* words, size_t capacity);
// The code holds rows padded to 4 bytes; the output takes `rowBytes` of each.
bool ZKImageRLEDecodeRows(const std::vector<uint8_t>& code, uint32_t rowBytes, uint32_t rowCount, uint8_t* bytes,
                          size_t capacity);

bool ZKImageBitmapCompressRLE(const ZKImageBitmap& bitmap, ZKCompressedImagePtr& record);
// Always pixel words, with no palette.
bool ZKImageBitmapCompressRLEWords(const ZKImageBitmap& bitmap, ZKCompressedImagePtr& record);
// Fails on damaged data, and for a picture that the record's blocks cannot plausibly describe.
bool ZKImageBitmapDecompressRLE(const ZKCompressedImage& record, ZKImageBitmapPtr& bitmap);
