// Artwork at the size a script asks for.
#pragma once

#include <string>

// The picture scaled to fit within the size, keeping its shape, as PNG; empty when it cannot be decoded or the size
// is not positive.
std::string ArtworkAtSize(const std::string& picture, double width, double height);
