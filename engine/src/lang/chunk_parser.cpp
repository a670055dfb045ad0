// Parsing chunk expressions: ordinals, objects, text chunks and the functions that name objects.
#include "lang/chunk.h"

#include "foundation/string.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "lang/script_state.h"

#include <cstdio>

namespace {

// Relies on ZKChunkType listing the ordinal words first, up to Any. parseChunkWord casts such a
// value straight to ZKOrdinal, so the two enums must keep the same numbers for them.
constexpr bool isOrdinal(ZKChunkType type)
{
    return type <= ZKChunkType::Any;
}

// A range test, so the control types must stay together in ZKChunkType, with Control first and
// Field last.
constexpr bool isControl(ZKChunkType type)
{
    return type >= ZKChunkType::Control && type <= ZKChunkType::Field;
}

// `group 1 of group 2` may repeat its type because groups lie within groups. For a type not listed
// here parseChunkWord refuses the second term, so `word 1 of word 2` is a parse error.
constexpr bool allowsSameTypeNesting(ZKChunkType type)
{
    using enum ZKChunkType;
    return type == Stack || type == Group || type == Control || type == Element;
}

// The words that are a whole object reference wherever they stand.
constexpr bool namesObject(ZKFunctionCode function)
{
    using enum ZKFunctionCode;
    return (function >= TemplateButton && function <= TemplateStack) || function == MenuObject || function == Target ||
           function == SelectedObject || function == TopStack || function == ClickStack || function == MouseStack;
}

// Unlike the words of namesObject, these do not end the chunk. After text terms, in a chunk that
// wants no destination, they are parsed as an ordinary value instead of a reference.
constexpr bool isObjectValued(ZKFunctionCode function)
{
    using enum ZKFunctionCode;
    return function == ClickField || function == DragDestination || function == DragSource ||
           function == FocusedObject || function == FoundField || function == MouseControl ||
           function == SelectedField || function == SelectedImage;
}

// Picks Source::TextFunction over Source::ObjectFunction, and so decides whether isTextSource
// holds for a chunk without text terms. A function added to the engine that stands for a run of
// text must be listed here.
constexpr bool isTextValued(ZKFunctionCode function)
{
    using enum ZKFunctionCode;
    switch (function) {
    case ClickCharChunk:
    case ClickChunk:
    case ClickLine:
    case ClickText:
    case FoundChunk:
    case FoundLine:
    case FoundText:
    case MouseCharChunk:
    case MouseChunk:
    case MouseLine:
    case MouseText:
    case SelectedChunk:
    case SelectedLine:
    case SelectedText:
        return true;
    default:
        return false;
    }
}

// A term without expressions, such as `last word`, counts as pure.
bool isPure(const ZKChunkReference& term)
{
    return (!term.start || term.start->isPure()) && (!term.end || term.end->isPure());
}

} // namespace

// Reads the terms from the smallest to the largest, and then the source, if there is one.
class ZKChunkParser {
public:
    // The caller may have read "the" already. That is remembered here, because parseSource has to
    // give that word back together with the token after it.
    ZKChunkParser(ZKChunk& chunk, ZKScriptPoint& point, ZKThePrefix prefix)
        : m_chunk(chunk), m_point(point), m_afterThe(prefix == ZKThePrefix::Present)
    {}

    bool parse()
    {
        for (bool isFirst = true; m_point.nextToken(); isFirst = false) {
            // The chunk's text starts at its first word. Where "the" comes before it, the expression parser says so.
            if (isFirst)
                m_chunk.placeAt(m_point.tokenStart());
            const Step step = parseToken();
            if (step != Step::GoOn)
                return step == Step::Done;
        }
        // Running out of script is an error only while a container is still wanted. `field 1` may
        // end here, but `word 1` and `field 1 of` fail.
        return !m_needsMore || m_point.fail(ZKParseError::ChunkMissingChunk);
    }

private:
    using Source = ZKChunk::Source;

    enum class Step : uint8_t { GoOn, Done, Failed };

    Step fail(ZKParseError error)
    {
        m_point.fail(error);
        return Step::Failed;
    }

    // The token belongs to whatever follows the chunk.
    Step stop()
    {
        m_point.backup();
        return Step::Done;
    }

    // Holds until one of the steps finds a source and puts its own kind in place of
    // DestinationWanted.
    bool wantsDestination() const { return m_chunk.m_sourceKind == Source::DestinationWanted; }

    Step parseToken()
    {
        // A literal or a parenthesis cannot be a chunk word, so it either begins the source or
        // belongs to what follows the chunk.
        if (m_point.tokenClass() != ZKTokenClass::Identifier)
            return parseOtherToken(Source::Expression);
        const ZKKeyword* keyword = m_point.lookup(kZKTableFactor);
        if (!keyword)
            return parseName();

        switch (keyword->kind) {
        case ZKKeywordKind::Property:
            return parseName();
        case ZKKeywordKind::The:
            return parseThe();
        case ZKKeywordKind::Chunk:
            return parseChunkWord(keyword->codeAs<ZKChunkType>());
        // The flag stays on the chunk and the card term is still to come. walkToCard passes the
        // flag on when it looks for the card.
        case ZKKeywordKind::PluralChunk:
            m_chunk.m_markedOnly = true;
            return keyword->codeAs<ZKChunkType>() == ZKChunkType::MarkedCard ? Step::GoOn
                                                                             : fail(ZKParseError::ChunkMissingChunk);
        case ZKKeywordKind::Of:
            m_needsMore = true;
            return Step::GoOn;
        // Joins terms just as `of` does, but only where a container is wanted. After a complete
        // chunk the word belongs to the statement around it.
        case ZKKeywordKind::In:
            return m_needsMore ? Step::GoOn : stop();
        // The `to` of a range never gets here, since parseRangeEnd takes it along with its term.
        // This one belongs to the statement.
        case ZKKeywordKind::To:
            return stop();
        case ZKKeywordKind::Preposition:
            return m_needsMore ? fail(ZKParseError::ChunkBadPreposition) : stop();
        case ZKKeywordKind::Function:
            return parseFunction(keyword->codeAs<ZKFunctionCode>());
        default:
            return parseOtherToken(Source::None);
        }
    }

    // An operand can only be the text that text terms narrow. After an object term it names no
    // container, as in `field 1 of 3`, and it cannot be written to, so a chunk that wants a
    // destination refuses it. With kind None the operand is still parsed into m_source, but
    // findStart does not read it as an object.
    Step parseOtherToken(Source kind)
    {
        if (!m_needsMore)
            return stop();
        if (m_chunk.hasObjectTerms())
            return fail(ZKParseError::ChunkMissingChunk);
        if (m_chunk.m_sourceKind != Source::None)
            return fail(ZKParseError::ChunkBadDestination);
        // Makes parseSource give back this token alone, not a "the" before it.
        m_afterThe = false;
        return parseSource(kind);
    }

    // The source is the factor that begins with the last token, or with the "the" before it.
    Step parseSource(Source kind = Source::Expression)
    {
        // parseFactor must see its operand from the first word on. For `the date` both words were
        // read, so two tokens go back.
        m_point.backup();
        if (m_afterThe)
            m_point.backup();
        m_chunk.m_sourceKind = kind;
        return ZKSyntaxNode::parseFactor(m_point, m_chunk.m_source, ZKParseError::ChunkBadNonChunk) ? Step::Done
                                                                                                    : Step::Failed;
    }

    // A name ends a complete chunk. After object terms, or where nothing is to be written, it is
    // an operand to evaluate, as x is in `field 1 of x`. Only a destination without object terms
    // takes it as a variable.
    Step parseName()
    {
        if (!m_needsMore)
            return stop();
        if (!wantsDestination() || m_chunk.hasObjectTerms())
            return parseSource();

        const ZKRef<ZKNameRef> name = ZKRetain(m_point.tokenName());
        ZKVariableReferencePtr& variable = m_chunk.m_destination;
        // After "the" no variable is looked up, so `the x` as a destination fails below. A new
        // variable is made only if the script need not declare its variables and the word is not a
        // constant.
        if (!m_afterThe) {
            variable = m_point.findVariable(name);
            if (!variable && !gZKScript.explicitVariables && !m_point.lookupConstant())
                variable = m_point.findOrCreateVariable(name, kZKEmptyString);
        }
        if (!variable)
            return fail(ZKParseError::ChunkCantCreateVariableWithThatName);
        m_chunk.m_sourceKind = Source::Variable;
        return variable->parseKeys(m_point) ? Step::Done : Step::Failed;
    }

    // After text terms, "the" begins the source (`word 1 of the date`), unless a chunk word follows it: `word 2 of the
    // last field` names the field, so that a property of the words is one of the field's text.
    Step parseThe()
    {
        if (m_chunk.hasTextTerms() && !m_chunk.hasObjectTerms() && !wantsDestination() && !chunkWordFollows())
            return parseSource();
        m_afterThe = true;
        return Step::GoOn;
    }

    // Looks ahead on a copy of the script point, so the parser's own position does not move.
    bool chunkWordFollows() const
    {
        ZKScriptPoint ahead = m_point;
        return ahead.take<ZKChunkType>().has_value();
    }

    Step parseChunkWord(ZKChunkType type)
    {
        // Has to come before the test for ordinals, which would keep `this` as the form of the
        // next term.
        if (type == ZKChunkType::This && m_point.skip(ZKFunctionCode::Me)) {
            m_chunk.m_sourceKind = Source::ThisMe;
            m_chunk.m_scriptObject = m_point.object();
            return Step::Done;
        }
        // Only remembered here. The next chunk word turns it into the form of its term.
        if (isOrdinal(type)) {
            m_ordinal = static_cast<ZKOrdinal>(type);
            return Step::GoOn;
        }
        if (type > m_lastType || (type == m_lastType && !allowsSameTypeNesting(type)))
            return fail(ZKParseError::ChunkBadChunkOrder);

        ZKChunkReference term = {.type = type, .form = std::exchange(m_ordinal, ZKOrdinal::None)};
        parseControlOfPart(term);
        if (!parseSelector(term) || !parseRangeEnd(term))
            return Step::Failed;
        // Taken after parseControlOfPart, which may have turned a card into a control. `card field
        // 1 of card 2` is accepted because the type kept here is Field, not Card.
        m_lastType = term.type;
        // A text term leaves the need for a container as it was, and an object term ends it. After
        // `word 2` the chunk cannot stop, after `word 2 of field 1` it can, and a further `of`
        // asks again.
        m_needsMore = m_needsMore && term.type >= ZKChunkType::Line;
        m_afterThe = false;
        store(std::move(term));
        return Step::GoOn;
    }

    // `card field` and `background button`.
    void parseControlOfPart(ZKChunkReference& term)
    {
        // In `card field 1` the exchange leaves Field as the type and Card as the part. In `card
        // last` the word read is no control, so it goes back.
        if (term.type != ZKChunkType::Card && term.type != ZKChunkType::Background)
            return;
        const std::optional<ZKChunkType> next = m_point.take<ZKChunkType>();
        if (next && isControl(*next))
            term.part = std::exchange(term.type, *next);
        else if (next)
            m_point.backup();
    }

    // An ordinal such as `last` already says which one is meant, so the term has no expression and
    // start stays null. Code that reads start must allow for that.
    bool parseSelector(ZKChunkReference& term)
    {
        if (term.form != ZKOrdinal::None)
            return true;
        term.form = m_point.skip(ZKKeywordKind::Property) ? ZKOrdinal::Id : ZKOrdinal::Expression;
        if (term.type < ZKChunkType::Line)
            return ZKSyntaxNode::parseFactor(m_point, term.start, ZKParseError::ChunkBadRangeEnd);
        return ZKSyntaxNode::parseListItem(m_point, term.start, ZKParseError::ChunkBadRangeEnd);
    }

    // `char 2 to 4` gives start 2 and end 4. The loop is there to catch what cannot be a range: a
    // second `to`, as in `char 2 to 4 to 6`, and a term without a start, as in `last char to 4`.
    bool parseRangeEnd(ZKChunkReference& term)
    {
        if (!ZKChunkTypeIsText(term.type))
            return true;
        while (m_point.skip(ZKPreposition::To)) {
            if (term.end || !term.start)
                return m_point.fail(ZKParseError::ChunkBadRange);
            term.form = ZKOrdinal::Expression;
            if (!ZKSyntaxNode::parseListItem(m_point, term.end, ZKParseError::ChunkBadExpression))
                return false;
        }
        return true;
    }

    // Terms arrive smallest first, and putting each in front leaves the lists outermost first,
    // which is the order the resolver walks. `group 1 of group 2` is stored as group 2, group 1.
    void store(ZKChunkReference&& term)
    {
        const auto prependTo = [&](ZKChunk::Terms& terms) { terms.insert(terms.begin(), std::move(term)); };
        const auto boxed = [&] { return std::make_unique<ZKChunkReference>(std::move(term)); };

        using enum ZKChunkType;
        if (ZKChunkTypeIsText(term.type)) {
            prependTo(m_chunk.m_textTerms);
        } else if (isControl(term.type) || term.type == AudioClip || term.type == VideoClip) {
            // Only a plain `control` is put in front of the controls read before it. `field 1 of
            // control 2` gives control 2, field 1.
            if (term.type != Control)
                m_chunk.m_controls.clear();
            prependTo(m_chunk.m_controls);
        } else if (term.type == Element) {
            prependTo(m_chunk.m_elements);
        } else if (term.type == Group) {
            prependTo(m_chunk.m_groups);
        } else if (term.type == Stack) {
            prependTo(m_chunk.m_stacks);
        } else if (term.type == Card) {
            // One slot is enough for a card and for a background, because parseChunkWord refuses a
            // second term of either type.
            m_chunk.m_card = boxed();
        } else if (term.type == Background) {
            m_chunk.m_background = boxed();
        } else if (term.type == Url || term.type == UrlHeader) {
            m_chunk.m_url = boxed();
        } else {
            std::fprintf(stderr, "ZKChunk: ERROR bad chunk type %d\n", static_cast<int>(term.type));
        }
    }

    // Words that name an object end the chunk at once. Functions with a place on a card or in a
    // field may serve as a reference, and the rest give just a value, which can be narrowed but
    // not written to.
    Step parseFunction(ZKFunctionCode function)
    {
        m_chunk.m_function = function;
        if (function == ZKFunctionCode::Me || namesObject(function)) {
            m_chunk.m_sourceKind = function == ZKFunctionCode::Me ? Source::Me : Source::ObjectFunction;
            // Kept now because `me` means the object whose script is parsed, which the resolver
            // cannot learn from the words alone.
            m_chunk.m_scriptObject = m_point.object();
            return skipParentheses() ? Step::Done : Step::Failed;
        }
        if (function == ZKFunctionCode::Owner)
            return parseOwner();
        if (isObjectValued(function) || isTextValued(function))
            return parseChunkFunction(function);

        if (!m_needsMore)
            return stop();
        if (!wantsDestination())
            return parseSource();
        m_point.backup();
        return Step::Failed;
    }

    bool skipParentheses()
    {
        return !m_point.skip(ZKTokenClass::LeftParenthesis) ||
               m_point.expect(ZKTokenClass::RightParenthesis, ZKParseError::ChunkBadNonChunk);
    }

    // `word 1 of the selectedText` needs just the text, so the function is evaluated like any
    // other. Alone, or as a destination, it stays a reference, because the place it stands for
    // matters.
    Step parseChunkFunction(ZKFunctionCode function)
    {
        if (!wantsDestination() && m_chunk.hasTextTerms())
            return parseSource();
        m_chunk.m_sourceKind = isTextValued(function) ? Source::TextFunction : Source::ObjectFunction;
        m_needsMore = m_afterThe = false;
        return skipParentheses() ? Step::GoOn : Step::Failed;
    }

    // The `of` may be left out only after "the". The chunk behind it is parsed by a parser of its
    // own, so owners nest. startFromOwner casts m_source back to ZKChunk and depends on a chunk
    // being stored here.
    Step parseOwner()
    {
        if (!m_point.skip(ZKKeywordKind::Of) && !m_afterThe)
            return fail(ZKParseError::PropertiesExpectingOf);
        m_chunk.m_sourceKind = Source::Owner;
        ZKChunkPtr owned;
        if (!ZKSyntaxNode::parseChunk(m_point, owned, ZKParseError::PropertiesBadChunk))
            return Step::Failed;
        m_chunk.m_source = std::move(owned);
        return Step::Done;
    }

    ZKChunk& m_chunk;
    ZKScriptPoint& m_point;
    bool m_afterThe;
    // True at the start, after text terms and after `of`. While it holds, the end of the script is
    // an error.
    bool m_needsMore = true;
    ZKOrdinal m_ordinal = ZKOrdinal::None;
    // Larger than the type of any term.
    ZKChunkType m_lastType = ZKChunkType::Key;
};

// Factors and owners may hold further chunks, so parsing recurses, and the depth of the machine
// stack is checked before each level.
bool ZKChunk::parse(ZKScriptPoint& point, ZKThePrefix prefix)
{
    initPoint(point);
    if (ZKMachineStackIsExhausted())
        return point.fail(ZKParseError::ChunkBadExpression);
    if (!ZKChunkParser(*this, point, prefix).parse())
        return false;
    // The leading colons reach the function of this file, since the plain name would find the
    // member isPure. A chunk that takes its text from an object or a URL has no value source and
    // is never pure.
    m_textTermsArePure = std::all_of(m_textTerms.begin(), m_textTerms.end(), ::isPure);
    m_isPure = m_textTermsArePure && valueSource() && valueSource()->isPure();
    return true;
}
