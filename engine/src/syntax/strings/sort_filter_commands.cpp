// sort, which orders the lines or items of a container (or the cards of a stack), and filter, which keeps or drops the
// lines or items of a text that match a pattern.

#include "controls/button/button.h"
#include "controls/field/field.h"
#include "exec/objects/card_marking.h"
#include "exec/strings/line_filter.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/sort_keys.h"
#include "lang/statement.h"
#include "lang/syntax_trace.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"

namespace {

// Parses and runs sort and filter. The sort parser collects target, chunk type, direction, form
// and key on the node, and its exec then chooses between the cards of a stack, the text of a
// field, the menu of a button and plain text that is written back to the target. The filter parser
// first tries its source as a container and falls back to an expression, and that choice also
// decides where the result goes. Sorted or filtered text is built apart from its source and stored
// only if the operation did not fail.
enum class SortTarget : uint16_t {
    None = 59,
    Cards = 45,
    MarkedCards = 46,
    Lines = 60,
    Items = 63,
};

class ZKSort final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // Words may come in varying order. In "sort lines of x descending by y", Lines sets the
        // type, Of reads x as the target, Descending clears m_ascending, and By reads y and ends
        // the loop.
        while (!point.atStatementEnd()) {
            const std::optional<ZKSortWord> word = point.take<ZKSortWord>();
            if (!word) {
                // A word outside the sort vocabulary starts the target if there is none yet, as in
                // "sort x". With a target already read it ends the statement and is left unread.
                if (m_target)
                    break;
                if (!parseDestination(point, m_target, ZKParseError::SortBadObject))
                    return false;
                continue;
            }
            if (!takeWord(point, *word))
                return false;
            // The key expression is the last part of the statement, so no sort words are taken
            // after it.
            if (*word == ZKSortWord::By)
                break;
        }
        // Either a target or a chunk type is enough. "sort descending" has neither and fails.
        return m_target || m_type != SortTarget::None || point.fail(ZKParseError::SortNoObjectSpecified);
    }

    void exec(ZKExecutionContext& context) override
    {
        // Without a target only cards can be sorted; sortCards raises the error for "sort lines"
        // on its own.
        if (isCards() || !m_target)
            return sortCards(context);
        // A target rooted in a variable skips the object lookup and is sorted as text.
        if (!m_target->getRootVariableReference() && namesObject(context))
            return sortObject(context);
        ZKRef<ZKStringRef> text;
        if (!context.evalExprAsString(m_target, ZKExecError::SortCantFindObjectToSort, text))
            return;
        ZKRef<ZKStringRef> sorted;
        ZKInterfaceExecSortContainer(context, text, sortedChunks(), m_ascending, m_form, m_key.get(), sorted.inOut());
        // sorted may still be null without a failure, and then the target is left alone. The last
        // test avoids raising a second error over one that setValue has already raised.
        if (!context.hasFailed() && sorted && !m_target->setValue(context, ZKPreposition::Into, sorted) &&
            !context.hasFailed())
            context.raiseError(ZKExecError::SortErrorSorting);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginStatement();
        if (isCards()) {
            log.pushBool(m_ascending);
            log.pushInteger(int32_t(m_form));
            ZKTraceEntry(m_key).write(log);
            log.pushBool(m_type == SortTarget::MarkedCards);
            log.exec("Interface.SortCardsOfStack");
        } else {
            m_target->compileOut(log);
            log.pushInteger(int32_t(m_type <= SortTarget::MarkedCards ? SortTarget::Lines : m_type));
            log.pushBool(m_ascending);
            log.pushInteger(int32_t(m_form));
            ZKTraceEntry(m_key).write(log);
            log.exec("Interface.SortField");
            log.exec("Interface.SortContainer");
        }
        log.endStatement();
    }

private:
    // A field sorts its own lines, so that each keeps its styles; a button sorts the lines of its menu.
    void sortObject(ZKExecutionContext& context)
    {
        // The result of findObject can be ignored, because exec comes here only after namesObject
        // has found the object.
        ZKObjectReference reference;
        findObject(context, reference);
        if (ZKButton* button = ZKAsButton(reference.object))
            return sortButton(context, *button);
        // A field sorts all of its text or nothing: a range of its lines cannot keep its place in the rest.
        ZKField* field = ZKAsField(reference.object);
        // This also catches objects that are neither button nor field, such as a stack named as
        // the target of "sort lines".
        if (!field || m_target->hasTextTerms())
            return (void)context.raiseError(ZKExecError::SortErrorSorting);
        if (!field->sortText(context, reference.part, sortedChunks(), m_ascending, m_form, m_key.get()) &&
            !context.hasFailed())
            context.raiseError(ZKExecError::SortErrorSorting);
    }

    void sortButton(ZKExecutionContext& context, ZKButton& button)
    {
        ZKObjectHandle handle(&button);
        // Holds its own reference to the menu text, as the sort may run scripts while it reads it.
        ZKRef<ZKStringRef> text = ZKRetain(button.menuText());
        ZKRef<ZKStringRef> sorted;
        ZKInterfaceExecSortContainer(context, text, sortedChunks(), m_ascending, m_form, m_key.get(), sorted.inOut());
        // A sort key that is an expression runs scripts, which may have deleted the button.
        if (!context.hasFailed() && sorted && handle)
            button.setText(sorted);
    }

    // The cards of the stack that the target names, or of the default stack; a control's lines instead.
    void sortCards(ZKExecutionContext& context)
    {
        // Used when no target was written, as in "sort cards by x"; it may be null, which the test
        // further down catches.
        ZKObject* object = gZKStacks.defaultStack;
        if (m_target) {
            ZKObjectReference reference;
            if (!findObject(context, reference))
                return sortCardsOfText(context);
            if (reference.object->isControl()) {
                // The type must change before exec is called again: while isCards() is true, exec
                // would come straight back here without end.
                m_type = SortTarget::Lines;
                return exec(context);
            }
            object = reference.object;
        }
        // Turns away a missing target with a type other than cards, a missing default stack, and
        // objects that are not stacks. The cast below depends on the last test.
        if (!isCards() || !object || !object->is(ZKObjectType::Stack))
            return (void)context.raiseError(ZKExecError::SortErrorSorting);
        ZKInterfaceExecSortCardsOfStack(context, *static_cast<ZKStack*>(object), m_ascending, m_form, m_key.get(),
                                        m_type == SortTarget::MarkedCards);
    }

    // What names no object is read as text, which has no cards to sort.
    void sortCardsOfText(ZKExecutionContext& context)
    {
        ZKRef<ZKStringRef> text;
        // The text is evaluated only so that a failure in it is reported as such; if it can be
        // read, the general sort error is raised. Both ways end in an error.
        if (context.evalExprAsString(m_target, ZKExecError::SortCantFindObjectToSort, text))
            context.raiseError(ZKExecError::SortErrorSorting);
    }

    // Asks whether the target names an object without reporting anything if it does not. Errors
    // are locked during the lookup and the failure state is cleared after it, so callers can go on
    // to treat the target as text. On true, reference.object is not null.
    bool findObject(ZKExecutionContext& context, ZKObjectReference& reference) const
    {
        ZKScopedErrorLock quiet;
        const bool found = m_target->getObject(context, reference, ZKChunkSources::Ignored) && reference.object;
        context.clearFailure();
        return found;
    }

    bool isCards() const { return m_type == SortTarget::Cards || m_type == SortTarget::MarkedCards; }

    bool takeWord(ZKScriptPoint& point, ZKSortWord word)
    {
        switch (word) {
        case ZKSortWord::Lines:
            m_type = SortTarget::Lines;
            break;
        case ZKSortWord::Items:
            m_type = SortTarget::Items;
            break;
        case ZKSortWord::Marked:
            m_type = SortTarget::MarkedCards;
            break;
        case ZKSortWord::Cards:
            // Keeps "marked cards" from being widened to all cards, since Cards is read after
            // Marked has set the type.
            if (m_type != SortTarget::MarkedCards)
                m_type = SortTarget::Cards;
            break;
        case ZKSortWord::Ascending:
            m_ascending = true;
            break;
        case ZKSortWord::Descending:
            m_ascending = false;
            break;
        case ZKSortWord::Of:
            return parseDestination(point, m_target, ZKParseError::SortBadObject);
        case ZKSortWord::By:
            // "sort by x" names neither type nor target and means the cards of the default stack.
            // With "sort lines by x" the type stays Lines.
            if (m_type == SortTarget::None && !m_target)
                m_type = SortTarget::Cards;
            return parseOperand(point, m_key, ZKParseError::SortBadExpression);
        // Any remaining sort word is taken as the form of comparison; if several are given, the
        // last one counts.
        default:
            m_form = word;
            break;
        }
        return true;
    }

    // Whether the target is an object, whose own sort is another operation; a range of a button's text is sorted as
    // any other text.
    bool namesObject(ZKExecutionContext& context) const
    {
        ZKObjectReference object;
        // Ranges of a field's text still count as an object here, so that sortObject refuses them
        // instead of exec sorting them as plain text.
        return findObject(context, object) && !(m_target->hasTextTerms() && ZKAsButton(object.object));
    }

    // With no chunk type given, as in "sort x", the text is sorted by lines.
    ZKSortedChunks sortedChunks() const
    {
        return m_type == SortTarget::Items ? ZKSortedChunks::Items : ZKSortedChunks::Lines;
    }

    ZKChunkPtr m_target;
    // Null when the statement has no "by"; the sort operations are then passed a null key.
    ZKExpressionPtr m_key;
    SortTarget m_type = SortTarget::None;
    ZKSortWord m_form = ZKSortWord::Text;
    bool m_ascending = true;
};

// None means that neither "regex" nor "wildcard" was written; exec and compile treat it as
// Wildcard.
enum class PatternKind : uint8_t { None, Wildcard, Regex };

class ZKFilter final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (point.skip("lines"))
            m_lines = true;
        else if (point.skip("items"))
            m_lines = false;
        else
            m_lines = true, m_chunkGiven = false;
        // "of" is required only after "lines" or "items". "filter x with y" goes straight to its
        // source and works on lines.
        if (m_chunkGiven && !point.expect(ZKKeywordKind::Of, ZKParseError::FilterBadContainer))
            return false;
        if (!parseSource(point) || !parseMatching(point))
            return false;
        if (point.skip("regex"))
            m_kind = PatternKind::Regex;
        else if (point.skip("wildcard"))
            m_kind = PatternKind::Wildcard;
        point.skip("pattern");
        if (!parseOperand(point, m_pattern, ZKParseError::FilterBadPattern))
            return false;
        return !point.skip(ZKPreposition::Into) || parseDestination(point, m_into, ZKParseError::FilterBadContainer);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> source;
        ZKRef<ZKStringRef> pattern;
        // After parse exactly one of m_container and m_source is set, and it supplies the text.
        if (!context.evalExprAsString(m_container ? static_cast<ZKExpression*>(m_container.get()) : m_source.get(),
                                      ZKExecError::FilterBadSourceString, source) ||
            !context.evalExprAsString(m_pattern, ZKExecError::FilterBadPatternString, pattern))
            return;
        ZKRef<ZKStringRef> result;
        (m_kind == PatternKind::Regex ? ZKStringsExecFilterRegex : ZKStringsExecFilterWildcard)(
            context, source, pattern, m_without, m_lines, result.inOut());
        // A pattern that does not compile leaves the filter's own error after the operation's.
        if (context.hasFailed())
            return context.raiseError(ZKExecError::FilterCantSetDestination);
        // "into" wins over the source container. "filter t with p" changes t, while "filter t with
        // p into u" leaves t alone. An expression source without "into" has no destination, and
        // its result goes to "it".
        ZKChunk* destination = m_into ? m_into.get() : m_container.get();
        if (!destination) {
            context.setIt(result.getOr(kZKEmptyString));
            return;
        }
        // A null result is stored as an empty string, so the destination is overwritten even then.
        if (!destination->setValue(context, ZKPreposition::Into, result.getOr(kZKEmptyString)))
            context.raiseError(ZKExecError::FilterCantSetDestination);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginStatement();
        if (m_container)
            m_container->compileOut(log);
        else
            ZKTraceEntry(m_source).write(log);
        ZKTraceEntry(m_pattern).write(log);
        log.pushBool(m_without);
        log.pushBool(m_lines);
        const bool regex = m_kind == PatternKind::Regex;
        // The IntoIt names stand for the case in which exec finds no destination chunk.
        if (m_container || m_into) {
            if (m_into)
                m_into->compileOut(log);
            log.exec(regex ? "Strings.FilterRegex" : "Strings.FilterWildcard");
        } else {
            log.exec(regex ? "Strings.FilterRegexIntoIt" : "Strings.FilterWildcardIntoIt");
        }
        log.endStatement();
    }

private:
    // A container if one can be read there, and otherwise an expression.
    bool parseSource(ZKScriptPoint& point)
    {
        // A copy of the position, to return to if the attempt at a container fails.
        const ZKScriptPoint start = point;
        {
            ZKScopedErrorLock quiet;
            // Reading a container is not enough, as it may be just the start of an expression. In
            // "filter a & b with p", a is read but "&" follows, so the source is read again as the
            // whole of a & b.
            if (parseDestination(point, m_container, ZKParseError::FilterBadContainer) && nextIsMatching(point))
                return true;
        }
        point = start;
        // Must be cleared: a container left over from the attempt would be taken by exec as both
        // source and destination. The error lock has ended by now, so errors in the expression are
        // reported.
        m_container.reset();
        return parseOperand(point, m_source, ZKParseError::FilterBadContainer);
    }

    static bool nextIsMatching(const ZKScriptPoint& point)
    {
        return point.nextIs("with") || point.nextIs("without") || point.nextIs("matching") || point.nextIs("not");
    }

    bool parseMatching(ZKScriptPoint& point)
    {
        if (point.skip("with") || point.skip("matching"))
            return true;
        // "not" counts only when "matching" follows it; otherwise m_without stays false and the
        // parse fails.
        m_without = point.skip("without") || (point.skip("not") && point.skip("matching"));
        return m_without || point.fail(ZKParseError::FilterExpectedWith);
    }

    ZKChunkPtr m_container;
    ZKChunkPtr m_into;
    ZKExpressionPtr m_source;
    ZKExpressionPtr m_pattern;
    PatternKind m_kind = PatternKind::None;
    bool m_lines = true;
    bool m_chunkGiven = true;
    bool m_without = false;
};

} // namespace

void ZKRegisterSortFilterCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ZKSort>(ZKCommandCode::Sort);
    registry.command<ZKFilter>(ZKCommandCode::Filter);
}
