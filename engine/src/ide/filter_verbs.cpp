// "_internal filter controls" and the "_internal syntax" verbs: finding the objects of a stack by a property, and
// the syntax trace of an object's script.
#include "exec/logic/comparison.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "ide/internal_verbs.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/handler_list.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "object/object_visitor.h"
#include "object/script_access.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "support/exec_errors.h"
#include "support/line_list.h"

namespace {

// Runs the filter and syntax statements. A filter parses into a stack chunk, a property, an
// operator and a pattern expression; running it evaluates the pattern, walks the stack's cards
// with a visitor and puts the matches in "it". For each object the visitor reads the property as a
// value and tests that value against the pattern. The compile statement instead parses one
// object's script into a local handler list and puts the trace of that list in "it".
enum class FilterProperty : uint8_t { ScriptLines = 1, Name = 2, Visible = 3, Type = 4 };

enum class FilterOperator : uint8_t {
    // No operator word: nothing matches.
    None = 0,
    LessThan = 1,
    LessThanOrEqual = 2,
    Equal = 3,
    NotEqual = 4,
    GreaterThanOrEqual = 5,
    GreaterThan = 6,
    BeginsWith = 7,
    EndsWith = 8,
    Contains = 9,
};

struct PropertyWord {
    const char* word;
    FilterProperty property;
};
constexpr PropertyWord kPropertyWords[] = {
    {"scriptlines", FilterProperty::ScriptLines},
    {"name", FilterProperty::Name},
    {"visible", FilterProperty::Visible},
    {"type", FilterProperty::Type},
};

struct OperatorWord {
    ZKOperatorCode code;
    FilterOperator filter;
    // "begins with", "ends with".
    bool takesWith;
};
// Rows are tried from the top and the first operator found in the script decides. A row with
// takesWith set also needs the word "with" after it.
constexpr OperatorWord kOperatorWords[] = {
    {ZKOperatorCode::LessThan, FilterOperator::LessThan, false},
    {ZKOperatorCode::LessThanOrEqual, FilterOperator::LessThanOrEqual, false},
    {ZKOperatorCode::Equal, FilterOperator::Equal, false},
    {ZKOperatorCode::NotEqual, FilterOperator::NotEqual, false},
    {ZKOperatorCode::GreaterThanOrEqual, FilterOperator::GreaterThanOrEqual, false},
    {ZKOperatorCode::GreaterThan, FilterOperator::GreaterThan, false},
    {ZKOperatorCode::Begins, FilterOperator::BeginsWith, true},
    {ZKOperatorCode::Ends, FilterOperator::EndsWith, true},
    {ZKOperatorCode::Contains, FilterOperator::Contains, false},
};

// Counts line feeds, not lines: "a\nb" gives 1 and "a\nb\n" gives 2. A null script gives 0.
uint32_t countLineFeeds(ZKStringRef script)
{
    uint32_t count = 0;
    const uint32_t length = script ? ZKStringGetLength(script) : 0;
    for (uint32_t index = 0; index < length; index++)
        count += ZKStringGetCharAtIndex(script, index) == '\n' ? 1 : 0;
    return count;
}

// The result holds its own reference, which is why the shared constants and the object's name are
// retained before being returned. Null means there is no value to test, and the visitor then
// leaves the object out.
ZKRef<ZKValueRef> valueOf(ZKObject& object, FilterProperty property)
{
    switch (property) {
    case FilterProperty::ScriptLines: {
        // The script of a stack saved with a password is held scrambled.
        const ZKScriptAccess access(object);
        ZKRef<ZKNumberRef> number;
        // The count is taken while the access object above is still in scope; reading the script
        // after this block could meet the scrambled text.
        ZKNumberCreateWithInteger(static_cast<int32_t>(countLineFeeds(object.script())), number.out());
        return number;
    }
    case FilterProperty::Name:
        // An unnamed object yields the empty string, not null, so it still goes through the
        // comparison.
        return object.name() ? ZKRef<ZKValueRef>(ZKRetain(ZKNameGetString(object.name())))
                             : ZKRef<ZKValueRef>(ZKRetain(kZKEmptyString));
    case FilterProperty::Visible:
        return ZKRetain(object.isVisible(false) ? kZKTrue : kZKFalse);
    case FilterProperty::Type: {
        ZKRef<ZKStringRef> type;
        ZKStringCreateWithCString(object.getTypeName(), type.out());
        return type;
    }
    }
    return nullptr;
}

// Tests the value as text, so a number works too: a script with 12 line feeds begins with "1".
// Begins and ends ignore case but contains is exact: for the name "Button", begins with "bu" holds
// and contains "bu" does not. A value that cannot become a string does not match.
bool textTest(ZKExecutionContext& context, ZKValueRef value, ZKStringRef pattern, FilterOperator test)
{
    ZKRef<ZKStringRef> text;
    if (!context.convertToString(value, text.out()))
        return false;
    switch (test) {
    case FilterOperator::BeginsWith:
        return ZKStringBeginsWith(text.get(), pattern, kZKStringOptionCompareCaseless);
    case FilterOperator::EndsWith:
        return ZKStringEndsWith(text.get(), pattern, kZKStringOptionCompareCaseless);
    // Only Contains arrives here, since holds deals with the comparison operators and None itself.
    default:
        return ZKStringContains(text.get(), pattern, kZKStringOptionCompareExact);
    }
}

// Each comparison call returns whether it worked and writes its answer to the last argument. Both
// are checked, so a failed comparison counts as no match.
bool holds(ZKExecutionContext& context, ZKValueRef value, ZKStringRef pattern, FilterOperator test)
{
    bool equal = false;
    int32_t order = 0;
    switch (test) {
    case FilterOperator::None:
        return false;
    case FilterOperator::Equal:
        return ZKLogicCompareForEquality(context, value, pattern, equal) && equal;
    case FilterOperator::NotEqual:
        // Testing success first matters most here: equal starts as false, so without it a failed
        // comparison would pass as "not equal".
        return ZKLogicCompareForEquality(context, value, pattern, equal) && !equal;
    case FilterOperator::LessThan:
        return ZKLogicCompareForOrder(context, value, pattern, order) && order < 0;
    case FilterOperator::LessThanOrEqual:
        return ZKLogicCompareForOrder(context, value, pattern, order) && order <= 0;
    case FilterOperator::GreaterThanOrEqual:
        return ZKLogicCompareForOrder(context, value, pattern, order) && order >= 0;
    case FilterOperator::GreaterThan:
        return ZKLogicCompareForOrder(context, value, pattern, order) && order > 0;
    default:
        return textTest(context, value, pattern, test);
    }
}

// Tests each card and every control on it, groups and what they hold included.
class ZKIdeFilterVisitor final : public ZKObjectVisitor {
public:
    // The context and the pattern are borrowed, not retained, so both must outlive the visitor.
    ZKIdeFilterVisitor(ZKExecutionContext& context, FilterProperty property, FilterOperator test, ZKStringRef pattern)
        : m_context(context), m_property(property), m_test(test), m_pattern(pattern)
    {}

    bool onObject(ZKObject& object) override
    {
        const ZKRef<ZKValueRef> value = valueOf(object, m_property);
        // A missing value or a failed test adds no line, and the return value is the same as for a
        // match.
        if (!value || !holds(m_context, value.get(), m_pattern, m_test))
            return true;
        ZKRef<ZKStringRef> line;
        // A control with id 1005 on card 1002 gives "1005,1002". The card itself gives its own id
        // twice, "1002,1002".
        ZKStringFormat(line.out(), "%u,%u", unsigned(object.id()), unsigned(m_cardId));
        m_found.add(line.get());
        return true;
    }

    bool onCard(ZKCard& card) override
    {
        // The id has to be stored before the card is tested, because onObject writes it into the
        // line of the card and of the controls visited after it.
        m_cardId = card.id();
        return onObject(card);
    }

    bool mayRunScripts() const override { return false; }

    ZKRef<ZKStringRef> found() const { return m_found.text(); }

private:
    ZKExecutionContext& m_context;
    FilterProperty m_property;
    FilterOperator m_test;
    ZKStringRef m_pattern;
    // "id,card id", one line each.
    ZKLineList m_found;
    uint32_t m_cardId = 0;
};

class ZKIdeFilterControls final : public ZKStatement {
public:
    // Accepts: of <stack> where <property> <operator> <pattern>, for example: of stack "Main"
    // where name begins with "b". The pattern stays an expression and is evaluated when the
    // statement runs.
    bool parse(ZKScriptPoint& point) override
    {
        m_stack = std::make_unique<ZKChunk>(ZKChunkUse::Value);
        if (!point.skip(ZKKeywordKind::Of) || !m_stack->parse(point, ZKThePrefix::Absent) ||
            !point.skip(ZKMarkWord::Where))
            return false;
        if (!parseProperty(point) || !parseOperator(point))
            return false;
        return point.parseExpression(ZKExpressionReach::AcrossCommas, m_pattern);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKObject* object = nullptr;
        uint32_t part = 0;
        if (!m_stack->getObjectAndPart(context, object, part))
            return;
        // The chunk can name an object of another type, so this check must stay ahead of the cast
        // to ZKStack below.
        if (!object->is(ZKObjectType::Stack))
            return void(context.fail());
        ZKRef<ZKStringRef> pattern;
        // Evaluated once before the walk, so all objects are tested against the same string. The
        // reference also keeps the string alive for the visitor, which is declared later and so
        // destroyed first.
        if (!context.evalExprAsString(m_pattern, ZKExecError::IDEFilterControlBadPattern, pattern))
            return;
        ZKIdeFilterVisitor visitor(context, m_property, m_test, pattern.get());
        for (ZKCard* card : static_cast<ZKStack*>(object)->cards())
            card->visit({}, 0, visitor);
        const ZKRef<ZKStringRef> found = visitor.found();
        // "it" is replaced only when the list's text could be made.
        if (context.check(found != nullptr))
            context.setIt(found.get());
    }

private:
    // The property is required: when no word of the table fits, the whole statement fails to
    // parse.
    bool parseProperty(ZKScriptPoint& point)
    {
        for (const PropertyWord& word : kPropertyWords) {
            if (point.skip(word.word)) {
                m_property = word.property;
                return true;
            }
        }
        return false;
    }

    bool parseOperator(ZKScriptPoint& point)
    {
        for (const OperatorWord& word : kOperatorWords) {
            if (!point.skip(word.code))
                continue;
            m_test = word.filter;
            // The operator word is already consumed, so "begins" without "with" fails the parse
            // and no further rows are tried.
            return !word.takesWith || point.skip(ZKRepeatWord::With);
        }
        // A missing operator is not a parse error. m_test keeps None, and holds then rejects each
        // object.
        return true;
    }

    // This starting value does not outlast a successful parse, which always sets the property; the
    // None below can.
    FilterProperty m_property = FilterProperty::Name;
    FilterOperator m_test = FilterOperator::None;
    ZKExpressionPtr m_pattern;
    std::unique_ptr<ZKChunk> m_stack;
};

// Accepted for the syntax tools, and does nothing yet when run.
class ZKIdeSyntaxTokenize final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        m_container = std::make_unique<ZKChunk>(ZKChunkUse::Destination);
        return m_container->parse(point, ZKThePrefix::Absent);
    }
    void exec(ZKExecutionContext&) override {}

private:
    std::unique_ptr<ZKChunk> m_container;
};

// Takes two expressions joined by "with". They are parsed and kept, but running the statement
// evaluates neither.
class ZKIdeSyntaxRecognize final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        return point.parseExpression(ZKExpressionReach::AcrossCommas, m_first) && point.skip(ZKRepeatWord::With) &&
               point.parseExpression(ZKExpressionReach::AcrossCommas, m_second);
    }
    void exec(ZKExecutionContext&) override {}

private:
    ZKExpressionPtr m_first;
    ZKExpressionPtr m_second;
};

// "it" becomes the syntax trace of the object's script; a script that does not parse leaves "it" alone, with its
// errors in the parse error list. A locked stack's scripts are not shown.
class ZKIdeSyntaxCompile final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        m_object = std::make_unique<ZKChunk>(ZKChunkUse::Value);
        return m_object->parse(point, ZKThePrefix::Absent);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKObject* object = nullptr;
        uint32_t part = 0;
        if (!m_object->getObjectAndPart(context, object, part)) {
            // The failure left by the chunk is cleared first, so that EditCantFindObject is raised
            // in its place.
            context.clearFailure();
            return context.raiseError(ZKExecError::EditCantFindObject);
        }
        // Leaves quietly, with no error and "it" unchanged. An object that has no stack passes
        // this test.
        if (const ZKStack* stack = object->getStack(); stack && !stack->isScriptReadable())
            return;
        ZKHandlerList handlers;
        // Declared in the if statement, the access object lasts through the parse and ends before
        // the trace is compiled. A null script is parsed as empty text.
        if (const ZKScriptAccess access(*object);
            !handlers.parse(object, object->script() ? object->script() : kZKEmptyString))
            return;
        ZKSyntaxTraceLog log;
        handlers.compile(log);
        // The temporary reference from copyText lives until the end of this statement, so the
        // pointer stays valid during the setIt call.
        context.setIt(log.copyText().get());
    }

private:
    std::unique_ptr<ZKChunk> m_object;
};

} // namespace

// The new statement is blank: parse creates the chunk that exec dereferences, so parse must
// succeed before exec is called.
ZKStatementPtr ZKIdeNewFilterControls()
{
    return std::make_unique<ZKIdeFilterControls>();
}

ZKStatementPtr ZKIdeNewSyntaxTokenize()
{
    return std::make_unique<ZKIdeSyntaxTokenize>();
}

ZKStatementPtr ZKIdeNewSyntaxRecognize()
{
    return std::make_unique<ZKIdeSyntaxRecognize>();
}

// Here too exec relies on the chunk that parse allocates, so the order is parse, then exec.
ZKStatementPtr ZKIdeNewSyntaxCompile()
{
    return std::make_unique<ZKIdeSyntaxCompile>();
}
