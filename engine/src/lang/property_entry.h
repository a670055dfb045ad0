// Property tables, as those who look a property up see them. property_table.h is for writing one.
#pragma once

#include "foundation/base.h"

#include <cstdint>
#include <span>

class ZKExecutionContext;
class ZKExecValue;
class ZKObject;
struct ZKEnumTypeInfo;
enum class ZKPropertyCode : uint16_t;

// What of an object a row describes.
enum class ZKPropertyChunkType : uint8_t { Object, Character, Paragraph };

// Code-unit offsets into the text of a field or a button.
struct ZKPropertyRange {
    int32_t start = 0;
    int32_t finish = 0;
};

struct ZKPropertyTarget {
    ZKObject* object = nullptr; // Null for a global property.
    uint32_t partId = 0;        // The card whose data is meant; 0 for the current one.
    ZKNameRef key = nullptr;    // Only for the keyed form.
    ZKPropertyRange range;      // Only for the rows of text ranges.
};

// Accessors report failure through the context.
struct ZKPropertyEntry {
    using Getter = void (*)(ZKExecutionContext&, const ZKPropertyTarget&, ZKExecValue& result);
    using Setter = void (*)(ZKExecutionContext&, const ZKPropertyTarget&, const ZKExecValue& value);
    using EnumType = const ZKEnumTypeInfo& (*)();

    enum class Form : uint8_t { Either, Plain, Effective };

    // A property that reads differently after "effective" has one row of each.
    constexpr ZKPropertyEntry plain() const { return with(Form::Plain, chunkType); }
    constexpr ZKPropertyEntry effective() const { return with(Form::Effective, chunkType); }
    constexpr ZKPropertyEntry ofCharacters() const { return with(form, ZKPropertyChunkType::Character); }
    constexpr ZKPropertyEntry ofParagraphs() const { return with(form, ZKPropertyChunkType::Paragraph); }

    ZKPropertyCode code;
    Getter getter = nullptr;
    Setter setter = nullptr;
    bool keyed = false;
    Form form = Form::Either;
    ZKPropertyChunkType chunkType = ZKPropertyChunkType::Object;
    // The words that the setter takes, for a row whose value is an enumeration or a set; null for any other.
    EnumType enumType = nullptr;

private:
    constexpr ZKPropertyEntry with(Form newForm, ZKPropertyChunkType newChunkType) const
    {
        return {code, getter, setter, keyed, newForm, newChunkType, enumType};
    }
};

struct ZKPropertyRequest {
    ZKPropertyCode code;
    bool effective = false;
    bool keyed = false;
    ZKPropertyChunkType chunkType = ZKPropertyChunkType::Object;
};

// `constinit const ZKPropertyTable kTable = {&kParentTable, kRows};`. A class whose rows lie in several files chains
// one table for each.
struct ZKPropertyTable {
    // The first row that answers, here or else in the parents; null when none does.
    const ZKPropertyEntry* find(const ZKPropertyRequest& request) const;

    const ZKPropertyTable* parent;
    std::span<const ZKPropertyEntry> entries;
    // Made by the first search.
    mutable const class ZKPropertyIndex* index = nullptr;
};

// The row must have the accessor. Both answer whether it succeeded.
bool ZKExecFetchProperty(ZKExecutionContext&, const ZKPropertyEntry&, const ZKPropertyTarget&, ZKExecValue& result);
bool ZKExecStoreProperty(ZKExecutionContext&, const ZKPropertyEntry&, const ZKPropertyTarget&, const ZKExecValue&);
