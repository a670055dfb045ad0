// The six forms of repeat.
#include "exec/keywords/conditions.h"
#include "exec/keywords/control_flow.h"
#include "exec/keywords/statement_runner.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/text/string_chunks.h"
#include "lang/debugger.h"
#include "lang/text_chunks.h"
#include "lang/variable_reference.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "support/exec_errors.h"

#include <vector>

namespace {

using enum ZKExecStatus;

// The abort key is asked after this many passes, or sooner when something else needs attention.
constexpr uint32_t kAbortKeyInterval = 256;

class Loop {
public:
    Loop(ZKExecutionContext& context, const ZKStatementList& body, ZKScriptPosition position)
        : m_context(context), m_body(body), m_position(position)
    {}

    // Runs the body once. False when the loop is to end, which it then has stored in the context. Inline in each loop,
    // which calls it for every pass.
    [[gnu::always_inline]] bool iterate()
    {
        const ZKExecStatus status = ZKKeywordsRunStatementsInline(m_context, m_body, ZKExecError::RepeatBadStatement, 0,
                                                                  ZKDebuggerOffer::WhenWanted);
        if (status == NextRepeat || (status == Normal && !gZKAttention.exitToTop)) [[likely]] {
            if (gZKAttention.isNeeded() || ++m_passes % kAbortKeyInterval == 0) [[unlikely]]
                return attend();
            return true;
        }
        m_context.setStatus(status == ExitRepeat ? Normal : status);
        return false;
    }

private:
    [[gnu::cold]] bool attend()
    {
        if (gZKAttention.abortRequested || (gZKDisplay && gZKDisplay->abortKey())) {
            m_context.raiseError(ZKExecError::RepeatAborted);
            return false;
        }
        if (ZKDebuggerIsActive())
            ZKDebuggerLineHook(m_context, m_position);
        return !gZKAttention.exitToTop;
    }

    ZKExecutionContext& m_context;
    const std::span<const ZKStatementPtr> m_body;
    ZKScriptPosition m_position;
    uint32_t m_passes = 0;
};

// The loop variable, written and read without boxing when it is a plain variable.
class LoopVariable {
public:
    LoopVariable(ZKExecutionContext& context, ZKVariableReference& reference)
        : m_context(context), m_reference(reference)
    {}

    // False when the value could not be stored, which then has failed the context.
    bool set(ZKExecValue value)
    {
        if (ZKVariable* variable = m_reference.getVariable(m_context)) [[likely]] {
            variable->assign(m_context, std::move(value));
            return true;
        }
        return m_context.check(m_reference.setExecValue(m_context, std::move(value)));
    }

    // The same for a string whose characters were just overwritten. A plain variable that holds it already holds the
    // new text, and is only told of the change.
    [[gnu::always_inline]] bool setRefilled(ZKStringRef string)
    {
        if (ZKVariable* variable = m_reference.getVariable(m_context);
            variable && variable->value().is(ZKExecValueType::String) && variable->value().string() == string) {
            variable->notifyWatchers(m_context);
            return true;
        }
        return set(ZKExecValue(string));
    }

    // The counter of "repeat with", which stays an unboxed number.
    [[gnu::always_inline]] bool setNumber(double value)
    {
        if (ZKVariable* variable = m_reference.getVariable(m_context)) [[likely]] {
            variable->assignNumber(m_context, value);
            return true;
        }
        return m_reference.setExecValue(m_context, ZKExecValue(value));
    }

    // Whether the variable is a plain one that holds this very string.
    bool holds(ZKStringRef string) const { return string && heldString() == string; }

    // The string that a plain variable holds, or null.
    ZKStringRef heldString() const
    {
        const ZKVariable* variable = m_reference.getVariable(m_context);
        return variable && variable->value().is(ZKExecValueType::String) ? variable->value().string() : nullptr;
    }

    // Whether the variable is a plain one that holds this very name.
    bool holds(ZKNameRef name) const
    {
        const ZKVariable* variable = m_reference.getVariable(m_context);
        return variable && variable->value().is(ZKExecValueType::Name) && variable->value().name() == name;
    }

    // Empties a plain variable without telling anyone, for a value that is set at once.
    void forget()
    {
        if (ZKVariable* variable = m_reference.getVariable(m_context))
            variable->clear();
    }

    // Reads the counter of "repeat with" and, when `goesOn` says of its value that the loop goes on, steps it by
    // `step`. False when the counter could not be read or set, which then has failed the context; `goesOn` tells the
    // rest.
    template <typename Test>
    [[gnu::always_inline]] bool step(double step, Test test, bool& goesOn)
    {
        ZKVariable* variable = m_reference.getVariable(m_context);
        if (variable && variable->value().is(ZKExecValueType::Double)) [[likely]] {
            const double value = variable->value().real();
            goesOn = test(value);
            if (goesOn)
                variable->assignNumber(m_context, value + step);
            return true;
        }
        double value;
        if (!readNumber(value))
            return false;
        goesOn = test(value);
        return !goesOn || setNumber(value + step);
    }

    bool readNumber(double& result)
    {
        if (ZKVariable* variable = m_reference.getVariable(m_context)) [[likely]] {
            if (variable->value().is(ZKExecValueType::Double)) {
                result = variable->value().real();
                return true;
            }
            return m_context.convert(variable->value(), result);
        }
        ZKExecValue value;
        m_reference.eval(m_context, value);
        return !m_context.hasFailed() && m_context.convert(value, result);
    }

private:
    ZKExecutionContext& m_context;
    ZKVariableReference& m_reference;
};

// "2.5 times" is three times: reals round half away from zero.
bool evalCount(ZKExecutionContext& context, ZKExpression& count, ZKScriptPosition position, int32_t& result)
{
    double number;
    if (!ZKKeywordsEvalNumber(context, count, position, ZKExecError::RepeatBadForCondition, number))
        return false;
    result = ZKRoundToInteger(number);
    return true;
}

// The text that a loop hands its variable pass after pass. When nobody but the variable kept the string of the pass
// before, its characters are overwritten in place: a loop whose variable is only read makes no string for each pass.
class LoopText {
public:
    // A string that only the variable holds, such as the last chunk of the same loop's run before (an inner loop runs
    // once for each chunk of the outer one), is refilled for the first pass as for the others.
    LoopText(ZKExecutionContext& context, LoopVariable& variable) : m_context(context), m_variable(variable)
    {
        if (const ZKStringRef held = variable.heldString(); held && ZKValueGetRetainCount(held) == 1)
            m_string = ZKRef<ZKStringRef>::retain(held);
    }

    // Text from `origin`, which may be null. False when the loop is to end; when that is for lack of memory, the
    // context has failed.
    bool hand(ZKTextView text, ZKStringRef origin)
    {
        // A string that the body keeps is made to measure; one that it lets go of is made with room for more.
        const bool isUnshared = this->isUnshared();
        if (isUnshared && ZKStringRefill(m_string, text, origin))
            return m_variable.setRefilled(m_string);
        if (!makeString(text, origin, isUnshared ? ZKStringRefillCapacity(text.length()) : 0))
            return false;
        return m_variable.set(ZKExecValue(m_string));
    }

    // Hands the last text once more. A variable that still holds it has it already, and is only told of it again.
    void handAgain() const { m_variable.setRefilled(m_string); }

private:
    bool isUnshared() const
    {
        if (!m_string)
            return false;
        const uint32_t holders = ZKValueGetRetainCount(m_string);
        return holders == 1 || (holders == 2 && m_variable.holds(m_string));
    }

    bool makeString(ZKTextView text, ZKStringRef origin, uint32_t capacity)
    {
        return m_context.check(ZKStringCreateRefillable(text, origin, capacity, m_string.out()));
    }

    ZKExecutionContext& m_context;
    LoopVariable& m_variable;
    // Made here, and so never one of the strings that many share.
    ZKRef<ZKStringRef> m_string;
};

// A value that does not convert ends the loop before its first pass, with no error; one that runs out of memory
// converting fails it.
template <typename T>
bool convertSource(ZKExecutionContext& context, const ZKExecValue& value, ZKRef<T>& result)
{
    ZKErrorReset();
    if (context.convert(value, result))
        return true;
    if (ZKErrorIsPending())
        context.fail();
    return false;
}

// The array is a snapshot in each of these, so that the body can change the variable that it came from.

// A walk names the keys that are whole numbers, and the names stay with the array for the walks after it. That pays
// while the names fit the cache. Beyond the size at which an array's table outgrows it, a name kept for every key costs
// misses in the table of names and memory for as long as the array lasts, so such a walk names each key for its pass
// alone: unless the body keeps the name, it goes before the next one is made, and the table of names stays small. The
// variable gets a name either way, which is what it is wherever it goes (arrayEncode tells a name from a string).
constexpr uint32_t kMostKeysToName = 32768;

void repeatForNamedKeys(ZKExecutionContext& context, Loop& loop, LoopVariable& variable, ZKArrayRef array)
{
    uint32_t walked = 0;
    for (auto [key, value] : ZKArrayElements(array)) {
        if (!variable.set(ZKExecValue(key)) || !loop.iterate())
            return;
        ++walked;
    }
    // The walk stops short of the last key only when a key could not be named.
    context.check(walked == ZKArrayGetCount(array));
}

void repeatForKeys(ZKExecutionContext& context, Loop& loop, LoopVariable& variable, ZKArrayRef array)
{
    if (ZKArrayGetCount(array) <= kMostKeysToName)
        return repeatForNamedKeys(context, loop, variable, array);
    ZKValueRef value = nullptr;
    const uint32_t count = ZKArrayGetCount(array);
    // The name of the pass before, which the walk renames for the next key when the body kept it nowhere else.
    ZKRef<ZKNameRef> key;
    uintptr_t iterator = 0;
    for (uint32_t walked = 0; walked != count; ++walked) {
        // The variable is set to the next name at once.
        if (key && ZKValueGetRetainCount(key) == 2 && variable.holds(key))
            variable.forget();
        // The walk stops short of the last key only when a key could not be named.
        if (!ZKArrayIterateKeyNames(array, iterator, key.inOut(), value))
            return void(context.fail());
        if (!variable.set(ZKExecValue(key)) || !loop.iterate())
            return;
    }
}

// Elements whose keys are whole numbers without a gap come in the order of their numbers, the others in the order of
// the keys.
void repeatForElements(Loop& loop, LoopVariable& variable, ZKArrayRef array)
{
    ZKValueRef value = nullptr;
    // The values are gathered in the order in which they were stored, which reads no slot of the table.
    if (int32_t first = 0; ZKArrayGetIndexRange(array, first)) {
        std::vector<ZKValueRef> values(ZKArrayGetCount(array));
        if (ZKArrayGetValuesByIndex(array, first, values.data(), uint32_t(values.size()))) {
            for (const ZKValueRef element : values) {
                if (!variable.set(ZKExecValue(element)) || !loop.iterate())
                    return;
            }
            return;
        }
    }
    for (uintptr_t iterator = 0; ZKArrayIterateValues(array, iterator, value);) {
        if (!variable.set(ZKExecValue(value)) || !loop.iterate())
            return;
    }
}

void repeatForBytes(ZKExecutionContext& context, Loop& loop, LoopVariable& variable, ZKDataRef data)
{
    const uint32_t count = ZKDataGetLength(data);
    const uint8_t* bytes = ZKDataGetBytePtr(data);
    ZKRef<ZKDataRef> last;
    for (uint32_t index = 0; index != count; ++index) {
        ZKRef<ZKDataRef> byte;
        if (!context.check(ZKDataCreateWithBytes(bytes + index, 1, byte.out())))
            return;
        last = byte;
        if (!variable.set(ZKExecValue(byte)) || !loop.iterate())
            return;
    }
    // After the loop the variable holds the last byte, whatever the body did to it.
    if (last)
        variable.set(ZKExecValue(last));
}

ZKChunkType chunkTypeOf(ZKUnitWord unit)
{
    switch (unit) {
    case ZKUnitWord::Codepoint:
        return ZKChunkType::Codepoint;
    case ZKUnitWord::Codeunit:
        return ZKChunkType::Codeunit;
    case ZKUnitWord::Item:
        return ZKChunkType::Item;
    case ZKUnitWord::Line:
        return ZKChunkType::Line;
    case ZKUnitWord::Paragraph:
        return ZKChunkType::Paragraph;
    case ZKUnitWord::Token:
        return ZKChunkType::Token;
    case ZKUnitWord::Sentence:
        return ZKChunkType::Sentence;
    case ZKUnitWord::Word:
        return ZKChunkType::Word;
    case ZKUnitWord::TrueWord:
        return ZKChunkType::TrueWord;
    default:
        return ZKChunkType::Character;
    }
}

void repeatForChunks(ZKExecutionContext& context, Loop& loop, LoopVariable& variable, ZKStringRef text, ZKUnitWord unit)
{
    std::unique_ptr<ZKTextChunkIterator> chunks = ZKStringsCreateChunkIterator(context, text, chunkTypeOf(unit));
    if (!chunks || !context.check(!chunks->hasFailed()))
        return;
    bool hasChunk = ZKStringsIterateChunk(context, *chunks);
    if (!hasChunk) {
        variable.set(ZKExecValue(kZKEmptyString));
        return;
    }
    LoopText chunk(context, variable);
    while (hasChunk) {
        const ZKStringRef walked = chunks->string();
        if (!chunk.hand(ZKStringGetView(walked).slice(chunks->range()), walked) || !loop.iterate())
            return;
        hasChunk = ZKStringsIterateChunk(context, *chunks);
    }
    // After the loop the variable holds the last chunk, whatever the body did to it.
    chunk.handAgain();
}

// The passes of "repeat with", each direction with its own test of the end.
template <typename Test>
void countWith(ZKExecutionContext& context, Loop& loop, LoopVariable& variable, double step, Test goesOn)
{
    for (bool isGoingOn = false;;) {
        if (!variable.step(step, goesOn, isGoingOn))
            return void(context.fail(ZKExecError::RepeatErrorSettingWithVariable));
        if (!isGoingOn || !loop.iterate())
            return;
    }
}

} // namespace

void ZKKeywordsExecRepeatForever(ZKExecutionContext& context, const ZKStatementList& body, ZKScriptPosition position)
{
    Loop loop(context, body, position);
    while (loop.iterate()) {
    }
}

void ZKKeywordsExecRepeatCount(ZKExecutionContext& context, const ZKStatementList& body, ZKExpression& count,
                               ZKScriptPosition position)
{
    int32_t passes = 0;
    if (!evalCount(context, count, position, passes))
        return;
    Loop loop(context, body, position);
    for (int32_t pass = 0; pass < passes && loop.iterate(); ++pass) {
    }
}

void ZKKeywordsExecRepeatUntil(ZKExecutionContext& context, const ZKStatementList& body, ZKExpression& condition,
                               ZKScriptPosition position)
{
    Loop loop(context, body, position);
    for (bool isTrue = false;;) {
        if (!ZKKeywordsEvalCondition(context, condition, position, ZKExecError::RepeatBadUntilCondition, isTrue) ||
            isTrue || !loop.iterate())
            return;
    }
}

void ZKKeywordsExecRepeatWhile(ZKExecutionContext& context, const ZKStatementList& body, ZKExpression& condition,
                               ZKScriptPosition position)
{
    Loop loop(context, body, position);
    for (bool isTrue = false;;) {
        if (!ZKKeywordsEvalCondition(context, condition, position, ZKExecError::RepeatBadWhileCondition, isTrue) ||
            !isTrue || !loop.iterate())
            return;
    }
}

void ZKKeywordsExecRepeatWith(ZKExecutionContext& context, const ZKStatementList& body, ZKExpression* stepOperand,
                              ZKExpression& start, ZKExpression& end, ZKVariableReference& reference,
                              double defaultStep, ZKScriptPosition position)
{
    double step = defaultStep;
    if (stepOperand &&
        (!ZKKeywordsEvalNumber(context, *stepOperand, position, ZKExecError::RepeatBadWithStepCondition, step) ||
         step == 0))
        return void(context.fail(ZKExecError::RepeatBadWithStepCondition));

    double first, last;
    LoopVariable variable(context, reference);
    if (!ZKKeywordsEvalNumber(context, start, position, ZKExecError::RepeatBadWithStartCondition, first))
        return;
    if (!variable.set(ZKExecValue(first - step)))
        return void(context.fail(ZKExecError::RepeatErrorSettingWithVariable));
    if (!ZKKeywordsEvalNumber(context, end, position, ZKExecError::RepeatBadWithEndCondition, last))
        return;

    Loop loop(context, body, position);
    // The test looks at the value of the pass just finished, so the last pass may overshoot the end.
    if (step >= 0)
        return countWith(context, loop, variable, step, [last](double value) { return value < last; });
    countWith(context, loop, variable, step, [last](double value) { return last < value; });
}

void ZKKeywordsExecRepeatForEach(ZKExecutionContext& context, const ZKStatementList& body, ZKExpression& source,
                                 ZKVariableReference& reference, ZKUnitWord unit, ZKScriptPosition position)
{
    // A variable's value is borrowed where it lies, and converted before anything runs: what the loop walks, it holds.
    ZKExecValue storage;
    const ZKExecValue* value = source.borrow(context);
    if (!value) {
        if (!context.tryEvalExprAsValue(source, position, ZKExecError::RepeatBadForCondition, storage))
            return;
        value = &storage;
    }
    Loop loop(context, body, position);
    LoopVariable variable(context, reference);
    if (unit == ZKUnitWord::Element || unit == ZKUnitWord::Key) {
        ZKRef<ZKArrayRef> array;
        if (!convertSource(context, *value, array))
            return;
        if (unit == ZKUnitWord::Key)
            repeatForKeys(context, loop, variable, array);
        else
            repeatForElements(loop, variable, array);
    } else if (unit == ZKUnitWord::Byte) {
        ZKRef<ZKDataRef> data;
        if (convertSource(context, *value, data))
            repeatForBytes(context, loop, variable, data);
    } else {
        ZKRef<ZKStringRef> text;
        if (convertSource(context, *value, text))
            repeatForChunks(context, loop, variable, text, unit);
    }
}
