// The syntax trace log: a text that shows how a script was parsed.
#include "lang/syntax_trace.h"

#include "support/text_bridge.h"

namespace {

constexpr uint32_t kIndentationStep = 2;
// Only the spaces written stop here, at 16 open blocks. m_indentation itself goes on growing, so
// that closing the blocks brings it back to the right depth.
constexpr uint32_t kMaxIndentation = 32;

// By ZKTraceHandlerWord.
constexpr const char* kHandlerWords[] = {
    "", "on", "before", "after", "command", "private command", "function", "private function", "set prop", "get prop"};

// The comma goes in front of every number but the first: 3 and then 4 added to an empty list give
// "3,4".
void appendNumber(std::string& list, uint32_t number)
{
    list += (list.empty() ? "" : ",") + std::to_string(number);
}

ZKRef<ZKStringRef> describe(ZKValueRef value)
{
    ZKRef<ZKStringRef> description;
    return ZKValueCopyDescription(value, description.out()) ? description : ZKRetain(kZKEmptyString);
}

} // namespace

ZKSyntaxTraceLog::ZKSyntaxTraceLog()
{
    ZKStringCreateMutable(0, m_text.out());
}

ZKRef<ZKStringRef> ZKSyntaxTraceLog::copyText() const
{
    ZKRef<ZKStringRef> text;
    // If the buffer could not be created, the log reads as empty.
    ZKStringCopy(m_text.getOr(kZKEmptyString), text.out());
    return text;
}

void ZKSyntaxTraceLog::writeLine(const char* format, ...)
{
    // Without a buffer nothing is written, but the callers' push() arguments have been evaluated
    // by then, so the numbering goes on all the same.
    if (!m_text)
        return;
    ZKStringPad(m_text, kZKIndexMax, std::min(m_indentation, kMaxIndentation), ZKSTR(" "));
    va_list arguments;
    va_start(arguments, format);
    ZKStringAppendFormatV(m_text, format, arguments);
    va_end(arguments);
    ZKStringAppendChar(m_text, '\n');
}

// The line is written before the indentation grows, so that it lines up with the one that closes
// the block. The frame keeps the number of values so far; those pushed from here on belong to the
// block.
void ZKSyntaxTraceLog::openBlock(const char* line)
{
    writeLine("%s", line);
    m_frames.push_back(m_values.size());
    m_indentation += kIndentationStep;
}

// Needs an open block, from openBlock() or beginHandler(). The values pushed inside are dropped
// while the frame still tells where they start, and the indentation shrinks before the line is
// written.
void ZKSyntaxTraceLog::closeBlock(const char* line)
{
    m_indentation -= kIndentationStep;
    m_values.resize(frameStart());
    m_frames.pop_back();
    writeLine("%s", line);
}

uint32_t ZKSyntaxTraceLog::push()
{
    m_values.push_back(m_nextValue);
    return m_nextValue++;
}

// An expression's own number lies just below its frame, where beginExpression() pushed it. With
// nothing below the frame the answer is 0.
uint32_t ZKSyntaxTraceLog::resultNumber() const
{
    return frameStart() == 0 ? 0 : m_values[frameStart() - 1];
}

std::string ZKSyntaxTraceLog::listValuesFrom(size_t start) const
{
    std::string list;
    for (size_t index = start; index < m_values.size(); ++index)
        appendNumber(list, m_values[index]);
    return list;
}

std::string ZKSyntaxTraceLog::listValuesAt(std::initializer_list<uint32_t> positions) const
{
    std::string list;
    for (uint32_t position : positions) {
        // Positions count from 0 within the open block, and one that has no value is left out.
        if (frameStart() + position < m_values.size())
            appendNumber(list, m_values[frameStart() + position]);
    }
    return list;
}

void ZKSyntaxTraceLog::beginHandlerList()
{
    openBlock("begin handler list");
}

void ZKSyntaxTraceLog::endHandlerList()
{
    closeBlock("end handler list");
}

void ZKSyntaxTraceLog::declareGlobal(ZKNameRef name)
{
    writeLine("global %@", ZKNameGetString(name));
}

void ZKSyntaxTraceLog::declareLocal(ZKNameRef name, ZKValueRef initialValue)
{
    if (!initialValue || initialValue == kZKNull)
        writeLine("local %@", ZKNameGetString(name));
    else
        writeLine("local %@ = \"%@\"", ZKNameGetString(name), initialValue);
}

void ZKSyntaxTraceLog::beginHandler(ZKTraceHandlerWord kind, ZKNameRef name)
{
    // Numbers start again at 0 in each handler, and with the values cleared its frame starts at 0
    // too.
    m_nextValue = 0;
    m_values.clear();
    writeLine("begin %s handler %@", kHandlerWords[static_cast<size_t>(kind)], ZKNameGetString(name));
    m_frames.push_back(0);
    m_indentation += kIndentationStep;
}

void ZKSyntaxTraceLog::endHandler()
{
    closeBlock("end handler");
}

void ZKSyntaxTraceLog::declareParameter(ZKNameRef name, bool isByReference)
{
    writeLine("%sparam %@", isByReference ? "ref " : "", ZKNameGetString(name));
}

void ZKSyntaxTraceLog::beginStatement()
{
    openBlock("begin statement");
}

void ZKSyntaxTraceLog::endStatement()
{
    closeBlock("end statement");
}

void ZKSyntaxTraceLog::beginExpression()
{
    // The number is taken before the block opens, so that it outlives endExpression() as an
    // operand of the enclosing block. In a handler's first statement the expression takes 0, an
    // integer inside it prints as "1: push int(5)", returnValue() prints "0: return 1", and the
    // statement's exec() then lists just 0.
    push();
    openBlock("begin expression");
}

void ZKSyntaxTraceLog::endExpression()
{
    closeBlock("end expression");
}

void ZKSyntaxTraceLog::pushValue(ZKValueRef value)
{
    writeLine("%d: push value(%@)", push(), describe(value).get());
}

void ZKSyntaxTraceLog::pushText(std::string_view nativeText)
{
    pushValue(ZKStringFromNative(nativeText).getOr(kZKEmptyString));
}

void ZKSyntaxTraceLog::pushInteger(int32_t value)
{
    writeLine("%d: push int(%d)", push(), value);
}

void ZKSyntaxTraceLog::pushUnsigned(uint32_t value)
{
    writeLine("%d: push uint(%u)", push(), value);
}

void ZKSyntaxTraceLog::pushDouble(double value)
{
    writeLine("%d: push double(%lf)", push(), value);
}

void ZKSyntaxTraceLog::pushPoint(ZKPoint point)
{
    writeLine("%d: push point (%d, %d)", push(), point.x, point.y);
}

void ZKSyntaxTraceLog::pushRectangle(ZKRectangle rectangle)
{
    writeLine("%d: push rectangle (%d, %d, %u, %u)", push(), rectangle.x, rectangle.y, unsigned(rectangle.width),
              unsigned(rectangle.height));
}

void ZKSyntaxTraceLog::pushEnum(const char* typeName, int32_t value)
{
    writeLine("%d: push enum %s(%d)", push(), typeName, value);
}

void ZKSyntaxTraceLog::pushNil()
{
    writeLine("%d: push nil", push());
}

void ZKSyntaxTraceLog::pushBool(bool value)
{
    writeLine("%d: push bool(%s)", push(), value ? "true" : "false");
}

void ZKSyntaxTraceLog::pushList(uint32_t count)
{
    // The count is cut to the values of the open block. With 4, 5 and 6 in it, 7 as the next
    // number and a count of 2, the members are "5,6". They are listed before they are dropped, and
    // the line reads "7: push list(5,6)".
    const size_t start = m_values.size() - std::min<size_t>(count, m_values.size() - frameStart());
    const std::string members = listValuesFrom(start);
    m_values.resize(start);
    writeLine("%d: push list(%s)", push(), members.c_str());
}

void ZKSyntaxTraceLog::exec(const char* method)
{
    writeLine("-: exec %s(%s)", method, listValuesFrom(frameStart()).c_str());
}

void ZKSyntaxTraceLog::execWithArguments(const char* method, std::initializer_list<uint32_t> positions)
{
    writeLine("-: exec %s(%s)", method, listValuesAt(positions).c_str());
}

void ZKSyntaxTraceLog::execUnimplemented()
{
    writeLine("-: exec unimplemented");
}

void ZKSyntaxTraceLog::eval(const char* method)
{
    writeLine("%d: eval %s(%s)", resultNumber(), method, listValuesFrom(frameStart()).c_str());
}

void ZKSyntaxTraceLog::evalUnimplemented()
{
    writeLine("%d: eval unimplemented", resultNumber());
}

void ZKSyntaxTraceLog::returnValue()
{
    // If nothing was pushed inside the expression, the last value is the expression's own number.
    writeLine("%d: return %d", resultNumber(), m_values.empty() ? 0 : m_values.back());
}
