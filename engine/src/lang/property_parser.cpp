// Parsing property references, with their adjectives ("the long name of") and their owners.
#include "lang/property.h"

#include "lang/chunk.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "support/error_list.h"

namespace {

// Whose property a word can be.
enum class Scope : uint8_t { Object, Global, KeyedGlobal, GlobalOrObject };

// A property that property_scopes.def does not list belongs to an object, so only the exceptions
// need a line there.
Scope scopeOf(ZKPropertyCode property)
{
    using enum ZKPropertyCode;
    switch (property) {
#define ZK_PROPERTY_SCOPE(name, scope)                                                                                 \
    case name:                                                                                                         \
        return Scope::scope;
#include "lang/property_scopes.def"
#undef ZK_PROPERTY_SCOPE
    default:
        return Scope::Object;
    }
}

// Goes by the order of the codes in properties.def, so an adjective has to stay between Short and
// Working there. Effective is left out because parse() reads it beforehand as a flag.
constexpr bool isAdjective(ZKPropertyCode property)
{
    using enum ZKPropertyCode;
    return property >= Short && property <= Working && property != Effective;
}

constexpr bool isFolderWord(ZKPropertyCode property)
{
    return property >= ZKPropertyCode::Engine && property <= ZKPropertyCode::Home;
}

constexpr bool takesAdjectives(ZKFunctionCode function)
{
    using enum ZKFunctionCode;
    return function == Date || function == DateFormat || function == Time || function == MonthNames ||
           function == WeekdayNames || function == Seconds || function == Milliseconds || function == Ticks ||
           function == Files || function == Folders;
}

} // namespace

// Fills one node while moving the point past what it reads. m_property first holds the word as it
// was read and may be replaced later: in `the long name of` it is Long until parseNameForm() puts
// the long form of Name there. Each step answers whether parsing may go on.
class ZKPropertyParser {
public:
    ZKPropertyParser(ZKProperty& node, ZKScriptPoint& point, ZKThePrefix prefix)
        : m_node(node), m_point(point), m_afterThe(prefix == ZKThePrefix::Present)
    {}

    bool parse()
    {
        m_node.m_isEffective = m_point.skip(ZKPropertyCode::Effective);
        if (!m_point.nextToken())
            return m_point.fail(ZKParseError::PropertiesNoSuchProperty);
        // A word that is no keyword here can still name a custom property. A keyword that is no
        // property is an error instead.
        const ZKKeyword* keyword = m_point.lookup(kZKTableFactor);
        if (!keyword)
            return parseCustomProperty();
        if (!identify(*keyword))
            return m_point.fail(ZKParseError::PropertiesTokenNotProperty);
        if (isFolderWord(m_node.m_property))
            return parseFolderWord();
        return isAdjective(m_node.m_property) ? parseAdjectives() : parseByScope();
    }

private:
    using Form = ZKProperty::Form;

    // Besides true property words this takes the plural chunk word for marked cards, as the
    // property Mark. Synonyms count only after `the`, so that without it such a word is not
    // claimed as a property.
    bool identify(const ZKKeyword& keyword)
    {
        if (keyword.kind == ZKKeywordKind::Property)
            m_node.m_property = keyword.codeAs<ZKPropertyCode>();
        else if (keyword.kind == ZKKeywordKind::PluralChunk && keyword.codeAs<ZKChunkType>() == ZKChunkType::MarkedCard)
            m_node.m_property = ZKPropertyCode::Mark;
        else
            return m_afterThe && ZKLookupPropertySynonym(keyword, m_node.m_property);
        return true;
    }

    // The key is optional: without a left bracket this succeeds, reads nothing and leaves m_key
    // alone. Once the bracket is open, both the operand and the closing bracket are required.
    bool parseKey(ZKParseError badKey, ZKParseError unclosed)
    {
        return !m_point.skip(ZKTokenClass::LeftBracket) || (ZKSyntaxNode::parseOperand(m_point, m_node.m_key, badKey) &&
                                                            m_point.expect(ZKTokenClass::RightBracket, unclosed));
    }

    bool parseCustomProperty()
    {
        // A known variable takes precedence over the literal word: the node then refers to the
        // variable, with any keys parsed as the variable's own. Otherwise the word itself is
        // stored as the custom name, and a key in brackets belongs to the property.
        m_node.m_variable = m_point.findVariable(m_point.tokenName());
        if (m_node.m_variable) {
            m_node.m_property = ZKPropertyCode::NamedByVariable;
            if (!m_node.m_variable->parseKeys(m_point))
                return false;
        } else {
            m_node.m_property = ZKPropertyCode::Custom;
            m_node.m_customName.assign(m_point.tokenName());
            if (!parseKey(ZKParseError::PropertiesBadArrayIndex, ZKParseError::PropertiesBadArrayIndex))
                return false;
        }
        // Unlike a built-in property, a custom one needs both `the` and `of`; there is no falling
        // back to a variable as in parseObjectForm().
        return m_point.skip(ZKKeywordKind::Of) && m_afterThe && (tryTargetInParentheses() || parseTarget());
    }

    // `the cColor of (button 1)`. Whatever else begins with a parenthesis is an expression that gives a reference.
    bool tryTargetInParentheses()
    {
        // The lock spans the whole attempt, since a failure here only means that parseTarget()
        // must read the same text again from the parenthesis.
        const ZKScopedErrorLock quiet;
        const ZKScriptPoint start = m_point;
        if (m_point.skip(ZKTokenClass::LeftParenthesis) && parseTarget() &&
            m_point.skip(ZKTokenClass::RightParenthesis))
            return true;
        m_point = start;
        return false;
    }

    bool parseFolderWord()
    {
        if (!m_point.nextToken())
            return m_point.fail(ZKParseError::FunctionCantModifyThisToken);
        // The second word is only checked, not stored, so m_property goes on naming the first one,
        // which tells the folders apart.
        return m_point.lookup<ZKPropertyCode>() == ZKPropertyCode::Folder ||
               m_point.fail(ZKParseError::FunctionMissingFunctionOrProperty);
    }

    // The first adjective has been read, and a second may follow: `long english`, `english system`, `long internet`.
    bool parseAdjectives()
    {
        const ZKPropertyCode first = m_node.m_property;
        ZKDateForm& form = m_node.m_adjectives;
        // The cast relies on the adjectives up to Internet having the same numbers as the matching
        // ZKDateLength values, so neither enumeration can be reordered alone.
        if (first <= ZKPropertyCode::Internet)
            form.length = static_cast<ZKDateLength>(first);

        // The order matters, as each skip() consumes a word when it matches. For `long english
        // date`, first is Long, the test for System fails and the one for English takes the second
        // word, giving a Long length and the English locale. For `long internet date`, Internet
        // replaces Long as the length.
        if (first == ZKPropertyCode::System || m_point.skip(ZKPropertyCode::System))
            form.locale = ZKDateLocale::System;
        else if (first == ZKPropertyCode::English || m_point.skip(ZKPropertyCode::English) ||
                 first == ZKPropertyCode::Working || m_point.skip(ZKPropertyCode::Working))
            form.locale = ZKDateLocale::English;
        else if (m_point.skip(ZKPropertyCode::Internet))
            form.length = ZKDateLength::Internet;

        if (!m_point.nextToken())
            return m_point.fail(ZKParseError::FunctionCantModifyThisToken);
        // Owner is looked up as a function but has name forms like Name and Id, so it leaves the
        // path of the functions here.
        if (const std::optional<ZKFunctionCode> function = m_point.lookup<ZKFunctionCode>())
            return *function == ZKFunctionCode::Owner ? parseNameForm(ZKPropertyCode::Owner)
                                                      : acceptFunction(*function);
        const std::optional<ZKPropertyCode> property = m_point.lookup<ZKPropertyCode>();
        if (property == ZKPropertyCode::Name || property == ZKPropertyCode::Id)
            return parseNameForm(*property);
        return m_point.fail(property ? ZKParseError::PropertiesCantModifyThisProperty
                                     : ZKParseError::FunctionMissingFunctionOrProperty);
    }

    bool acceptFunction(ZKFunctionCode function)
    {
        const ZKDateForm form = m_node.m_adjectives;
        // m_property still holds the first adjective, so `the working screenRect` passes and `the
        // long screenRect` does not. Working also sets the English locale, which is why only
        // System has to be refused.
        if (function == ZKFunctionCode::ScreenRect || function == ZKFunctionCode::ScreenRects) {
            if (m_node.m_property != ZKPropertyCode::Working || form.locale == ZKDateLocale::System)
                return m_point.fail(ZKParseError::FunctionBadParameter);
        } else if (!takesAdjectives(function)) {
            // This comes before the test for Internet, so a function that takes no adjectives at
            // all gets the more general error.
            return m_point.fail(ZKParseError::FunctionCantModifyThisFunction);
        } else if (form == ZKDateForm{ZKDateLength::Internet} && function != ZKFunctionCode::Date) {
            // `the internet time` and `the long internet time` both come down to this form, and
            // only the date has it.
            return m_point.fail(ZKParseError::FunctionBadParameter);
        }
        m_node.m_form = Form::Function;
        m_node.m_function = function;
        return true;
    }

    // The short, abbreviated and long forms follow the plain one in the order of the adjectives. With any other
    // adjective the property stays one that no object has.
    bool parseNameForm(ZKPropertyCode plain)
    {
        const ZKDateForm form = m_node.m_adjectives;
        // The number of the length serves as the offset from the plain code. The plain form and
        // its variants must therefore stay next to each other in properties.def, for Name, Id and
        // Owner alike.
        if (form.locale == ZKDateLocale::Default && form.length != ZKDateLength::Internet)
            m_node.m_property = static_cast<ZKPropertyCode>(uint16_t(plain) + uint16_t(form.length));
        return parseObjectForm();
    }

    bool parseByScope()
    {
        const ZKPropertyCode property = m_node.m_property;
        // `tool()` is accepted like a function call without arguments. Without the parenthesis the
        // word goes on to be judged by its scope.
        if (property == ZKPropertyCode::Tool && m_point.skip(ZKTokenClass::LeftParenthesis))
            return m_point.expect(ZKTokenClass::RightParenthesis, ZKParseError::FunctionMissingRightParen);

        switch (scopeOf(property)) {
        case Scope::Global:
            return true;
        case Scope::KeyedGlobal:
            return parseKey(ZKParseError::ArrayBadIndex, ZKParseError::ArrayMissingRightBracket);
        case Scope::GlobalOrObject: {
            // Both tests only look ahead, because parseObjectForm() reads the bracket and the `of`
            // itself. If neither follows, the property is the global one and nothing more is
            // consumed.
            const bool hasKey = property == ZKPropertyCode::TextStyle && m_point.nextIs(ZKTokenClass::LeftBracket);
            return !(hasKey || m_point.nextIs(ZKPreposition::Of)) || parseObjectForm();
        }
        case Scope::Object:
            break;
        }
        return parseObjectForm();
    }

    bool parseObjectForm()
    {
        // Kept from before the key, because only the word after the key shows whether this is a
        // property at all. If it turns out to be a variable, the brackets must be read again as
        // the variable's keys.
        const ZKScriptPoint afterWord = m_point;
        if (!parseKey(ZKParseError::PropertiesBadArrayIndex, ZKParseError::PropertiesBadArrayIndex))
            return false;
        const bool inParentheses = m_point.skip(ZKTokenClass::LeftParenthesis);
        // A parenthesis can stand in for `of`, as in `name(button 1)`. Only when both are missing,
        // and `the` as well, is the word taken for a variable.
        if (!inParentheses && !m_point.skip(ZKKeywordKind::Of) && !m_afterThe) {
            m_point = afterWord;
            return parseAsVariable();
        }
        if (m_point.atLineEnd())
            return m_point.fail(ZKParseError::PropertiesMissingOfOrIn);

        // Only Number can start a count. parseCountedType() puts the point back when no plural
        // follows, so `the number of card 2` still reaches parseTarget() whole.
        const bool isCount = m_node.m_property == ZKPropertyCode::Number && parseCountedType();
        if (!(isCount ? parseCountedContainer() : parseTarget()))
            return false;
        if (inParentheses)
            m_point.skip(ZKTokenClass::RightParenthesis);
        return true;
    }

    // Expects the point to be back at the property word, whose name becomes the variable's.
    bool parseAsVariable()
    {
        const ZKRef<ZKNameRef> name = ZKRetain(m_point.tokenName());
        m_node.m_form = Form::Variable;
        // The key may have been filled by the attempt to read a property; the same brackets are
        // now parsed into the variable.
        m_node.m_key.reset();
        m_node.m_variable = m_point.findOrCreateVariable(name, nullptr);
        return m_node.m_variable ? m_node.m_variable->parseKeys(m_point)
                                 : m_point.fail(ZKParseError::PropertiesExpectingOf);
    }

    // `buttons`, `marked cards` or `background fields`. Anything else is left for the target: `the number of card 2`.
    bool parseCountedType()
    {
        const ZKScriptPoint start = m_point;
        ZKChunkType part = ZKChunkType::Undefined;
        if (m_point.skip(ZKChunkType::Card))
            part = ZKChunkType::Card;
        else if (m_point.skip(ZKChunkType::Background))
            part = ZKChunkType::Background;

        const ZKKeyword* plural = m_point.take(ZKKeywordKind::PluralChunk);
        // After `card` or `background` only the types from Control on can be counted, as in `card
        // buttons`. The node is written after this test, so a failed attempt leaves no trace in
        // it.
        if (!plural || (part != ZKChunkType::Undefined && plural->codeAs<ZKChunkType>() < ZKChunkType::Control)) {
            m_point = start;
            return false;
        }
        m_node.m_countType = plural->codeAs<ZKChunkType>();
        m_node.m_countPart = part;
        // The keyword covers only `marked`, so a following `cards` is consumed here as well.
        if (m_node.m_countType == ZKChunkType::MarkedCard)
            m_point.skipPlural(ZKChunkType::Card);
        return true;
    }

    bool parseCountedContainer()
    {
        m_node.m_form = Form::Count;
        // Made even when no container follows, so that a count always has a chunk as its target.
        m_node.m_target = std::make_unique<ZKChunk>();
        // This is the second `of`, as in `the number of lines of field 1`; parseObjectForm() has
        // dealt with the first.
        if (m_point.skip(ZKKeywordKind::Of) || m_point.skip(ZKKeywordKind::In))
            return m_node.m_target->parse(m_point, ZKThePrefixFrom(m_point.skip(ZKKeywordKind::The))) ||
                   m_point.fail(ZKParseError::PropertiesBadChunk);
        // Objects are counted in the default stack, but text has no such default.
        return m_node.m_countType < ZKChunkType::Line ||
               m_point.fail(m_point.nextToken() ? ZKParseError::PropertiesExpectingOfOrIn
                                                : ZKParseError::PropertiesMissingOf);
    }

    bool parseTarget()
    {
        m_node.m_form = Form::Target;
        return ZKSyntaxNode::parseChunk(m_point, m_node.m_target, ZKParseError::PropertiesBadChunk);
    }

    ZKProperty& m_node;
    ZKScriptPoint& m_point;
    // Whether `the` came before. It admits synonyms, is required for custom properties and rules
    // out reading the word as a variable.
    bool m_afterThe;
};

// The parser lives for this call only and holds references to the node and the point, so its
// results are in both when it returns.
bool ZKProperty::parse(ZKScriptPoint& point, ZKThePrefix prefix)
{
    initPoint(point);
    return ZKPropertyParser(*this, point, prefix).parse();
}
