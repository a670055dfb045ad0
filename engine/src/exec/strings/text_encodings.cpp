// Text encodings by name: textEncode and textDecode.
#include "exec/strings/text_encodings.h"

#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/exec_errors.h"

#include <string>
#include <string_view>

namespace {

struct EncodingName {
    std::string_view name;
    ZKStringEncoding encoding;
};

// Each name must be stored as reducedName gives it, since the lookup compares for equality:
// "ISO-8859-1" arrives as "iso88591", and an entry spelled "utf-8" could never be found.
constexpr EncodingName kEncodingNames[] = {
    {"ascii", kZKStringEncodingASCII},       {"iso88591", kZKStringEncodingISO8859_1},
    {"macroman", kZKStringEncodingMacRoman}, {"native", kZKStringEncodingNative},
    {"utf16", kZKStringEncodingUTF16},       {"utf16be", kZKStringEncodingUTF16BE},
    {"utf16le", kZKStringEncodingUTF16LE},   {"utf32", kZKStringEncodingUTF32},
    {"utf32be", kZKStringEncodingUTF32BE},   {"utf32le", kZKStringEncodingUTF32LE},
    {"utf8", kZKStringEncodingUTF8},         {"cp1252", kZKStringEncodingWindows1252},
};

constexpr char16_t kLastAsciiUnit = 128;

// Letters are kept in lower case; digits are kept, except a 0 that starts a run of them; the rest is dropped.
std::string reducedName(ZKStringRef name)
{
    std::string reduced;
    // Set once a digit from 1 to 9 is kept and cleared by a letter, so "Utf 08" gives "utf8" while
    // the 0 of "iso-10" stays. ASCII punctuation leaves it alone: in "1-0" the 0 still belongs to
    // the run.
    bool inDigits = false;
    for (char16_t unit : ZKStringToStdUTF16(name)) {
        if (unit > kLastAsciiUnit) {
            inDigits = false;
            continue;
        }
        // Only A to Z are folded, by arithmetic that depends on no locale.
        const char lower = char(unit >= 'A' && unit <= 'Z' ? unit - 'A' + 'a' : unit);
        if (lower >= 'a' && lower <= 'z') {
            reduced += lower;
            inDigits = false;
        } else if (lower >= '1' && lower <= '9') {
            reduced += lower;
            inDigits = true;
        } else if (lower == '0' && inDigits) {
            reduced += lower;
        }
    }
    return reduced;
}

} // namespace

std::optional<ZKStringEncoding> ZKStringsParseEncodingName(ZKStringRef name)
{
    const std::string reduced = reducedName(name);
    // A name with nothing to keep, such as "--" or "0", reduces to the empty string, which equals
    // no entry and so gives nullopt.
    for (const EncodingName& entry : kEncodingNames)
        if (reduced == entry.name)
            return entry.encoding;
    return std::nullopt;
}

void ZKStringsEvalTextDecode(ZKExecutionContext& context, ZKStringRef encoding, ZKDataRef data, ZKStringRef& result)
{
    const std::optional<ZKStringEncoding> found = ZKStringsParseEncodingName(encoding);
    // An unknown name is reported along with the name itself and leaves the result untouched; data
    // that will not decode raises a different error below.
    if (!found)
        return context.raiseError(ZKExecError::TextDecodeBadTextEncoding, encoding);
    if (!ZKStringDecode(data, *found, result))
        context.raiseError(ZKExecError::TextDecodeCouldNotDecodeData);
}

void ZKStringsEvalTextEncode(ZKExecutionContext& context, ZKStringRef encoding, ZKStringRef text, ZKDataRef& result)
{
    const std::optional<ZKStringEncoding> found = ZKStringsParseEncodingName(encoding);
    if (!found)
        return context.raiseError(ZKExecError::TextEncodeBadTextEncoding, encoding);
    if (!ZKStringEncode(text, *found, result))
        context.raiseError(ZKExecError::TextEncodeCouldNotEncodeText);
}
