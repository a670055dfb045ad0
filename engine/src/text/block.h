// A run of a paragraph's text that has one set of attributes.
#pragma once

#include "foundation/base.h"

#include <cstdint>

class ZKBlock {
public:
    // Each answers false, and leaves the output alone, unless the block sets the attribute itself. The name is
    // borrowed.
    bool getTextFont(ZKNameRef& name) const;
    bool getTextSize(uint16_t& size) const;
    bool getTextStyle(uint16_t& style) const;
};
