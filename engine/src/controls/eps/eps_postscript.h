// What the EPS control takes from an Encapsulated PostScript text: the PostScript itself, out of a DOS binary
// wrapper and without its preview section, its bounding box and the offsets of its pages. Knows no objects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// In points, as the bounding-box comment gives it.
struct ZKEPSBox {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t width = 612;
    uint16_t height = 792;

    bool operator==(const ZKEPSBox&) const = default;
};

struct ZKEPSDocument {
    std::string text;
    ZKEPSBox box;
    // Where each "%%Page:" comment starts in the text.
    std::vector<uint32_t> pageOffsets;
};

// False for a binary wrapper whose PostScript section lies outside the bytes. The text ends at its first zero byte.
bool ZKEPSParse(std::string_view bytes, ZKEPSDocument& document);
