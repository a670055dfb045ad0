// A described record with a field of every kind, for the tests and the fuzzer of pickles.
#pragma once

#include "foundation/memory.h"
#include "foundation/pickle.h"
#include "foundation/ref.h"
#include "foundation/stream.h"

#include <optional>
#include <string>

namespace sample_pickle {

// Describes two plain structs to the pickling code through constant tables and wraps reading and
// writing in one call each. A ZKPickleInfo gives the size of a record and its fields, an array
// field points on to the description of its elements, and a variant table picks that description
// by the kind stored in the element. The tables hold offsets into the structs, and their order is
// the order of the bytes, so moving a row changes the wire form.
struct Entry {
    uint32_t kind;
    ZKNameRef name;
    ZKValueRef value;
};

// Each array is a pointer with its own 32-bit count, and the two are named together in
// kSampleFields.
struct Sample {
    uint8_t byte;
    uint32_t number;
    uint32_t choice;
    ZKValueRef value;
    ZKStringRef string;
    ZKTypeInfoRef type;
    uint8_t* bytes;
    uint32_t byteCount;
    uint32_t* numbers;
    uint32_t numberCount;
    ZKValueRef* values;
    uint32_t valueCount;
    ZKNameRef* names;
    uint32_t nameCount;
    ZKTypeInfoRef* types;
    uint32_t typeCount;
    Entry* entries;
    uint32_t entryCount;
    // Pointers to entries, where `entries` holds the records themselves in one block.
    Entry** variants;
    uint32_t variantCount;
};

// The empty row ends the list. The kind is not among the fields, so a record in `entries` travels
// without it.
inline constexpr ZKPickleField kEntryFields[] = {
    ZK_PICKLE_FIELD(Name, Entry, name), ZK_PICKLE_FIELD(Value, Entry, value), {}};
inline constexpr ZKPickleInfo kEntryInfo = {sizeof(Entry), kEntryFields};
// An entry without its name.
inline constexpr ZKPickleInfo kValueInfo = {sizeof(Entry), kEntryFields + 1};

// Kind 0 is followed by a name and a value, kind 2 by a value alone.
inline constexpr ZKPickleVariant kVariants[] = {{0, &kEntryInfo}, {1, nullptr}, {2, &kValueInfo}, {}};
inline constexpr ZKPickleVariantTable kVariantTable = {offsetof(Entry, kind), kVariants};

inline constexpr ZKPickleField kSampleFields[] = {
    ZK_PICKLE_FIELD(Byte, Sample, byte),
    ZK_PICKLE_FIELD(UInt32, Sample, number),
    ZK_PICKLE_FIELD(Enum, Sample, choice),
    ZK_PICKLE_FIELD(Value, Sample, value),
    ZK_PICKLE_FIELD(String, Sample, string),
    ZK_PICKLE_FIELD(TypeInfo, Sample, type),
    ZK_PICKLE_ARRAY(ByteArray, Sample, bytes, byteCount, nullptr),
    ZK_PICKLE_ARRAY(UInt32Array, Sample, numbers, numberCount, nullptr),
    ZK_PICKLE_ARRAY(ValueArray, Sample, values, valueCount, nullptr),
    ZK_PICKLE_ARRAY(NameArray, Sample, names, nameCount, nullptr),
    ZK_PICKLE_ARRAY(TypeInfoArray, Sample, types, typeCount, nullptr),
    ZK_PICKLE_ARRAY(RecordArray, Sample, entries, entryCount, &kEntryInfo),
    ZK_PICKLE_ARRAY(VariantArray, Sample, variants, variantCount, &kVariantTable),
    {},
};
inline constexpr ZKPickleInfo kSampleInfo = {sizeof(Sample), kSampleFields};

// On success the record owns what was read, and the caller releases it with ZKPickleRelease and
// the same info.
inline bool unpickle(std::string_view bytes, const ZKPickleInfo& info, void* record)
{
    ZKRef<ZKStreamRef> stream;
    return ZKMemoryInputStreamCreate(bytes.data(), bytes.size(), stream.out()) && ZKPickleRead(stream, &info, record);
}

inline std::optional<std::string> pickle(const ZKPickleInfo& info, const void* record)
{
    ZKRef<ZKStreamRef> stream;
    void* buffer = nullptr;
    size_t size = 0;
    // The order matters: the buffer can be taken only after the record is written, and the first
    // failure skips the rest.
    if (!ZKMemoryOutputStreamCreate(stream.out()) || !ZKPickleWrite(stream, &info, record) ||
        !ZKMemoryOutputStreamFinish(stream, buffer, size))
        return std::nullopt;
    const ZKBlockPtr<char> bytes(static_cast<char*>(buffer));
    // The explicit size keeps zero bytes, which are common in pickles.
    return std::string(bytes.get(), size);
}

} // namespace sample_pickle
