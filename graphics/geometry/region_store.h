// The record behind ZKGRegionRef, which the raster kit also uses by value.
#pragma once

#include "graphics/geometry/box.h"

#include <pixman.h>
#include <span>

struct __ZKGRegion {
    __ZKGRegion() { pixman_region32_init(&pixels); }
    explicit __ZKGRegion(const ZKGBox&);
    // The boxes may overlap, be empty and come in any order.
    explicit __ZKGRegion(std::span<const ZKGBox>);
    __ZKGRegion(const __ZKGRegion& other) : __ZKGRegion() { *this = other; }
    ~__ZKGRegion() { pixman_region32_fini(&pixels); }

    __ZKGRegion& operator=(const __ZKGRegion& other)
    {
        pixman_region32_copy(&pixels, &other.pixels);
        return *this;
    }

    bool unite(const __ZKGRegion& other) { return pixman_region32_union(&pixels, &pixels, &other.pixels); }
    bool intersect(const __ZKGRegion& other) { return pixman_region32_intersect(&pixels, &pixels, &other.pixels); }

    // All zero for an empty region.
    ZKGBox bounds() const;
    bool contains(const ZKGBox&) const;
    // In bands from top to bottom, and from left to right within a band.
    std::span<const pixman_box32_t> boxes() const;
    // The boxes that a row of pixels passes through.
    std::span<const pixman_box32_t> bandAt(int32_t y) const;

    pixman_region32_t pixels;
};
