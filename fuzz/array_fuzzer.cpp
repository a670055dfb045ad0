// Reads arbitrary bytes as an encoded array. Whatever is accepted must encode again, in the current encoding and in
// the legacy one, and what is encoded must decode to an equal array (the legacy encoding keeps only the elements that
// are not arrays, so it is only required to decode). The same bytes are also played as edits of an array, which is then
// encoded in the same way.
#include "exec/arrays/array_operations.h"
#include "foundation/array.h"
#include "foundation/base.h"
#include "foundation/data.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/system/system.h"
#include "fuzz/array_edits.h"
#include "fuzz/fuzzer_signals.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"
#include "support/names.h"
#include "system/system_services.h"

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

/// What is encoded must decode to an equal array, and the legacy encoding must decode too.
void checkEncodings(ZKArrayRef array)
{
    const ZKRef<ZKArrayRef> again = decode(encode(array, nullptr));
    if (!again || !array_edits::isSame(array, again.get()))
        __builtin_trap();
    if (!decode(encode(array, ZKSTR("5.5"))))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    [[maybe_unused]] static const bool initialized = initialize();
    ZKRef<ZKDataRef> bytes;
    if (!ZKDataCreateWithBytes(data, uint32_t(size), bytes.out()))
        return 0;
    if (const ZKRef<ZKArrayRef> array = decode(bytes))
        checkEncodings(array);
    // The same bytes played as edits make arrays past the small sizes, with removed keys, to encode.
    if (const ZKRef<ZKArrayRef> edited = array_edits::Editor({data, size}).play())
        checkEncodings(edited);
    return 0;
}
