// Feeds arbitrary text to convert, from and to every date form, alone and paired with a second form, in the English
// and the system's locale. Each conversion must answer or refuse the text, never fault or hang.
#include "exec/date_time/date_conversion.h"
#include "exec/date_time/date_functions.h"
#include "foundation/string.h"
#include "foundation/system/system.h"
#include "fuzz/fuzzer_signals.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"
#include "support/error_list.h"
#include "support/names.h"
#include "system/system_services.h"

#include <array>
#include <string_view>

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

using Kind = ZKDateTimeKind;

// Every kind that a script can name, and none.
constexpr std::array kKinds = {
    Kind::Undetermined,    Kind::Internet,        Kind::Seconds,      Kind::DateItems, Kind::Time,
    Kind::ShortTime,       Kind::AbbreviatedTime, Kind::LongTime,     Kind::Date,      Kind::ShortDate,
    Kind::AbbreviatedDate, Kind::LongDate,        Kind::InternetDate,
};
constexpr std::array kLocales = {0, kZKDateFormEnglish, kZKDateFormSystem};

// A form from one byte: the kind, then the locale.
int32_t formOf(uint8_t byte)
{
    Kind kind = kKinds[byte % kKinds.size()];
    return kind == Kind::Undetermined ? 0 : static_cast<int32_t>(kind) + kLocales[(byte / kKinds.size()) % 3];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    [[maybe_unused]] static const bool initialized = initialize();
    constexpr size_t kFormBytes = 4;
    if (size < kFormBytes)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(input + kFormBytes), size - kFormBytes);
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateWithUTF8(rest, text.out()))
        return 0;
    ZKExecutionContext context;
    ZKRef<ZKStringRef> result;
    ZKDateTimeExecConvert(context, text, formOf(input[0]), formOf(input[1]), formOf(input[2]), formOf(input[3]),
                          result.inOut());
    gZKExecErrors.clear();
    return 0;
}
