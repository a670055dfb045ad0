// Feeds arbitrary bytes to the text functions that read outside data: the format string of format, gzip data,
// Base64 and URL text, encoded text, the patterns of replaceText, encoded arrays, and
// the formats and data of binaryEncode and binaryDecode. Each must answer or fail, never
// fault or hang.
#include "exec/arrays/array_operations.h"
#include "exec/filters/binary_formats.h"
#include "exec/filters/text_filters.h"
#include "exec/strings/text_encodings.h"
#include "exec/strings/text_format.h"
#include "exec/strings/text_match.h"
#include "foundation/data.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "foundation/system/system.h"
#include "fuzz/fuzzer_signals.h"
#include "lang/exec_value.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"
#include "support/error_list.h"
#include "support/names.h"
#include "system/system_services.h"

#include <string_view>
#include <vector>

namespace {

// Runs once per process, through the static in the entry point. The && chain stops at the first
// start-up call that fails, and names and language are set up only after all three succeed.
bool initialize()
{
    // Declared first so that it lives until every start-up call below has returned.
    const ZKFuzzerSignalsKept kept;
    if (!ZKInitialize() || !ZKSInitialize() || !ZKServicesCreate())
        return false;
    ZKInitializeNames();
    ZKLanguageInitialize();
    return true;
}

// The first input byte modulo Count picks the value, so Count must stay last. With nine targets,
// byte 20 gives 20 % 9 = 2, Base64. Inserting or reordering values changes which target a saved
// input reaches.
enum class Target : uint8_t {
    Format,
    Decompress,
    Base64,
    Url,
    TextDecode,
    ReplaceText,
    ArrayDecode,
    BinaryDecode,
    BinaryEncode,
    Count
};

// The input supplies only the format; the values are fixed at one negative fraction and one empty
// string, so a format can ask for more values than there are.
void formatWithSomeValues(ZKExecutionContext& context, ZKStringRef format)
{
    std::vector<ZKExecValue> values(2);
    ZKRef<ZKNumberRef> number;
    if (ZKNumberCreateWithReal(-12.5, number.out()))
        values[0].set(number);
    values[1].set(kZKEmptyString);
    ZKRef<ZKStringRef> result;
    ZKStringsEvalFormat(context, format, values, result.inOut());
}

// Text and data carry the same bytes, and each case passes on the form its function takes. Results
// are dropped when the references go out of scope.
void run(ZKExecutionContext& context, Target target, ZKStringRef text, ZKDataRef data)
{
    ZKRef<ZKStringRef> string;
    ZKRef<ZKDataRef> bytes;
    switch (target) {
    case Target::Format:
        formatWithSomeValues(context, text);
        break;
    case Target::Decompress:
        ZKFiltersEvalDecompress(context, data, bytes.inOut());
        break;
    case Target::Base64:
        ZKFiltersEvalBase64Decode(context, text, bytes.inOut());
        break;
    case Target::Url:
        ZKFiltersEvalUrlDecode(context, text, string.inOut());
        break;
    case Target::TextDecode:
        ZKStringsEvalTextDecode(context, ZKSTR("utf16le"), data, string.inOut());
        break;
    case Target::ReplaceText:
        // The input serves as both subject and pattern.
        ZKStringsEvalReplaceText(context, text, text, ZKSTR("-"), string.inOut());
        break;
    case Target::ArrayDecode: {
        ZKRef<ZKArrayRef> array;
        ZKArraysEvalArrayDecode(context, data, array.inOut());
        break;
    }
    case Target::BinaryDecode: {
        // Four slots are offered however many fields the format names.
        std::vector<ZKRef<ZKValueRef>> slots(4);
        int32_t decoded = 0;
        ZKFiltersEvalBinaryDecode(context, text, data, slots, decoded);
        break;
    }
    case Target::BinaryEncode: {
        // The same text is the format and all three values.
        std::vector<ZKRef<ZKValueRef>> values(3, ZKRetain(reinterpret_cast<ZKValueRef>(text)));
        ZKFiltersEvalBinaryEncode(context, text, values, bytes.inOut());
        break;
    }
    // Unreachable through the modulo; it completes the switch.
    case Target::Count:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    [[maybe_unused]] static const bool initialized = initialize();
    // Without a first byte there is no target to read, and size - 1 below would wrap around.
    if (size == 0)
        return 0;
    const Target target = static_cast<Target>(input[0] % static_cast<uint8_t>(Target::Count));
    const std::string_view rest(reinterpret_cast<const char*>(input + 1), size - 1);
    ZKRef<ZKStringRef> text;
    ZKRef<ZKDataRef> data;
    // Both forms must exist before any target runs, even one that reads only one of them.
    if (!ZKStringCreateWithUTF8(rest, text.out()) ||
        !ZKDataCreateWithBytes(rest.data(), static_cast<uint32_t>(rest.size()), data.out()))
        return 0;
    ZKExecutionContext context;
    run(context, target, text, data);
    // The error list is global and outlives the context, so it is emptied before the next input.
    gZKExecErrors.clear();
    return 0;
}
