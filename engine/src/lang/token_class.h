// The classes of the characters and tokens of a script.
#pragma once

#include "foundation/base.h"

enum class ZKTokenClass : uint8_t {
    Other = 0,
    EndOfScript = 2,
    EndOfLine = 3,
    Space = 4,
    Comment = 5,
    Operator = 6,
    Minus = 7,
    Number = 8,
    LeftParenthesis = 9,
    RightParenthesis = 10,
    LeftBracket = 11,
    RightBracket = 12,
    Comma = 13,
    Semicolon = 14,
    Identifier = 15,
    LineContinuation = 16,
    QuotedLiteral = 17,
    // Read as part of an identifier.
    QuestionMark = 19,
};

// Other for everything outside the native character set, even for the letters that can be part of an identifier.
ZKTokenClass ZKTokenClassOf(ZKCodepoint character);
// Where in an identifier a character stands: a digit may follow its first character but not be it.
enum class ZKIdentifierPlace : bool { After, Start };
bool ZKIsIdentifierChar(ZKCodepoint character, ZKIdentifierPlace place);
