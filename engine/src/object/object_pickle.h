// The byte form in which objects and styled text travel through the clipboard and drag and drop.
#pragma once

#include "foundation/base.h"
#include "support/stack_io.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZKObject;
class ZKStack;

class ZKObjectPickle {
public:
    // A `legacy` pickle holds each object in three versions, so that older engines can read it.
    explicit ZKObjectPickle(bool legacy = false);
    ~ZKObjectPickle();

    // `part` is the id of the card whose text and hilites go with the object.
    void addObject(ZKObject& object, uint32_t part);
    // With those of the card that it is on.
    void addObject(ZKObject& object);
    // False when any object could not be added.
    bool end(ZKDataRef& data);

private:
    ZKIOStatus writeRecord(ZKObject& object, uint32_t part);

    std::unique_ptr<ZKIOHandle> m_stream;
    bool m_isLegacy;
    bool m_failed = false;
};

bool ZKObjectPickleSingle(ZKObject& object, uint32_t part, ZKDataRef& data);
// The objects have no owner yet, and their per-card data belongs to the current card of `target`, which may be null.
// Empty when any record is damaged.
std::vector<std::unique_ptr<ZKObject>> ZKObjectUnpickle(ZKDataRef data, ZKStack* target);
