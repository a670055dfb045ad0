// Value records whose fields are an ordinary C++ object, with a constructor and a destructor.
#pragma once

#include "foundation/internal/allocator.h"
#include "foundation/ref.h"

#include <new>

template <typename Body>
struct ZKBoxedRecord : __ZKValue {
    Body body;
};

template <typename Body>
Body& ZKBoxedBody(ZKValueRef value)
{
    return static_cast<ZKBoxedRecord<Body>*>(value)->body;
}

// A new value that holds the body; null when out of memory.
template <typename Handle, typename Body>
ZKRef<Handle> ZKBoxedCreate(Body body, uint32_t kindFlags = 0)
{
    auto* record = ZKValueNew<ZKBoxedRecord<Body>>(ZKValueKind<Handle>::code);
    if (!record)
        return nullptr;
    record->flags |= kindFlags;
    new (&record->body) Body(std::move(body));
    return ZKAdopt(ZKValueCast<Handle>(record));
}

// Hands a value that may have failed to be made to the out-parameter of a creator.
template <typename Handle, typename Result>
bool ZKDeliver(ZKRef<Handle> value, Result& result)
{
    if (!value)
        return false;
    result = value.release();
    return true;
}
