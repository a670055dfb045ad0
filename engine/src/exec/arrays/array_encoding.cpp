// arrayEncode and arrayDecode: arrays as bytes, in the current form or the legacy one.
#include "exec/arrays/array_operations.h"

#include "exec/objects/stack_saving.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "lang/execution_context.h"
#include "object/array_stream.h"
#include "object/object_stream.h"
#include "support/value_io.h"
#include "system/memory_handle.h"

#include <optional>
#include <string>

namespace {

// The first byte of the encoded data says which encoding follows.
enum class Encoding : uint8_t {
    Empty = 2,
    Legacy = 5,
    Current = 6,
};

constexpr uint32_t kFirstCurrentVersion = 7000;

// The older encoding is the record of nested custom property sets, through a buffered object writer.
bool writeLegacy(ZKArrayRef array, ZKIOHandle& stream)
{
    ZKObjectWriter writer(stream);
    return ZKArrayWriteToObjectStream(array, writer) == ZKIOStatus::Normal && writer.flush() == ZKIOStatus::Normal;
}

// Data of the older encoding begins with its tag, or, made before the tag was written, with the record itself, whose
// element count begins with a small byte.
bool readLegacy(std::string_view bytes, ZKArrayRef& result)
{
    if (uint8_t(bytes.front()) == uint8_t(Encoding::Legacy))
        bytes.remove_prefix(1);
    ZKMemoryHandle stream(bytes);
    ZKObjectReader reader(stream, uint32_t(bytes.size()));
    ZKRef<ZKArrayRef> array;
    return ZKArrayCreateMutable(array.out()) && ZKArrayReadFromObjectStream(array, reader) == ZKIOStatus::Normal &&
           ZKArrayCopyAndRelease(array.release(), result);
}

bool wantsLegacy(ZKExecutionContext& context, ZKStringRef version)
{
    if (!version)
        return false;
    const std::optional<uint32_t> number = ZKInterfaceParseStackFileVersion(context, version);
    return number && *number < kFirstCurrentVersion;
}

} // namespace

void ZKArraysEvalArrayEncode(ZKExecutionContext& context, ZKArrayRef array, ZKStringRef version, ZKDataRef& result)
{
    const bool legacy = wantsLegacy(context, version);
    if (context.hasFailed())
        return;
    ZKGrowableMemoryHandle stream;
    const uint8_t tag = uint8_t(legacy ? Encoding::Legacy : Encoding::Current);
    const bool written = stream.write(&tag, 1) &&
                         (legacy ? writeLegacy(array, stream)
                                 : ZKIOWriteValue(reinterpret_cast<ZKValueRef>(array), stream) == ZKIOStatus::Normal);
    std::string bytes;
    if (!context.check(written && stream.takeBuffer(bytes)))
        return;
    context.check(ZKDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), result));
}

void ZKArraysEvalArrayDecode(ZKExecutionContext& context, ZKDataRef data, ZKArrayRef& result)
{
    const std::string_view bytes = ZKDataGetChars(data);
    if (bytes.empty())
        return (void)context.fail();
    const uint8_t tag = uint8_t(bytes.front());
    if (tag == uint8_t(Encoding::Empty)) {
        result = ZKValueRetain(kZKEmptyArray);
        return;
    }
    if (tag <= uint8_t(Encoding::Legacy))
        return (void)context.check(readLegacy(bytes, result));
    ZKMemoryHandle stream(bytes.substr(1));
    ZKRef<ZKValueRef> value;
    if (!context.check(ZKIOReadValue(value.inOut(), stream) == ZKIOStatus::Normal))
        return;
    const ZKArrayRef array = ZKValueAs<ZKArrayRef>(value.get());
    if (!context.check(array != nullptr))
        return;
    result = ZKValueRetain(array);
}
