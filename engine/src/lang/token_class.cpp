// The classes of the characters and tokens of a script.
#include "lang/token_class.h"

#include "foundation/text/native.h"
#include "foundation/text/unicode.h"

#include <array>
#include <string_view>

namespace {

constexpr auto kNativeClasses = [] {
    using enum ZKTokenClass;
    std::array<ZKTokenClass, 256> classes{};
    classes.fill(Identifier);
    const auto assign = [&](std::string_view characters, ZKTokenClass tokenClass) {
        for (char character : characters)
            classes[static_cast<ZKNativeChar>(character)] = tokenClass;
    };
    classes[0] = EndOfScript;
    assign("\n\r", EndOfLine);
    // With the no-break space.
    assign("\t \xCA", Space);
    assign("#", Comment);
    // With the signs for <>, <= and >=.
    assign("!%&*+/:<=>^|~\xAD\xB2\xB3", Operator);
    assign("-", Minus);
    assign("0123456789.", Number);
    assign("(", LeftParenthesis);
    assign(")", RightParenthesis);
    assign("[{", LeftBracket);
    assign("]}", RightBracket);
    assign(",", Comma);
    assign(";", Semicolon);
    // With the not sign and the diaeresis.
    assign("\\\xC2\xAC", LineContinuation);
    assign("\"", QuotedLiteral);
    assign("?", QuestionMark);
    return classes;
}();

} // namespace

ZKTokenClass ZKTokenClassOf(ZKCodepoint character)
{
    if (character < kZKAsciiLimit)
        return kNativeClasses[character];
    ZKNativeChar native;
    // Only the exact counterparts count, not the characters that are merely written with the same byte.
    if (ZKUnicodeMapToNative(character, native) && ZKNativeCharToUnicode(native) == character)
        return kNativeClasses[native];
    return ZKTokenClass::Other;
}

bool ZKIsIdentifierChar(ZKCodepoint character, ZKIdentifierPlace place)
{
    const bool atStart = place == ZKIdentifierPlace::Start;
    switch (ZKTokenClassOf(character)) {
    case ZKTokenClass::Identifier:
    case ZKTokenClass::QuestionMark:
        return true;
    case ZKTokenClass::Number:
        return !atStart;
    case ZKTokenClass::Other:
        return ZKUnicodeGetBinaryProperty(character,
                                          atStart ? ZKUnicodeProperty::IdStart : ZKUnicodeProperty::IdContinue);
    default:
        return false;
    }
}
