// Normal forms, the properties of code points and the direction of a text.
#include "exec/strings/string_functions.h"

#include "foundation/number.h"
#include "foundation/string.h"
#include "foundation/text/bidi.h"
#include "foundation/text/unicode.h"
#include "foundation/value.h"
#include "lang/execution_context.h"
#include "support/exec_errors.h"
#include "support/text_bridge.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

namespace {

using Property = ZKUnicodeProperty;

// Pairs a property with the name scripts use for it. The names are written with spaces, because
// propertyNamed turns underscores into spaces before it compares.
struct PropertyName {
    Property property;
    const char* name;
};

// Searched from the first; a name matches without regard to case and form. Ideographic has no entry.
constexpr PropertyName kPropertyNames[] = {
    {Property::Alphabetic, "Alphabetic"},
    {Property::AsciiHexDigit, "ASCII Hex Digit"},
    {Property::BidiControl, "Bidi Control"},
    {Property::BidiMirrored, "Bidi Mirrored"},
    {Property::Dash, "Dash"},
    {Property::DefaultIgnorableCodePoint, "Default Ignorable Codepoint"},
    {Property::Deprecated, "Deprecated"},
    {Property::Diacritic, "Diacritic"},
    {Property::Extender, "Extender"},
    {Property::FullCompositionExclusion, "Full Composition Exclusion"},
    {Property::GraphemeBase, "Grapheme Base"},
    {Property::GraphemeExtend, "Grapheme Extend"},
    {Property::GraphemeLink, "Grapheme Link"},
    {Property::HexDigit, "Hex Digit"},
    {Property::Hyphen, "Hyphen"},
    {Property::IdContinue, "ID Continue"},
    {Property::IdStart, "ID Start"},
    {Property::IdsBinaryOperator, "IDS Binary Operator"},
    {Property::IdsTrinaryOperator, "IDS Trinary Operator"},
    {Property::JoinControl, "Join Control"},
    {Property::LogicalOrderException, "Logical Order Exception"},
    {Property::Lowercase, "Lowercase"},
    {Property::Math, "Math"},
    {Property::NoncharacterCodePoint, "Noncharacter Codepoint"},
    {Property::QuotationMark, "Quotation Mark"},
    {Property::Radical, "Radical"},
    {Property::SoftDotted, "Soft Dotted"},
    {Property::TerminalPunctuation, "Terminal Punctuation"},
    {Property::UnifiedIdeograph, "Unified Ideograph"},
    {Property::Uppercase, "Uppercase"},
    {Property::WhiteSpace, "White Space"},
    {Property::XidContinue, "XID Continue"},
    {Property::XidStart, "XID Start"},
    {Property::CaseSensitive, "CASE SENSITIVE"},
    {Property::STerm, "STerm"},
    {Property::VariationSelector, "Variation Selector"},
    {Property::NfdInert, "NFD INERT"},
    {Property::NfkdInert, "NFKD INERT"},
    {Property::NfcInert, "NFC INERT"},
    {Property::NfkcInert, "NFKC INERT"},
    {Property::SegmentStarter, "SEGMENT STARTER"},
    {Property::PatternSyntax, "Pattern Syntax"},
    {Property::PatternWhiteSpace, "Pattern White Space"},
    {Property::PosixAlnum, "POSIX ALNUM"},
    {Property::PosixBlank, "POSIX BLANK"},
    {Property::PosixGraph, "POSIX GRAPH"},
    {Property::PosixPrint, "POSIX PRINT"},
    {Property::PosixXdigit, "POSIX HEX DIGIT"},
    {Property::Cased, "Cased"},
    {Property::CaseIgnorable, "Case Ignorable"},
    {Property::ChangesWhenLowercased, "Changes When Lowercased"},
    {Property::ChangesWhenUppercased, "Changes When Uppercased"},
    {Property::ChangesWhenTitlecased, "Changes When Titlecased"},
    {Property::ChangesWhenCasefolded, "Changes When Casefolded"},
    {Property::ChangesWhenCasemapped, "Changes When Casemapped"},
    {Property::ChangesWhenNfkcCasefolded, "Changes When NFKC Casefolded"},
    {Property::BidiClass, "Bidi Class"},
    {Property::Block, "Block"},
    {Property::CanonicalCombiningClass, "Canonical Combining Class"},
    {Property::DecompositionType, "Decomposition Type"},
    {Property::EastAsianWidth, "East Asian Width"},
    {Property::GeneralCategory, "General Category"},
    {Property::JoiningGroup, "Joining Group"},
    {Property::JoiningType, "Joining Type"},
    {Property::LineBreak, "Line Break"},
    {Property::NumericType, "Numeric Type"},
    {Property::Script, "Script"},
    {Property::HangulSyllableType, "Hangul Syllable Type"},
    {Property::NfdQuickCheck, "NFD Quick Check"},
    {Property::NfkdQuickCheck, "NFKD Quick Check"},
    {Property::NfcQuickCheck, "NFC Quick Check"},
    {Property::NfkcQuickCheck, "NFKC Quick Check"},
    {Property::LeadCanonicalCombiningClass, "LEAD CANONICAL COMBINING CLASS"},
    {Property::TrailCanonicalCombiningClass, "TRAIL CANONICAL COMBINING CLASS"},
    {Property::GraphemeClusterBreak, "Grapheme Cluster Break"},
    {Property::SentenceBreak, "Sentence Break"},
    {Property::WordBreak, "Word Break"},
    {Property::BidiPairedBracketType, "Bidi Paired Bracket Type"},
    {Property::GeneralCategoryMask, "GENERAL CATEGORY MASK"},
    {Property::NumericValue, "Numeric Value"},
    {Property::BidiMirroringGlyph, "Bidi Mirroring Glyph"},
    {Property::SimpleCaseFolding, "Simple Case Folding"},
    {Property::SimpleLowercaseMapping, "Simple Lowercase Mapping"},
    {Property::SimpleTitlecaseMapping, "Simple Titlecase Mapping"},
    {Property::SimpleUppercaseMapping, "Simple Uppercase Mapping"},
    {Property::BidiPairedBracket, "Bidi Paired Bracket"},
    {Property::Age, "Age"},
    {Property::CaseFolding, "Case Folding"},
    {Property::IsoComment, "ISO Comment"},
    {Property::LowercaseMapping, "Lowercase Mapping"},
    {Property::Name, "Name"},
    {Property::TitlecaseMapping, "Titlecase Mapping"},
    {Property::Unicode1Name, "Unicode 1 Name"},
    {Property::UppercaseMapping, "Uppercase Mapping"},
};

// The kinds of answer, by the ranges of property numbers.
constexpr Property kLastBinary = Property::ChangesWhenNfkcCasefolded;
// propertyValue tests these bounds in ascending order, so each one only has to mark the end of its
// range. A property added to the table must have a number in the range that fits its kind of
// answer, or it is read through the wrong lookup.
constexpr Property kLastEnumerated = Property::GeneralCategoryMask;
constexpr Property kLastCodepointMapping = Property::BidiPairedBracket;

// Accepts a single unit or one valid surrogate pair, and nothing else. Empty text gives no code
// point, and neither does a letter followed by a separate combining accent, though it shows as one
// character. A single unit is not checked further, so a lone surrogate is passed on as its own
// code.
std::optional<ZKCodepoint> onlyCodepointOf(ZKStringRef text)
{
    const uint32_t length = ZKStringGetLength(text);
    if (length == 1)
        return ZKStringGetCharAtIndex(text, 0);
    if (length == 2 && ZKStringIsValidSurrogatePair(text, 0))
        return ZKStringSurrogatesToCodepoint(ZKStringGetCharAtIndex(text, 0), ZKStringGetCharAtIndex(text, 1));
    return std::nullopt;
}

std::optional<Property> propertyNamed(ZKStringRef name)
{
    std::string text = ZKStringToStdUTF8(name);
    // Lets a script write the name with underscores: "white_space" becomes "white space", which
    // the folded comparison finds equal to "White Space". Spaces are not optional, so "whitespace"
    // finds nothing.
    std::ranges::replace(text, '_', ' ');
    ZKRef<ZKStringRef> spaced = ZKStringFromUTF8(text);
    for (const PropertyName& entry : kPropertyNames) {
        // The scan is linear and the first equal entry wins, so two entries whose names differ
        // only in case would hide the later one.
        if (ZKStringIsEqualToCString(spaced, entry.name, kZKStringOptionCompareFolded))
            return entry.property;
    }
    return std::nullopt;
}

// Code points above U+FFFF need two units: U+1F600 becomes D83D DE00. Failure to create the text
// is not reported here; the null check in ZKStringsEvalCodepointProperty covers it, as it does for
// the other helpers that build a value.
ZKRef<ZKValueRef> codepointText(ZKCodepoint codepoint)
{
    ZKUniChar units[2];
    bool pair = ZKUnicodeCodepointToUTF16(codepoint, units);
    ZKRef<ZKStringRef> text;
    ZKStringCreateWithChars(units, pair ? 2 : 1, text.out());
    return text;
}

ZKRef<ZKValueRef> numberValue(double number)
{
    ZKRef<ZKNumberRef> value;
    ZKNumberCreateWithReal(number, value.out());
    return value;
}

// The kind of property decides the type of the answer: a boolean, a value name or integer, a real
// number, or text. The order of the tests matters, since each range test relies on the earlier
// ones having taken the lower numbers.
ZKRef<ZKValueRef> propertyValue(ZKCodepoint codepoint, Property property)
{
    if (property <= kLastBinary)
        return ZKRef<ZKValueRef>::retain(ZKUnicodeGetBinaryProperty(codepoint, property) ? kZKTrue : kZKFalse);
    if (property <= kLastEnumerated) {
        int32_t value = ZKUnicodeGetIntegerProperty(codepoint, property);
        // An enumerated value is given by name where it has one, and otherwise as its plain
        // integer, so a script can meet either type.
        if (const char* name = ZKUnicodeGetPropertyValueName(property, value))
            return ZKStringFromUTF8(name);
        ZKRef<ZKNumberRef> number;
        ZKNumberCreateWithInteger(value, number.out());
        return number;
    }
    // Tested by itself before the mapping range, so that this property is never taken for a
    // mapping to another code point, wherever its number lies.
    if (property == Property::NumericValue)
        return numberValue(ZKUnicodeGetNumericValue(codepoint, property));
    if (property <= kLastCodepointMapping)
        return codepointText(ZKUnicodeMapCodepoint(codepoint, property));
    // Whatever is left has text for an answer. The pointer can be null when there is none.
    const ZKUniChar* mapped = ZKUnicodeGetPropertyText(codepoint, property);
    ZKRef<ZKStringRef> text;
    // The length is counted up to the terminating zero, which must not be tried on a null pointer.
    // A missing text becomes an empty string, so the caller's null check stands for a failed
    // creation and not for a property without a value.
    ZKStringCreateWithChars(mapped ? mapped : u"", mapped ? std::char_traits<ZKUniChar>::length(mapped) : 0,
                            text.out());
    return text;
}

} // namespace

void ZKStringsEvalNormalizeText(ZKExecutionContext& context, ZKStringRef text, ZKStringRef form, ZKStringRef& result)
{
    using Normalizer = bool (*)(ZKStringRef, ZKStringRef&);
    // Each form name is paired with the function that produces it. They share one signature, so
    // supporting another form takes only another row.
    constexpr std::pair<const char*, Normalizer> kForms[] = {
        {"NFC", ZKStringNormalizedCopyNFC},
        {"NFD", ZKStringNormalizedCopyNFD},
        {"NFKC", ZKStringNormalizedCopyNFKC},
        {"NFKD", ZKStringNormalizedCopyNFKD},
    };
    for (const auto& [name, normalize] : kForms) {
        // The comparison is folded, so "nfc" works as well as "NFC".
        if (ZKStringIsEqualToCString(form, name, kZKStringOptionCompareFolded)) {
            // Once the name has matched, a failure of the normalizer is reported as such, and the
            // return keeps it from also raising the bad form error below.
            context.check(normalize(text, result));
            return;
        }
    }
    context.raiseError(ZKExecError::NormalizeTextBadNormalForm);
}

// The character is checked before the name, so when both are bad the error is about the character.
// `result` is assigned only on success and then owns one reference.
void ZKStringsEvalCodepointProperty(ZKExecutionContext& context, ZKStringRef character, ZKStringRef name,
                                    ZKValueRef& result)
{
    std::optional<ZKCodepoint> codepoint = onlyCodepointOf(character);
    if (!codepoint)
        return context.raiseError(ZKExecError::CodepointPropertyBadCodepoint);
    std::optional<Property> property = propertyNamed(name);
    if (!property)
        return context.raiseError(ZKExecError::CodepointPropertyBadPropertyName);
    ZKRef<ZKValueRef> value = propertyValue(*codepoint, *property);
    if (context.check(value != nullptr))
        result = value.release();
}

void ZKStringsEvalBidiDirection(ZKExecutionContext& context, ZKStringRef text, ZKStringRef& result)
{
    // The new string's reference passes straight to `result`. It is therefore null if the creation
    // failed, which the check after it reports.
    result = ZKStringFromNative(ZKStringResolvesLeftToRight(text) ? "ltr" : "rtl").release();
    context.check(result != nullptr);
}
