// Writing records as pickles, field by field as their description says.
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/internal/pickle_format.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/scope_guard.h"
#include "foundation/stream.h"
#include "foundation/string.h"

#include <algorithm>

namespace {

using Kind = ZKPickleFieldKind;
using Tag = ZKPickleTag;

class PickleWriter {
public:
    explicit PickleWriter(ZKStreamRef stream) : m_stream(stream) {}

    bool writeRecord(const ZKPickleInfo& info, const void* record)
    {
        ZKScopedIncrement nested(m_depth);
        for (const ZKPickleField* field = info.fields; field->kind != Kind::End; ++field) {
            if (m_depth > kZKPickleMaxDepth || !writeField(*field, record))
                return false;
        }
        return true;
    }

private:
    bool writeField(const ZKPickleField& field, const void* record)
    {
        const ZKPickleItem item = ZKPickleItemOf(field);
        if (!ZKPickleFieldIsArray(field))
            return writeItem(item, static_cast<const char*>(record) + field.valueOffset);

        const auto* elements = ZKPickleLoad<const char*>(record, field.valueOffset);
        const auto count = ZKPickleLoad<uint32_t>(record, field.countOffset);
        if (field.kind == Kind::ByteArray)
            return writeBytes(elements, count);
        bool written = writeVarint(count);
        for (uint32_t index = 0; written && index < count; ++index)
            written = writeItem(item, elements + index * item.size());
        return written;
    }

    bool writeItem(const ZKPickleItem& item, const void* place)
    {
        switch (item.kind) {
        case Kind::Byte:
            return ZKStreamWrite(m_stream, place, 1);
        case Kind::UInt32:
        case Kind::Enum:
            return writeVarint(ZKPickleLoad<uint32_t>(place));
        case Kind::Value:
            return writeValue(ZKPickleLoad<ZKValueRef>(place));
        case Kind::String:
            return writeString(ZKPickleLoad<ZKStringRef>(place));
        case Kind::Name:
            return writeName(ZKPickleLoad<ZKNameRef>(place));
        case Kind::TypeInfo:
            return writeTypeOrPlaceholder(ZKPickleLoad<ZKTypeInfoRef>(place));
        case Kind::RecordArray:
            return writeRecord(item.recordInfo(), place);
        case Kind::VariantArray:
            return writeVariant(item, ZKPickleLoad<const void*>(place));
        default:
            return false;
        }
    }

    bool writeVariant(const ZKPickleItem& item, const void* variant)
    {
        const auto kind = ZKPickleLoad<uint32_t>(variant, item.variants().kindOffset);
        const ZKPickleInfo* info = item.variantInfo(kind);
        return info && writeVarint(kind) && writeRecord(*info, variant);
    }

    bool writeTag(Tag tag) { return ZKStreamWriteUInt8(m_stream, static_cast<uint8_t>(tag)); }

    bool writeVarint(uint32_t value)
    {
        for (; value >= kZKVarintMore; value >>= kZKVarintBits) {
            if (!ZKStreamWriteUInt8(m_stream, static_cast<uint8_t>(value | kZKVarintMore)))
                return false;
        }
        return ZKStreamWriteUInt8(m_stream, static_cast<uint8_t>(value));
    }

    bool writeBytes(const void* bytes, uint32_t count)
    {
        return writeVarint(count) && ZKStreamWrite(m_stream, bytes, count);
    }

    bool writeString(ZKStringRef string)
    {
        ZKBlockPtr<char> bytes;
        uint32_t count = 0;
        return string && ZKStringConvertToUTF8(string, bytes.out(), count) && writeBytes(bytes.get(), count);
    }

    bool writeName(ZKNameRef name) { return name && writeString(ZKNameGetString(name)); }

    bool writeValue(ZKValueRef value)
    {
        if (auto type = ZKValueAs<ZKTypeInfoRef>(value))
            return writeType(type);
        ZKScopedIncrement nested(m_depth);
        if (!value || m_depth > kZKPickleMaxDepth)
            return false;

        switch (ZKValueGetTypeCode(value)) {
        case ZKValueTypeCode::Null:
            return writeTag(Tag::Null);
        case ZKValueTypeCode::Boolean:
            return writeTag(value == kZKTrue ? Tag::True : Tag::False);
        case ZKValueTypeCode::Number:
            return writeNumber(ZKValueCast<ZKNumberRef>(value));
        case ZKValueTypeCode::Name:
            return writeTag(Tag::Name) && writeName(ZKValueCast<ZKNameRef>(value));
        case ZKValueTypeCode::String:
            return writeTag(Tag::String) && writeString(ZKValueCast<ZKStringRef>(value));
        case ZKValueTypeCode::Data:
            return writeData(ZKValueCast<ZKDataRef>(value));
        case ZKValueTypeCode::Array:
            return writeArray(ZKValueCast<ZKArrayRef>(value));
        case ZKValueTypeCode::ProperList:
            return writeList(ZKValueCast<ZKProperListRef>(value));
        default:
            return false;
        }
    }

    bool writeNumber(ZKNumberRef number)
    {
        const bool isReal = ZKNumberIsReal(number);
        const double value = ZKNumberFetchAsReal(number);
        if (value == 0)
            return writeTag(isReal ? Tag::RealZero : Tag::IntegerZero);
        if (value == 1)
            return writeTag(isReal ? Tag::RealOne : Tag::IntegerOne);
        if (value == -1)
            return writeTag(isReal ? Tag::RealMinusOne : Tag::IntegerMinusOne);
        if (isReal)
            return writeTag(Tag::Real) && ZKStreamWriteDouble(m_stream, value);
        return writeTag(value < 0 ? Tag::NegativeInteger : Tag::PositiveInteger) &&
               writeVarint(static_cast<uint32_t>(value < 0 ? -value : value));
    }

    bool writeData(ZKDataRef data)
    {
        return writeTag(Tag::Data) && writeBytes(ZKDataGetBytePtr(data), ZKDataGetLength(data));
    }

    bool writeArray(ZKArrayRef array)
    {
        if (!writeTag(Tag::Array) || !writeVarint(ZKArrayGetCount(array)))
            return false;
        for (const ZKArrayElement element : ZKArrayElements(array)) {
            if (!writeName(element.key) || !writeValue(element.value))
                return false;
        }
        return true;
    }

    bool writeList(ZKProperListRef list)
    {
        const std::span<const ZKValueRef> elements = ZKProperListElements(list);
        return writeTag(Tag::ProperList) && writeVarint(ZKProperListGetLength(list)) &&
               std::all_of(elements.begin(), elements.end(),
                           [this](ZKValueRef element) { return writeValue(element); });
    }

    // Record and error types are read back as no type, which only a field can hold.
    bool writeTypeOrPlaceholder(ZKTypeInfoRef type)
    {
        if (!type || ZKTypeInfoIsRecord(type))
            return writeTag(Tag::RecordType);
        return ZKTypeInfoIsError(type) ? writeTag(Tag::ErrorType) : writeType(type);
    }

    bool writeType(ZKTypeInfoRef type)
    {
        ZKScopedIncrement nested(m_depth);
        if (m_depth > kZKPickleMaxDepth)
            return false;
        for (const ZKPickleTaggedType& tagged : kZKPickleTaggedTypes) {
            if (*tagged.type == type)
                return writeTag(tagged.tag);
        }

        if (ZKTypeInfoIsAlias(type))
            return writeTag(Tag::AliasType) && writeName(ZKAliasTypeInfoGetName(type)) &&
                   writeType(ZKAliasTypeInfoGetTarget(type));
        if (ZKTypeInfoIsNamed(type))
            return writeTag(Tag::NamedType) && writeName(ZKNamedTypeInfoGetName(type));
        if (ZKTypeInfoIsOptional(type))
            return writeTag(Tag::OptionalType) && writeType(ZKOptionalTypeInfoGetBaseTypeInfo(type));
        return ZKTypeInfoIsHandler(type) && writeHandlerType(type);
    }

    bool writeHandlerType(ZKTypeInfoRef type)
    {
        const uint32_t count = ZKHandlerTypeInfoGetParameterCount(type);
        if (!writeTag(Tag::HandlerType) || !writeVarint(count))
            return false;
        for (uint32_t index = 0; index < count; ++index) {
            const auto mode = static_cast<uint8_t>(ZKHandlerTypeInfoGetParameterMode(type, index));
            if (!ZKStreamWriteUInt8(m_stream, mode) || !writeType(ZKHandlerTypeInfoGetParameterType(type, index)))
                return false;
        }
        return writeType(ZKHandlerTypeInfoGetReturnType(type));
    }

    ZKStreamRef m_stream;
    uint32_t m_depth = 0;
};

} // namespace

bool ZKPickleWrite(ZKStreamRef stream, const ZKPickleInfo* info, const void* record)
{
    return PickleWriter(stream).writeRecord(*info, record);
}
