// Reads arbitrary bytes as an encoded array. Whatever is accepted must encode again, in the current encoding and in
// the legacy one, and what is encoded must decode to an equal array (the legacy encoding keeps only the elements that
// are not arrays, so it is only required to decode).
#include "exec/arrays/array_operations.h"
#include "foundation/array.h"
#include "foundation/base.h"
#include "foundation/data.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/system/system.h"
#include "fuzz/fuzzer_signals.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"
#include "support/names.h"
#include "system/system_services.h"

#include <bit>

namespace {

bool initialize()
{
    const ZKFuzzerSignalsKept kept;
    if (!ZKInitialize() || !ZKSInitialize() || !ZKServicesCreate())
        return false;
    ZKInitializeNames();
    ZKLanguageInitialize();
    return true;
}

ZKRef<ZKArrayRef> decode(ZKDataRef data)
{
    ZKExecutionContext context;
    ZKRef<ZKArrayRef> array;
    ZKArraysEvalArrayDecode(context, data, array.out());
    if (context.hasFailed())
        return {};
    return array;
}

ZKRef<ZKDataRef> encode(ZKArrayRef array, ZKStringRef version)
{
    ZKExecutionContext context;
    ZKRef<ZKDataRef> data;
    ZKArraysEvalArrayEncode(context, array, version, data.out());
    if (context.hasFailed() || !data)
        __builtin_trap();
    return data;
}

// Stored numbers may be NaN, which is equal to nothing; the same bits are the same number here.
bool isSameNumber(ZKValueRef left, ZKValueRef right)
{
    const ZKNumberRef first = ZKValueAs<ZKNumberRef>(left);
    const ZKNumberRef second = ZKValueAs<ZKNumberRef>(right);
    return first && second &&
           std::bit_cast<uint64_t>(ZKNumberFetchAsReal(first)) == std::bit_cast<uint64_t>(ZKNumberFetchAsReal(second));
}

bool isSame(ZKValueRef left, ZKValueRef right);

bool isSameList(ZKProperListRef first, ZKProperListRef second)
{
    const uint32_t length = ZKProperListGetLength(first);
    if (length != ZKProperListGetLength(second))
        return false;
    for (uint32_t index = 0; index < length; ++index) {
        if (!isSame(ZKProperListFetchElementAtIndex(first, index), ZKProperListFetchElementAtIndex(second, index)))
            return false;
    }
    return true;
}

// Arrays and lists compare their elements by identity; what comes back from the encoding is equal element by element.
bool isSame(ZKValueRef left, ZKValueRef right)
{
    if (isSameNumber(left, right))
        return true;
    const ZKProperListRef firstList = ZKValueAs<ZKProperListRef>(left);
    const ZKProperListRef secondList = ZKValueAs<ZKProperListRef>(right);
    if (firstList && secondList)
        return isSameList(firstList, secondList);
    const ZKArrayRef first = ZKValueAs<ZKArrayRef>(left);
    const ZKArrayRef second = ZKValueAs<ZKArrayRef>(right);
    if (!first || !second)
        return ZKValueIsEqualTo(left, right);
    if (ZKArrayGetCount(first) != ZKArrayGetCount(second))
        return false;
    for (const ZKArrayElement element : ZKArrayElements(first)) {
        ZKValueRef other = nullptr;
        if (!ZKArrayFetchValue(second, true, element.key, other) || !isSame(element.value, other))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    [[maybe_unused]] static const bool initialized = initialize();
    ZKRef<ZKDataRef> bytes;
    if (!ZKDataCreateWithBytes(data, uint32_t(size), bytes.out()))
        return 0;
    const ZKRef<ZKArrayRef> array = decode(bytes);
    if (!array)
        return 0;

    const ZKRef<ZKArrayRef> again = decode(encode(array, nullptr));
    if (!again || !isSame(array.get(), again.get()))
        __builtin_trap();
    if (!decode(encode(array, ZKSTR("5.5"))))
        __builtin_trap();
    return 0;
}
