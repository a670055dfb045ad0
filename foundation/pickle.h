// Pickles: plain records written to and read from streams as a static table of their fields describes them.
#pragma once

#include "foundation/value.h"

// What a field holds. An array is a pointer to a block of memory.h, with a uint32_t count in another field.
enum class ZKPickleFieldKind : uint32_t {
    End,
    Byte,
    UInt32,
    // An enumeration of 32 bits. The reader does not know its range: the caller checks it.
    Enum,
    Value,
    String,
    Name,
    // A record or error type is read back as null.
    TypeInfo,
    ByteArray,
    UInt32Array,
    ValueArray,
    NameArray,
    TypeInfoArray,
    // Records side by side; `extra` is their ZKPickleInfo.
    RecordArray,
    // Pointers to records of several kinds; `extra` is their ZKPickleVariantTable.
    VariantArray,
};

struct ZKPickleField {
    ZKPickleFieldKind kind = ZKPickleFieldKind::End;
    const char* name = nullptr;
    size_t valueOffset = 0;
    size_t countOffset = 0;
    const void* extra = nullptr;
};

struct ZKPickleInfo {
    size_t recordSize;
    // In wire order, ended by an entry of the kind End.
    const ZKPickleField* fields;
};

inline constexpr int32_t kZKPickleVariantEnd = -1;

struct ZKPickleVariant {
    int32_t kind = kZKPickleVariantEnd;
    const ZKPickleInfo* info = nullptr;
};

struct ZKPickleVariantTable {
    // Where a variant record keeps its kind, as 32 bits.
    size_t kindOffset;
    // Ended by an entry of the kind kZKPickleVariantEnd.
    const ZKPickleVariant* variants;
};

// Entries of a field table, which `{}` ends: ZK_PICKLE_FIELD(Name, Module, name).
#define ZK_PICKLE_FIELD(kind, Record, field)                                                                           \
    ZKPickleField                                                                                                      \
    {                                                                                                                  \
        ZKPickleFieldKind::kind, #field, offsetof(Record, field), 0, nullptr                                           \
    }
#define ZK_PICKLE_ARRAY(kind, Record, field, countField, extra)                                                        \
    ZKPickleField                                                                                                      \
    {                                                                                                                  \
        ZKPickleFieldKind::kind, #field, offsetof(Record, field), offsetof(Record, countField), extra                  \
    }

// Fails on a value or type that has no encoding.
ZK_EXPORT bool ZKPickleWrite(ZKStreamRef stream, const ZKPickleInfo* info, const void* record);
// The record must be zero-filled, and is so again after a failure. The stream's bytes may be hostile.
ZK_EXPORT bool ZKPickleRead(ZKStreamRef stream, const ZKPickleInfo* info, void* record);
// Releases and clears every field.
ZK_EXPORT void ZKPickleRelease(const ZKPickleInfo* info, void* record);
