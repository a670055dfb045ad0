// The tokenizer, and the cursor of every parser. Copies share the text, so copy a point to come back to it.
//
// Most parsers need only the helpers that leave the point where it was when they do not match:
//
//     m_isSecure = point.skip(ZKServerWord::Secure);
//     if (const auto mode = point.take<ZKOpenModeWord>()) ...
//     return point.expect(ZKKeywordKind::To, ZKParseError::SetMissingTo) && parseOperand(...);
#pragma once

#include "foundation/ref.h"
#include "lang/keywords.h"
#include "lang/token_class.h"
#include "support/parse_errors.h"

#include <memory>
#include <optional>
#include <string>

class ZKExecutionContext;
class ZKExpression;
class ZKHandler;
class ZKHandlerList;
class ZKObject;
class ZKVariableReference;
struct ZKScriptPosition;

enum class ZKParseStatus : uint8_t {
    // Already reported.
    Error = 0,
    Normal = 1,
    // A line end or ";", which has not been passed.
    EndOfLine = 2,
    EndOfScript = 3,
};

// How far an expression reaches: one factor with its unary operators, everything up to a comma, or across commas too,
// each of which then joins two operands.
enum class ZKExpressionReach : uint8_t { SingleFactor, UpToComma, AcrossCommas };

class ZKScriptPoint {
public:
    // An object's script, whose lines count from 1.
    ZKScriptPoint(ZKObject* object, ZKHandlerList* handlerList, ZKStringRef text);
    // Text that is parsed while a script runs, with or without that script's variables. It is on line 0.
    ZKScriptPoint(const ZKExecutionContext& context, ZKStringRef text);
    explicit ZKScriptPoint(const ZKExecutionContext& context);
    explicit ZKScriptPoint(ZKStringRef text);

    ZKObject* object() const { return m_object; }
    ZKHandlerList* handlerList() const { return m_handlerList; }
    ZKHandler* handler() const { return m_handler; }
    void setHandler(ZKHandler* handler) { m_handler = handler; }

    // Reading tokens.

    ZKParseStatus next(ZKTokenClass& tokenClass);
    ZKParseStatus nextSkippingLineEnds(ZKTokenClass& tokenClass);
    // Reads a token, and answers whether there was one.
    bool nextToken();
    // Makes the last token the next again, or on a second call the one before it. Use it only after a token was read:
    // at a line end there is nothing to put back.
    void backup();
    // Moves past the next line end or ";". False at the end of the script.
    bool skipToEndOfStatement();
    ZKParseStatus skipSpaceAndComments();

    // Nothing but a line end, ";" or the end of the script follows.
    bool atLineEnd();
    // Nothing but blanks and comments is left: no line end, no ";" and no further word.
    bool atScriptEnd();
    // The same, or "else".
    bool atStatementEnd();

    // While this is on, a backslash in a quoted literal takes the next character into it, and stays there itself.
    void setAllowsEscapes(bool on) { m_allowsEscapes = on; }

    // The last token.

    ZKTokenClass tokenClass() const { return m_tokenClass; }
    bool tokenIsIdentifier() const { return m_tokenClass == ZKTokenClass::Identifier && m_token.length != 0; }
    // Code units of the text, without the quotes of a literal.
    ZKRange tokenRange() const { return m_token; }
    // Borrowed until the point moves.
    ZKNameRef tokenName();
    ZKStringRef tokenString();
    bool tokenIs(const char* word);
    void clearToken();

    // Null when the token is not in the table. A quoted literal is never a keyword.
    const ZKKeyword* lookup(ZKKeywordTable table) const;
    // The token as a word of an enumeration.
    template <typename Code>
    std::optional<Code> lookup() const
    {
        const ZKKeywordFamily family = ZKKeywordFamilyOf(Code{});
        const ZKKeyword* keyword = lookup(family.table);
        return keyword && family.contains(*keyword) ? std::optional(keyword->codeAs<Code>()) : std::nullopt;
    }

    // Each of these reads the next token only if it matches.

    template <typename Code>
    std::optional<Code> take()
    {
        const ZKKeyword* keyword = takeKeyword(ZKKeywordFamilyOf(Code{}), std::nullopt);
        return keyword ? std::optional(keyword->codeAs<Code>()) : std::nullopt;
    }
    template <typename Code>
    bool skip(Code code)
    {
        return takeKeyword(ZKKeywordFamilyOf(code), static_cast<uint16_t>(code)) != nullptr;
    }
    // Any word of the kind, from the factor table or, for a block word or a command, from the command table.
    const ZKKeyword* take(ZKKeywordKind kind);
    bool skip(ZKKeywordKind kind) { return take(kind) != nullptr; }
    bool skip(ZKTokenClass tokenClass);
    // An identifier, in any case.
    bool skip(const char* word);
    bool skipPlural(ZKChunkType type);
    // Any word of that table and kind, if the code is 0.
    bool skipToken(ZKKeywordTable table, ZKKeywordKind kind, uint16_t code = 0);

    // Whether skip() would match.
    template <typename What>
    bool nextIs(What what) const
    {
        return ZKScriptPoint(*this).skip(what);
    }

    // Errors go to the parse error list with the token as the hint. Answers false: `return point.fail(code);`.
    [[gnu::cold]] bool fail(ZKParseError code);

    template <typename What>
    bool expect(What what, ZKParseError code)
    {
        return skip(what) || fail(code);
    }

    // Expressions and names. The finders answer null for an unknown name.

    bool parseExpression(ZKExpressionReach reach, std::unique_ptr<ZKExpression>& expression);
    std::unique_ptr<ZKExpression> lookupConstant();
    // Of a built-in constant, and for a quoted literal too.
    bool lookupConstantText(std::string_view& text) const;
    std::unique_ptr<ZKVariableReference> findVariable(ZKNameRef name);
    // Without an initial value a new variable reads as its own name. Null when the text has no scope for variables.
    std::unique_ptr<ZKVariableReference> findOrCreateVariable(ZKNameRef name, ZKValueRef initialValue);
    // An identifier that is neither a factor word nor a built-in constant.
    bool tokenCanNameVariable() const;

    // Positions.

    uint16_t line() const { return m_current.line; }
    uint16_t column() const { return m_current.column; }
    void setLine(uint16_t line) { m_current.line = m_tokenMark.line = m_previousMark.line = line; }
    // Where a node that begins with the last token is said to be.
    ZKScriptPosition nodePosition() const;
    // Where the last token begins.
    ZKScriptPosition tokenPosition() const;
    // Where the text of the last token begins, a quote included; after backup(), where the next token does.
    ZKScriptPosition tokenStart() const;

    // Characters. Offsets count code units, and distances code points.

    uint32_t offset() const { return m_current.offset; }
    std::u16string_view text() const { return *m_text; }
    ZKCodepoint currentChar() const;
    ZKCodepoint peekChar(uint32_t distance = 1) const;
    void advance(uint32_t distance = 1);

private:
    struct Mark {
        uint32_t offset = 0;
        uint16_t line = 0;
        uint16_t column = 0;
    };

    ZKCodepoint charAt(uint32_t offset) const;
    ZKTokenClass currentClass() const { return ZKTokenClassOf(currentChar()); }
    uint16_t columnBefore(uint32_t units) const;
    void skipToLineEnd();
    void passLineEnd();
    bool skipBlockComment();
    void scanNumber();
    void scanIdentifier();
    bool scanQuotedLiteral();
    std::string nativeToken() const;
    const ZKKeyword* takeKeyword(ZKKeywordFamily family, std::optional<uint16_t> code);
    template <typename Test>
    bool skipIf(Test test);

    ZKObject* m_object = nullptr;
    ZKHandlerList* m_handlerList = nullptr;
    ZKHandler* m_handler = nullptr;
    std::shared_ptr<const std::u16string> m_text;
    Mark m_current;
    Mark m_tokenMark;
    Mark m_previousMark;
    ZKRange m_token = {0, 0};
    // Made on demand.
    ZKRef<ZKNameRef> m_tokenName;
    ZKTokenClass m_tokenClass = ZKTokenClass::Other;
    bool m_allowsEscapes = false;
};

// The built-in property that a name is, read as a script reads it: one property word and nothing more, blanks and
// comments around it aside. Any other name, a quoted one, one of several words or an empty one, is none and names a
// custom property.
std::optional<ZKPropertyCode> ZKPropertyCodeOfName(ZKStringRef name);
