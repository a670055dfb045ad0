// The small form of a contact's picture, as the address book hands it out beside the original.
#pragma once

#include <string>

// The longer side of a thumbnail, in pixels.
constexpr int kThumbnailSide = 320;

// The picture scaled down to fit a square of that side and encoded as PNG; a picture that fits already, or that
// cannot be decoded, is answered as it is.
std::string ThumbnailOf(const std::string& picture);
