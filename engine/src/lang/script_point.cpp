// The tokenizer, and the cursor of every parser.
#include "lang/script_point.h"

#include "lang/execution_context.h"
#include "support/c_strings.h"
#include "support/error_list.h"

using enum ZKTokenClass;

ZKScriptPoint::ZKScriptPoint(ZKStringRef text) : m_text(std::make_shared<std::u16string>(ZKStringToStdUTF16(text))) {}

ZKScriptPoint::ZKScriptPoint(ZKObject* object, ZKHandlerList* handlerList, ZKStringRef text) : ZKScriptPoint(text)
{
    m_object = object;
    m_handlerList = handlerList;
    m_current = m_tokenMark = m_previousMark = {.offset = 0, .line = 1, .column = 1};
}

ZKScriptPoint::ZKScriptPoint(const ZKExecutionContext& context, ZKStringRef text) : ZKScriptPoint(text)
{
    m_object = context.object();
    m_handlerList = context.handlerList();
    m_handler = context.handler();
}

ZKScriptPoint::ZKScriptPoint(const ZKExecutionContext& context) : ZKScriptPoint(context, kZKEmptyString) {}

ZKCodepoint ZKScriptPoint::charAt(uint32_t offset) const
{
    const ZKTextView view(m_text->data(), static_cast<uint32_t>(m_text->size()));
    return offset < view.length() ? view.codepointAt(offset) : 0;
}

ZKCodepoint ZKScriptPoint::currentChar() const
{
    return charAt(m_current.offset);
}

ZKCodepoint ZKScriptPoint::peekChar(uint32_t distance) const
{
    uint32_t offset = m_current.offset;
    for (; distance != 0; --distance)
        offset += ZKUnicodeUnitCount(charAt(offset));
    return charAt(offset);
}

void ZKScriptPoint::advance(uint32_t distance)
{
    for (; distance != 0 && m_current.offset < m_text->size(); --distance) {
        const uint32_t units = ZKUnicodeUnitCount(currentChar());
        m_current.offset += units;
        m_current.column += units;
    }
}

void ZKScriptPoint::skipToLineEnd()
{
    while (currentClass() != EndOfLine && currentClass() != EndOfScript)
        advance();
}

void ZKScriptPoint::passLineEnd()
{
    advance(currentChar() == '\r' && peekChar() == '\n' ? 2 : 1);
    ++m_current.line;
    m_current.column = 1;
}

bool ZKScriptPoint::skipBlockComment()
{
    const Mark start = m_current;
    advance(2);
    while (currentChar() != '*' || peekChar() != '/') {
        if (currentClass() == EndOfScript) {
            m_current = start;
            return false;
        }
        if (currentClass() == EndOfLine)
            passLineEnd();
        else
            advance();
    }
    advance(2);
    return true;
}

ZKParseStatus ZKScriptPoint::skipSpaceAndComments()
{
    for (;;) {
        const ZKCodepoint character = currentChar();
        const ZKTokenClass tokenClass = ZKTokenClassOf(character);
        if (tokenClass == Space) {
            advance();
        } else if (tokenClass == EndOfScript) {
            return ZKParseStatus::EndOfScript;
        } else if (tokenClass == EndOfLine || tokenClass == Semicolon) {
            return ZKParseStatus::EndOfLine;
        } else if (tokenClass == Comment || ((character == '-' || character == '/') && peekChar() == character)) {
            skipToLineEnd();
        } else if (character == '/' && peekChar() == '*') {
            if (!skipBlockComment())
                return ZKParseStatus::Error;
        } else if (tokenClass == LineContinuation) {
            skipToLineEnd();
            if (currentClass() == EndOfLine)
                passLineEnd();
        } else {
            return ZKParseStatus::Normal;
        }
    }
}

bool ZKScriptPoint::skipToEndOfStatement()
{
    for (bool inQuotes = false; currentClass() != EndOfScript;) {
        const ZKTokenClass tokenClass = currentClass();
        if (tokenClass == EndOfLine) {
            passLineEnd();
            m_tokenMark = m_current;
            return true;
        }
        advance();
        if (tokenClass == QuotedLiteral)
            inQuotes = !inQuotes;
        else if (tokenClass == Semicolon && !inQuotes)
            return true;
    }
    return false;
}

void ZKScriptPoint::scanNumber()
{
    while (currentChar() < kZKAsciiLimit) {
        const char character = ZKCharToLower(static_cast<char>(currentChar()));
        if (currentClass() != Number && character != 'x' && ZKCharHexValue(character) < 0)
            return;
        advance(character == 'e' && (peekChar() == '+' || peekChar() == '-') ? 2 : 1);
    }
}

void ZKScriptPoint::scanIdentifier()
{
    if (currentChar() == '$' && peekChar() == '#') {
        advance(2);
        return;
    }
    do
        advance();
    while (ZKIsIdentifierChar(currentChar(), ZKIdentifierPlace::After));
}

bool ZKScriptPoint::scanQuotedLiteral()
{
    advance();
    m_token.offset = m_current.offset;
    for (bool isEscaped = false; isEscaped || currentClass() != QuotedLiteral; advance()) {
        if (currentClass() == EndOfLine || currentClass() == EndOfScript)
            return fail(ZKParseError::ScriptMissingQuoteAfterLiteral);
        isEscaped = m_allowsEscapes && !isEscaped && currentChar() == '\\';
    }
    m_token.length = m_current.offset - m_token.offset;
    advance();
    return true;
}

ZKParseStatus ZKScriptPoint::next(ZKTokenClass& tokenClass)
{
    clearToken();
    const ZKParseStatus status = skipSpaceAndComments();
    m_token.offset = m_current.offset;
    if (status == ZKParseStatus::Error)
        fail(ZKParseError::ScriptGarbageCharacterInScript);
    if (status != ZKParseStatus::Normal)
        return status;

    if (m_current.offset != m_tokenMark.offset)
        m_previousMark = std::exchange(m_tokenMark, m_current);
    tokenClass = m_tokenClass =
        ZKIsIdentifierChar(currentChar(), ZKIdentifierPlace::Start) ? Identifier : currentClass();
    switch (tokenClass) {
    case QuotedLiteral:
        return scanQuotedLiteral() ? ZKParseStatus::Normal : ZKParseStatus::Error;
    case Operator:
        while (currentClass() == Operator)
            advance();
        break;
    case Number:
        scanNumber();
        break;
    case Identifier:
        scanIdentifier();
        break;
    default:
        advance();
    }
    m_token.length = m_current.offset - m_token.offset;
    return ZKParseStatus::Normal;
}

ZKParseStatus ZKScriptPoint::nextSkippingLineEnds(ZKTokenClass& tokenClass)
{
    ZKParseStatus status;
    while ((status = next(tokenClass)) == ZKParseStatus::EndOfLine)
        skipToEndOfStatement();
    return status;
}

bool ZKScriptPoint::nextToken()
{
    ZKTokenClass tokenClass;
    return next(tokenClass) == ZKParseStatus::Normal;
}

void ZKScriptPoint::backup()
{
    m_current = m_current.offset != m_tokenMark.offset ? m_tokenMark : m_previousMark;
    clearToken();
}

bool ZKScriptPoint::atLineEnd()
{
    const Mark start = m_current;
    const ZKParseStatus status = skipSpaceAndComments();
    m_current = start;
    return status == ZKParseStatus::EndOfLine || status == ZKParseStatus::EndOfScript;
}

bool ZKScriptPoint::atScriptEnd()
{
    const Mark start = m_current;
    const ZKParseStatus status = skipSpaceAndComments();
    m_current = start;
    return status == ZKParseStatus::EndOfScript;
}

bool ZKScriptPoint::atStatementEnd()
{
    return atLineEnd() || nextIs(ZKKeywordKind::Else);
}

void ZKScriptPoint::clearToken()
{
    m_token.length = 0;
    m_tokenName.reset();
}

ZKNameRef ZKScriptPoint::tokenName()
{
    if (!m_tokenName && m_token.length != 0)
        ZKNameCreateWithChars(m_text->data() + m_token.offset, m_token.length, m_tokenName.out());
    return m_tokenName.getOr(kZKEmptyName);
}

ZKStringRef ZKScriptPoint::tokenString()
{
    return ZKNameGetString(tokenName());
}

bool ZKScriptPoint::tokenIs(const char* word)
{
    return ZKCStringEqualCaseless(nativeToken(), word);
}

std::string ZKScriptPoint::nativeToken() const
{
    std::string token;
    for (ZKUniChar unit : text().substr(m_token.offset, m_token.length))
        token.push_back(static_cast<char>(ZKUnicodeCharToNativeLossy(unit)));
    return token;
}

const ZKKeyword* ZKScriptPoint::lookup(ZKKeywordTable table) const
{
    return m_tokenClass == QuotedLiteral ? nullptr : ZKKeywordTableFind(table, nativeToken());
}

bool ZKScriptPoint::lookupConstantText(std::string_view& text) const
{
    const ZKBuiltinConstant* constant = ZKBuiltinConstantFind(nativeToken());
    if (constant)
        text = constant->text;
    return constant != nullptr;
}

bool ZKScriptPoint::tokenCanNameVariable() const
{
    std::string_view text;
    return tokenIsIdentifier() && !lookup(kZKTableFactor) && !lookupConstantText(text);
}

// A token that cannot be read is left too, without a report: whoever reads it in earnest makes that.
template <typename Test>
bool ZKScriptPoint::skipIf(Test test)
{
    const ZKScopedErrorLock quiet;
    const Mark start = m_current;
    ZKTokenClass tokenClass;
    const ZKParseStatus status = next(tokenClass);
    if (status == ZKParseStatus::Normal && test())
        return true;
    if (status == ZKParseStatus::Normal)
        backup();
    else if (status == ZKParseStatus::Error)
        m_current = start;
    return false;
}

const ZKKeyword* ZKScriptPoint::takeKeyword(ZKKeywordFamily family, std::optional<uint16_t> code)
{
    const ZKKeyword* keyword = nullptr;
    const bool matches = skipIf([&] {
        keyword = lookup(family.table);
        return keyword && family.contains(*keyword) && (!code || keyword->code == *code);
    });
    return matches ? keyword : nullptr;
}

const ZKKeyword* ZKScriptPoint::take(ZKKeywordKind kind)
{
    const bool startsStatement = kind <= ZKKeywordKind::End || kind == ZKKeywordKind::Finally;
    return takeKeyword({startsStatement ? kZKTableCommand : kZKTableFactor, kind, kind}, std::nullopt);
}

bool ZKScriptPoint::skip(ZKTokenClass tokenClass)
{
    return skipIf([&] { return m_tokenClass == tokenClass; });
}

bool ZKScriptPoint::skip(const char* word)
{
    return skipIf([&] { return tokenIsIdentifier() && tokenIs(word); });
}

bool ZKScriptPoint::skipPlural(ZKChunkType type)
{
    return skipToken(kZKTableFactor, ZKKeywordKind::PluralChunk, static_cast<uint16_t>(type));
}

bool ZKScriptPoint::skipToken(ZKKeywordTable table, ZKKeywordKind kind, uint16_t code)
{
    return skipIf([&] {
        const ZKKeyword* keyword = lookup(table);
        return keyword && keyword->kind == kind && (code == 0 || keyword->code == code);
    });
}

uint16_t ZKScriptPoint::columnBefore(uint32_t units) const
{
    return units < m_current.column ? static_cast<uint16_t>(m_current.column - units) : 1;
}

ZKScriptPosition ZKScriptPoint::nodePosition() const
{
    return {line(), columnBefore(m_current.offset - m_previousMark.offset)};
}

ZKScriptPosition ZKScriptPoint::tokenPosition() const
{
    return {line(), columnBefore(m_token.length)};
}

ZKScriptPosition ZKScriptPoint::tokenStart() const
{
    return {m_tokenMark.line, m_tokenMark.column};
}

bool ZKScriptPoint::fail(ZKParseError code)
{
    if (gZKErrorLockCount <= 0)
        gZKParseErrors.addWithValue(code, line(), tokenPosition().column, tokenName());
    return false;
}

std::optional<ZKPropertyCode> ZKPropertyCodeOfName(ZKStringRef name)
{
    const ZKScopedErrorLock quiet;
    ZKScriptPoint point(name);
    std::optional<ZKPropertyCode> code = point.take<ZKPropertyCode>();
    return code && point.atScriptEnd() ? code : std::nullopt;
}
