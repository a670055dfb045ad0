// From the object terms of a chunk to the object.

#include "foundation/scope_guard.h"
#include "lang/chunk.h"
#include "lang/object_references.h"
#include "lang/script_point.h"
#include "lang/script_state.h"
#include "stack/card.h"
#include "stack/group.h"
#include "support/error_list.h"

namespace {

// A text may name a variable that holds another text, but not without end.
constexpr uint32_t kMaxTextReferenceDepth = 32;
// Shared by all resolutions, whatever their context, so a chain of texts is still counted when
// ZKEngineEvalValueAsObject starts with a fresh context.
uint32_t textReferenceDepth = 0;

bool isClip(ZKObjectType type)
{
    return type == ZKObjectType::AudioClip || type == ZKObjectType::VideoClip;
}

// Whether terms could lead from such an object to another.
bool canContainObjects(ZKObjectType type)
{
    return type == ZKObjectType::Group || type == ZKObjectType::Widget ||
           (!ZKObjectTypeIsControl(type) && !isClip(type));
}

// Works only as long as both enums use the same numbers for objects. A term's part goes through
// here too, and that may be Undefined.
ZKObjectType objectTypeOf(ZKChunkType type)
{
    return static_cast<ZKObjectType>(type);
}

// The whole text must be one chunk.
bool parseReference(const ZKExecutionContext& context, ZKStringRef text, ZKChunk& chunk)
{
    // Most values are not references, and trying to parse one must leave no parse errors in the
    // list.
    const ZKScopedErrorLock quiet;
    ZKScriptPoint point(context, text);
    ZKTokenClass tokenClass;
    // `button 1 foo` parses as far as `button 1` and leaves `foo` over, so it is not taken for a
    // reference.
    return chunk.parse(point, ZKThePrefix::Absent) && point.next(tokenClass) == ZKParseStatus::EndOfScript;
}

} // namespace

// Finds the object that the source names, and then walks down the terms from the stack to the control.
class ZKChunkResolver {
public:
    using Terms = ZKChunk::Terms;

    // `text` is what the chunk was parsed from, if that happened while the script ran. A resolver inside another
    // one, for a reference read from a value or for an owner, tells the outer one when an expression failed.
    ZKChunkResolver(ZKExecutionContext& context, ZKChunk& chunk, Terms* adopted = nullptr, ZKStringRef text = nullptr,
                    ZKChunkResolver* outer = nullptr)
        : m_context(context), m_chunk(chunk), m_adopted(adopted), m_text(text), m_outer(outer)
    {}

    // Whether the context failed because an expression failed, rather than because a lookup found nothing.
    bool expressionFailed() const { return m_expressionFailed; }

    // The result has no object when the chunk names none, and when the context has failed.
    ZKObjectReference resolve(ZKChunkSources sources)
    {
        // An object that is not there is reported where the reference to it is written.
        const ZKScopedPosition here(m_context, m_chunk.position());
        // A false without a failed context means that the chunk names no object. Where something
        // went wrong, the step that found it has already failed the context.
        if (!findStart(sources == ZKChunkSources::ReadAsObjects) || !m_current.object)
            return {};
        if (canContainObjects(m_current.object->getType()))
            return walk() ? m_current : ZKObjectReference();
        // A control or clip that holds nothing ends the search here. The result then carries the
        // id of the card it is on, or 0 if it is on none.
        const ZKCard* card = m_current.object->getCard(m_current.part);
        return {m_current.object, card ? card->id() : 0};
    }

    // Gives no object, and does not fail the context, when the text is no reference or the chain
    // is too deep. The caller chooses the error.
    static ZKObjectReference resolveText(ZKExecutionContext& context, ZKStringRef text, Terms* adopted,
                                         ZKChunkResolver* outer = nullptr)
    {
        const ZKScopedIncrement depth(textReferenceDepth);
        ZKChunk chunk;
        if (textReferenceDepth > kMaxTextReferenceDepth || ZKMachineStackIsExhausted() ||
            !parseReference(context, text, chunk))
            return {};
        // Resolving comes before adopting, so texts further down the chain hand in their terms
        // first. If x holds `word 2 of y` and y holds `word 1 of field 3`, word 1 is adopted and
        // word 2 is dropped, because a word is already there.
        const ZKObjectReference found =
            ZKChunkResolver(context, chunk, adopted, text, outer).resolve(ZKChunkSources::ReadAsObjects);
        // The chunk dies with this call, so its terms are moved out of it.
        if (adopted)
            adopt(chunk.m_textTerms, *adopted);
        return found;
    }

private:
    using Source = ZKChunk::Source;

    // Marks this resolution, and those it is part of, as ended by an expression that failed.
    bool expressionFails()
    {
        // The caller asks only the outermost resolver why nothing was found, so each one on the
        // way there has to know.
        for (ZKChunkResolver* resolver = this; resolver; resolver = resolver->m_outer)
            resolver->m_expressionFailed = true;
        return false;
    }

    // Adds the terms of the types that the list does not have yet.
    static void adopt(Terms& terms, Terms& adopted)
    {
        // Keeps the list sorted by type, which puts the largest piece first. A word added to a
        // line and a char goes between them.
        for (ZKChunkReference& term : terms) {
            const auto place = std::find_if(adopted.begin(), adopted.end(),
                                            [&](const ZKChunkReference& other) { return other.type >= term.type; });
            if (place == adopted.end() || place->type != term.type)
                adopted.insert(place, std::move(term));
        }
    }

    // Returns false without failing the context for a chunk that names no object, such as one with
    // text terms only, or one whose source the caller wants ignored.
    bool findStart(bool evaluateSources)
    {
        switch (m_chunk.m_sourceKind) {
        case Source::None:
        case Source::DestinationWanted:
            return m_chunk.hasContainerTerms() && startFromStack();
        case Source::Variable:
            return evaluateSources && startFromValue(*m_chunk.m_destination);
        case Source::Expression:
            return evaluateSources && startFromValue(*m_chunk.m_source);
        case Source::Me:
            // In a parent script `me` is the object that the script runs for, not the one that
            // holds it. ThisMe below always gives the holder.
            if (m_context.parentScriptUse())
                return startFrom({m_context.object(), m_context.partId()});
            return startFrom({m_chunk.m_scriptObject});
        case Source::ThisMe:
            return startFrom({m_chunk.m_scriptObject});
        case Source::ObjectFunction:
        case Source::TextFunction:
            return ZKInterfaceEvalFunctionAsObject(m_context, m_chunk.m_function, m_current);
        case Source::Owner:
            return startFromOwner();
        }
        return false;
    }

    // The script object may be null, and then there is nothing for `me` to mean.
    bool startFrom(ZKObjectReference start)
    {
        m_current = start;
        return start.object || m_context.fail(ZKExecError::ChunkNoTargetFound);
    }

    // Without a URL the walk begins at the default stack. With one, the stack is read from the
    // URL's data, but only if the outermost stack term has a plain expression. Any other URL chunk
    // names no object.
    bool startFromStack()
    {
        if (!m_chunk.m_url)
            return ZKInterfaceEvalDefaultStackAsObject(m_context, m_current);
        if (!m_chunk.urlExpression() || m_chunk.m_stacks.empty() ||
            m_chunk.m_stacks.front().form != ZKOrdinal::Expression)
            return false;
        ZKRef<ZKStringRef> text;
        if (!m_context.evalOperand(m_chunk.urlExpression(), ZKExecError::ChunkBadStack, text))
            return expressionFails();
        return ZKInterfaceEvalBinaryStackAsObject(m_context, text, m_current);
    }

    bool startFromValue(ZKExpression& source)
    {
        ZKRef<ZKStringRef> text;
        if (!m_context.evalOperand(source, ZKExecError::ChunkBadObject, text))
            return expressionFails();
        // A bare word evaluates to itself, and would be resolved for ever.
        if (!m_text || !ZKStringIsEqualTo(text, m_text, kZKStringOptionCompareCaseless))
            m_current = resolveText(m_context, text, m_adopted, this);
        return m_current.object || m_context.fail(ZKExecError::ChunkBadObject);
    }

    // Each `owner of` adds a level of recursion, hence the check of the machine stack. Text terms
    // of the owned chunk are not collected, since only its object matters.
    bool startFromOwner()
    {
        if (ZKMachineStackIsExhausted())
            return m_context.fail(ZKExecError::ChunkBadObject);
        auto& owned = static_cast<ZKChunk&>(*m_chunk.m_source);
        m_current = ZKChunkResolver(m_context, owned, nullptr, nullptr, this).resolve(ZKChunkSources::ReadAsObjects);
        return (m_current.object || m_context.fail(ZKExecError::ChunkBadObject)) &&
               ZKEngineEvalOwnerAsObject(m_context, m_current);
    }

    // The order follows containment. A clip belongs to a stack, so it is looked up before any card
    // is considered. The background comes before the card because it may narrow which cards are
    // counted.
    bool walk()
    {
        if (!walkStacks())
            return false;
        if (!m_chunk.m_controls.empty() && isClip(objectTypeOf(m_chunk.m_controls.front().type)))
            return walkToClip(m_chunk.m_controls.front());
        if ((m_chunk.m_background && !walkToBackground()) || (m_chunk.m_card && !walkToCard()))
            return false;
        if (m_chunk.m_groups.empty() && m_chunk.m_controls.empty())
            return true;
        // Groups and controls are looked for from a card, so a search that has got only as far as
        // a stack moves to its card first. A chunk without such terms has returned above and stays
        // at the stack, background or card.
        return ZKInterfaceEvalThisCardOfStack(m_context, m_current) && walkGroups() && walkControls();
    }

    // An id goes to its own member of the selector, and any other expression is kept as a name,
    // which may also be a number. Without an expression the form alone, such as `last`, selects.
    bool evalSelector(const ZKChunkReference& term, ZKExecError error, ZKObjectSelector& selector)
    {
        selector.form = term.form;
        if (!term.start)
            return true;
        const auto evaluate = [&] {
            return term.form == ZKOrdinal::Id ? m_context.evalOperand(term.start, error, selector.id)
                                              : m_context.evalOperand(term.start, error, selector.name);
        };
        // A pure expression runs no script, so the object found so far needs no handle.
        if (term.start->isPure())
            return evaluate() || expressionFails();

        // The expression may run a script that deletes the object found so far.
        const ZKObjectHandle container(m_current.object);
        if (!evaluate())
            return expressionFails();
        // A container deleted meanwhile counts as an object not found, not as a failed expression,
        // so the resolvers are not marked.
        return container || m_context.fail(error);
    }

    // A stack, and then perhaps one of its substacks.
    bool walkStacks()
    {
        // For `stack "b" of stack "a"` the list is a, b: the first is looked up as a stack of its
        // own, the second among the substacks of the first.
        const Terms& terms = m_chunk.m_stacks;
        return terms.empty() || (ZKInterfaceEvalStackOfObject(m_context, m_current) &&
                                 walkToStack(terms[0], ZKInterfaceEvalStackOfStack) &&
                                 (terms.size() == 1 || walkToStack(terms[1], ZKInterfaceEvalSubstackOfStack)));
    }

    // `this stack` keeps the stack already reached. No other ordinal selects a stack.
    bool walkToStack(const ZKChunkReference& term, decltype(ZKInterfaceEvalStackOfStack) find)
    {
        if (!term.start)
            return term.form == ZKOrdinal::This || m_context.fail(ZKExecError::ChunkBadStack);
        ZKObjectSelector selector;
        return evalSelector(term, ZKExecError::ChunkBadStack, selector) && find(m_context, selector, m_current);
    }

    // The selector is evaluated while m_current is still the starting object, and only then does
    // the walk move to its stack.
    bool walkToClip(const ZKChunkReference& term)
    {
        ZKObjectSelector selector;
        return evalSelector(term, ZKExecError::ChunkBadObject, selector) &&
               ZKInterfaceEvalStackOfObject(m_context, m_current) &&
               ZKInterfaceEvalClipOfStack(m_context, objectTypeOf(term.type), selector, m_current);
    }

    bool walkToBackground()
    {
        ZKObjectSelector selector;
        if (!evalSelector(*m_chunk.m_background, ZKExecError::ChunkBadBackground, selector) ||
            !ZKInterfaceEvalStackOfObject(m_context, m_current))
            return false;
        // On its own, as in `background 1`, the background is the result, and not finding it is an
        // error.
        if (!m_chunk.m_card)
            return ZKInterfaceEvalBackgroundOfStack(m_context, selector, m_current);
        // Before a card the background only narrows the cards counted, and one that is not there narrows nothing.
        if (ZKGroup* background = ZKInterfaceFindBackgroundOfStack(selector, m_current))
            m_current = {background};
        return true;
    }

    // The cards of a group are those that show it.
    bool walkToCard()
    {
        ZKObjectSelector selector;
        if (!evalSelector(*m_chunk.m_card, ZKExecError::ChunkBadCard, selector))
            return false;
        // Must be read before the walk moves to the stack, which replaces m_current. In `card 2 of
        // background 1` it is the group left by walkToBackground, so the second card showing that
        // group is chosen. It is null when all cards count.
        const auto* background =
            m_current.object->is(ZKObjectType::Group) ? static_cast<ZKGroup*>(m_current.object) : nullptr;
        return ZKInterfaceEvalStackOfObject(m_context, m_current) &&
               ZKInterfaceEvalCardOfStack(m_context, selector, background, m_chunk.m_markedOnly, m_current);
    }

    // The whole stack is searched only if the chunk names a stack but no card, as in `group 1 of
    // stack "a"`. Each group found is where the next one is looked for.
    bool walkGroups()
    {
        const bool searchesStack = !m_chunk.m_card && !m_chunk.m_stacks.empty();
        for (const ZKChunkReference& term : m_chunk.m_groups) {
            if (!walkToControl(term, ZKExecError::ChunkBadBackground, searchesStack))
                return false;
        }
        return true;
    }

    // Here a missing card is enough to search the stack, with or without a stack term. A menu is
    // looked for in the menu bar, so the walk goes there first.
    bool walkControls()
    {
        for (const ZKChunkReference& term : m_chunk.m_controls) {
            if (term.type == ZKChunkType::Menu && !ZKInterfaceEvalMenubarAsObject(m_context, m_current))
                return false;
            if (!walkToControl(term, ZKExecError::ChunkBadObject, !m_chunk.m_card))
                return false;
        }
        return true;
    }

    bool walkToControl(const ZKChunkReference& term, ZKExecError error, bool searchesStack)
    {
        const ZKControlQuery query = {objectTypeOf(term.type), objectTypeOf(term.part), searchesStack};
        ZKObjectSelector selector;
        return evalSelector(term, error, selector) &&
               ZKInterfaceEvalControlOfContainer(m_context, query, selector, m_current);
    }

    ZKExecutionContext& m_context;
    ZKChunk& m_chunk;
    // Null when the caller has no use for text terms found in a value.
    Terms* m_adopted;
    // Null for a chunk that was parsed with its script.
    ZKStringRef m_text;
    ZKChunkResolver* m_outer;
    // The object reached so far, which each step replaces. It is a bare pointer, so a step that
    // may run a script must hold a handle to it.
    ZKObjectReference m_current;
    bool m_expressionFailed = false;
};

void ZKChunk::resolveObject(ZKExecutionContext& context, ZKObjectReference& result, ZKChunkSources sources)
{
    resolveObjectTellingWhy(context, result, sources);
}

// The result is written only when an object was found. The resolver here is the outermost one, so
// its flag also covers expressions that failed within references read from values and within
// owners.
ZKChunkResolution ZKChunk::resolveObjectTellingWhy(ZKExecutionContext& context, ZKObjectReference& result,
                                                   ZKChunkSources sources)
{
    ZKChunkResolver resolver(context, *this);
    const ZKObjectReference found = resolver.resolve(sources);
    if (found.object) {
        result = found;
        return ZKChunkResolution::Found;
    }
    return resolver.expressionFailed() ? ZKChunkResolution::ExpressionFailed : ZKChunkResolution::NotFound;
}

// Unlike resolveObject, this overwrites the result even when nothing is found, and then fails the
// context.
bool ZKChunk::resolveWithTextTerms(ZKExecutionContext& context, ZKObjectReference& result, Terms& adopted)
{
    result = ZKChunkResolver(context, *this, &adopted).resolve(ZKChunkSources::ReadAsObjects);
    return result.object || context.fail();
}

bool ZKChunk::getObject(ZKExecutionContext& context, ZKObjectReference& result, ZKChunkSources sources)
{
    result = ZKChunkResolver(context, *this).resolve(sources);
    return result.object || context.fail();
}

// The error is added after whatever the resolution itself reported.
bool ZKChunk::getObject(ZKExecutionContext& context, ZKExecError error, ZKObjectReference& result)
{
    return getObject(context, result) || context.fail(error);
}

// Both outputs are written on failure too, with a null object.
bool ZKChunk::getObjectAndPart(ZKExecutionContext& context, ZKObject*& object, uint32_t& part, ZKChunkSources sources)
{
    ZKObjectReference found;
    const bool succeeded = getObject(context, found, sources);
    object = found.object;
    part = found.part;
    return succeeded;
}

bool ZKEngineEvalValueAsObject(ZKExecutionContext& context, ZKValueRef value, ZKObjectReference& result)
{
    // A fresh context keeps the caller's variables and parse settings out of it. Only the final
    // error goes to the caller's context. Text terms are dropped, so `word 1 of field 2` gives the
    // field.
    ZKExecutionContext plain;
    ZKRef<ZKStringRef> text;
    const ZKObjectReference found =
        plain.convertToString(value, text) ? ZKChunkResolver::resolveText(plain, text, nullptr) : ZKObjectReference();
    if (!found.object)
        return context.fail(ZKExecError::ChunkBadObject);
    result = found;
    return true;
}
