// Reads arbitrary bytes as an encoded array. Whatever is accepted must encode again, in the current encoding and in
// the legacy one, and what is encoded must decode to an equal array (the legacy encoding keeps only the elements that
// are not arrays, so it is only required to decode). The same bytes are also played as edits of an array, which is then
// encoded in the same way, and, once a table has been out past the core's cache, played again to see that its keys come
// in the same order when each store searches.
#include "exec/arrays/array_operations.h"
#include "foundation/array.h"
#include "foundation/base.h"
#include "foundation/data.h"
#include "foundation/internal/array_table.h"
#include "foundation/internal/table_sizes.h"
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

// What is encoded must decode to an equal array, and the legacy encoding must decode too.
void checkEncodings(ZKArrayRef array)
{
    const ZKRef<ZKArrayRef> again = decode(encode(array, nullptr));
    if (!again || !array_edits::isSame(array, again.get()))
        __builtin_trap();
    if (!decode(encode(array, ZKSTR("5.5"))))
        __builtin_trap();
}

// The fewest keys of a table out past the core's cache, the only kind that adds a new name's key at once and finds
// its slot later.
constexpr size_t kFewestKeysOutInMemory = kZKTableSizes[ZKArrayTable::kUncachedSizeIndex - 1].limit + 1;

// A program must see the keys in the order that it sees when every name has been a key before, so that each store
// searches the table.
void checkKeyOrder(const array_edits::Editor& editor, std::span<const uint8_t> program, ZKArrayRef edited)
{
    const ZKRef<ZKArrayRef> keyed = editor.holdTextNames();
    const ZKRef<ZKArrayRef> usual = array_edits::Editor(program).play();
    if (!usual || array_edits::keysInOrder(edited) != array_edits::keysInOrder(usual))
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
    array_edits::Editor editor({data, size});
    const ZKRef<ZKArrayRef> edited = editor.play();
    if (!edited)
        return 0;
    checkEncodings(edited);
    if (editor.mostKeys() >= kFewestKeysOutInMemory)
        checkKeyOrder(editor, {data, size}, edited);
    return 0;
}
