// The places that scripts mark on the map: pins of three colours or images, each with a title, a subtitle and a
// callout, named by the ids the external hands out. The map keeps them in an index by id, in the order in which
// they were added, so that a script with thousands of them finds each one at once.
#pragma once

#include "externals/support/location/coordinate.h"
#include "externals/support/vx_pixbuf.h"
#include "externals/tolvMK/map_values.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using MapPixbuf = VXPixbuf;

// A new reference to the same picture.
MapPixbuf MapPixbufShare(const MapPixbuf& image);

// The platform's pin colour numbers.
enum PinColor : uint32_t { kPinRed = 0, kPinGreen = 1, kPinPurple = 2 };

struct Annotation {
    int32_t annotationID = 0;
    Coordinate coordinate;
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    uint32_t pinColor = kPinRed;
    bool showCallout = true;
    bool animateDrop = true;
    bool draggable = false;
    bool showCalloutButton = false;
    // With an image the annotation is drawn as that image instead of a pin.
    MapPixbuf image;
    MapPixbuf calloutImage;
    // Of the image from the coordinate, in points.
    MapPointText centerOffset;
};

class AnnotationList {
public:
    // Takes the annotation; it stands above those added before it.
    void add(std::unique_ptr<Annotation> annotation);
    // Hands back every annotation of the id, which the map lets go of; none when it has none.
    std::unique_ptr<Annotation> remove(int32_t annotationID);
    Annotation* find(int32_t annotationID) const;
    // Bottom first.
    std::vector<Annotation*> inOrder() const;
    size_t size() const { return m_byID.size(); }

private:
    struct Entry {
        std::unique_ptr<Annotation> annotation;
        uint64_t order = 0;
    };
    std::map<int32_t, Entry> m_byID;
    std::map<uint64_t, Annotation*> m_byOrder;
    uint64_t m_nextOrder = 0;
};
