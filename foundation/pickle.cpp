// The meaning of pickle descriptions, and the releasing of described records.
#include "foundation/pickle.h"

#include "foundation/internal/pickle_format.h"
#include "foundation/memory.h"

namespace {

using Kind = ZKPickleFieldKind;

// Releases what a described record owns by walking its field table. ZKPickleRelease sends arrays
// to releaseArray and single fields to releaseItem, and these call it again for nested records and
// variants, so the depth of calls follows the nesting of the data. A variant names its own
// description through the kind stored in it, which must therefore be valid before any release. The
// memory of the outermost record stays with the caller.
void releaseVariant(const ZKPickleItem& item, void* variant)
{
    if (!variant)
        return;
    if (const ZKPickleInfo* info = item.variantInfo(ZKPickleLoad<uint32_t>(variant, item.variants().kindOffset)))
        ZKPickleRelease(info, variant);
    ZKMemoryDelete(variant);
}

void releaseItem(const ZKPickleItem& item, void* place)
{
    switch (item.kind) {
    case Kind::Value:
    case Kind::String:
    case Kind::Name:
    case Kind::TypeInfo:
        ZKValueRelease(ZKPickleLoad<ZKValueRef>(place));
        return ZKPickleStore<ZKValueRef>(nullptr, place);
    case Kind::RecordArray:
        // The record lies inside the block of its array, so its fields are released here and the
        // memory goes with the block.
        return ZKPickleRelease(&item.recordInfo(), place);
    case Kind::VariantArray:
        return releaseVariant(item, ZKPickleLoad<void*>(place));
    default:
        return;
    }
}

void releaseArray(const ZKPickleField& field, void* record)
{
    const ZKPickleItem item = ZKPickleItemOf(field);
    char* elements = ZKPickleLoad<char*>(record, field.valueOffset);
    if (!elements)
        return;
    const auto count = ZKPickleLoad<uint32_t>(record, field.countOffset);
    for (uint32_t index = 0; index < count; ++index)
        releaseItem(item, elements + index * item.size());
    ZKMemoryDeleteArray(elements);
    // With the pointer and the count cleared, a second release finds no elements and returns
    // early.
    ZKPickleStore<void*>(nullptr, record, field.valueOffset);
    ZKPickleStore<uint32_t>(0, record, field.countOffset);
}

} // namespace

const ZKPickleInfo* ZKPickleItem::variantInfo(uint32_t variantKind) const
{
    // The end marker is tested before the comparison, so a kind of 0xFFFFFFFF from a stream cannot
    // match it and gives null.
    for (const ZKPickleVariant* variant = variants().variants; variant->kind != kZKPickleVariantEnd; ++variant) {
        if (static_cast<uint32_t>(variant->kind) == variantKind)
            return variant->info;
    }
    return nullptr;
}

size_t ZKPickleItem::size() const
{
    switch (kind) {
    case Kind::Byte:
        return sizeof(uint8_t);
    case Kind::UInt32:
    case Kind::Enum:
        return sizeof(uint32_t);
    case Kind::RecordArray:
        return recordInfo().recordSize;
    default:
        return sizeof(void*);
    }
}

ZKPickleItem ZKPickleItemOf(const ZKPickleField& field)
{
    switch (field.kind) {
    case Kind::ByteArray:
        return {Kind::Byte, nullptr};
    case Kind::UInt32Array:
        return {Kind::UInt32, nullptr};
    case Kind::ValueArray:
        return {Kind::Value, nullptr};
    case Kind::NameArray:
        return {Kind::Name, nullptr};
    case Kind::TypeInfoArray:
        return {Kind::TypeInfo, nullptr};
    // RecordArray and VariantArray keep their kind, so in an item they mean one record or one
    // pointer to a variant.
    default:
        return {field.kind, field.extra};
    }
}

void ZKPickleRelease(const ZKPickleInfo* info, void* record)
{
    for (const ZKPickleField* field = info->fields; field->kind != Kind::End; ++field) {
        if (ZKPickleFieldIsArray(*field))
            releaseArray(*field, record);
        else
            releaseItem(ZKPickleItemOf(*field), static_cast<char*>(record) + field->valueOffset);
    }
}
