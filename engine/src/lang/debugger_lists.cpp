// The breakpoints and watchedVariables properties: one line for each, with an object reference at its start.
#include "lang/chunk.h"
#include "lang/chunk_targets.h"
#include "lang/debugger.h"
#include "lang/script_point.h"
#include "lang/variable.h"
#include "object/object.h"
#include "support/error_list.h"
#include "support/text_bridge.h"

#include <string>
#include <vector>

namespace {

// Blank lines in the middle are kept as empty strings, but a final newline adds none: "a\n\nb\n"
// gives "a", "" and "b". Empty text gives no lines.
std::vector<std::u16string> splitLines(ZKStringRef text)
{
    std::vector<std::u16string> lines;
    std::u16string line;
    for (char16_t unit : ZKStringToStdUTF16(text)) {
        if (unit == u'\n') {
            lines.push_back(std::exchange(line, {}));
        } else {
            line.push_back(unit);
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// The first comma outside double quotes.
size_t findSeparator(std::u16string_view line)
{
    // Object names may hold commas, so in `button "A,B" of card 1,12` the comma before 12 is
    // found. A quote that is never closed hides all commas after it, and the answer is then npos.
    bool inQuotes = false;
    for (size_t index = 0; index != line.size(); ++index) {
        if (line[index] == u'"')
            inQuotes = !inQuotes;
        else if (line[index] == u',' && !inQuotes)
            return index;
    }
    return std::u16string_view::npos;
}

// Returns null when the string cannot be created, so callers must test the result or supply a
// default.
ZKRef<ZKStringRef> toString(std::u16string_view text)
{
    ZKRef<ZKStringRef> result;
    ZKStringCreateWithChars(reinterpret_cast<const ZKUniChar*>(text.data()), static_cast<uint32_t>(text.size()),
                            result.out());
    return result;
}

ZKRef<ZKNameRef> toName(std::u16string_view text)
{
    ZKRef<ZKNameRef> result;
    ZKNameCreate(toString(text).getOr(kZKEmptyString), result.out());
    return result;
}

// The object that the text names, as a script would: `button "OK" of card 1`. Null when there is none.
ZKObject* resolveObject(ZKExecutionContext& context, std::u16string_view reference)
{
    // Text that names no object is an ordinary case for the callers, so the errors of parsing and
    // evaluating it are suppressed.
    const ZKScopedErrorLock quiet;
    ZKRef<ZKStringRef> text = toString(reference);
    if (!text)
        return nullptr;
    ZKScriptPoint point(context, text);
    ZKChunk chunk;
    ZKObjectReference found;
    // The reference is evaluated in a copy, so that whatever evaluation changes in the context
    // itself does not reach the caller's.
    ZKExecutionContext apart = context;
    if (!chunk.parse(point, ZKThePrefix::Absent) || !chunk.getObject(apart, found))
        return nullptr;
    return found.object;
}

// Uses a fresh context, so the caller's conversion settings have no influence. Empty text converts
// to 0 and is refused along with negative numbers; a fraction is rounded.
bool parseLineNumber(std::u16string_view text, uint32_t& line)
{
    int32_t number;
    ZKRef<ZKStringRef> string = toString(text);
    if (!string || !ZKExecutionContext().convertToInteger(string, number) || number <= 0)
        return false;
    line = static_cast<uint32_t>(number);
    return true;
}

// Must follow any change that may make the list empty or no longer empty. It repeats the rule of
// ZKDebuggerSetTracing, and the two must stay alike.
void noteBreakpointCount()
{
    gZKAttention.debugging = gZKDebugger.isTracing || !gZKDebugger.breakpoints.empty();
}

bool appendLine(ZKRef<ZKStringRef>& list, ZKStringRef line)
{
    if (ZKStringGetLength(list) != 0 && !ZKStringAppendFormat(list, "\n"))
        return false;
    return ZKStringAppend(list, line);
}

} // namespace

// For a single object the entries are emptied in place, not erased, so the list keeps its length.
// The line hook and ZKDebuggerGetBreakpoints pass over entries without an object.
void ZKDebuggerClearBreakpoints(const ZKObject* object)
{
    if (!object) {
        gZKDebugger.breakpoints.clear();
        noteBreakpointCount();
        return;
    }
    for (ZKBreakpoint& breakpoint : gZKDebugger.breakpoints) {
        if (breakpoint.object.get() == object) {
            breakpoint.object.reset();
            breakpoint.text.reset();
        }
    }
}

// Replaces the whole list. A line is an object, a line number and an optional text; one whose
// object or number cannot be read is skipped, and the call still succeeds. In `button "A,B" of
// card 1,12,x,y` the rest is "12,x,y", so the number is 12 and the text is "x,y", commas included.
bool ZKDebuggerSetBreakpoints(ZKExecutionContext& context, ZKStringRef text)
{
    gZKDebugger.breakpoints.clear();
    for (const std::u16string& line : splitLines(text)) {
        const size_t separator = findSeparator(line);
        if (separator == std::u16string::npos)
            continue;
        const std::u16string_view rest = std::u16string_view(line).substr(separator + 1);
        const size_t comma = rest.find(u',');
        uint32_t number;
        ZKObject* object = resolveObject(context, std::u16string_view(line).substr(0, separator));
        if (!object || !parseLineNumber(rest.substr(0, comma), number))
            continue;
        ZKRef<ZKStringRef> breakText =
            comma == std::u16string_view::npos ? ZKRetain(kZKEmptyString) : toString(rest.substr(comma + 1));
        gZKDebugger.breakpoints.push_back({ZKObjectHandle(object), number, std::move(breakText)});
    }
    noteBreakpointCount();
    return true;
}

bool ZKDebuggerGetBreakpoints(ZKStringRef& text)
{
    ZKRef<ZKStringRef> list;
    if (!ZKStringCreateMutable(0, list.out()))
        return false;
    for (const ZKBreakpoint& breakpoint : gZKDebugger.breakpoints) {
        if (!breakpoint.object)
            continue;
        ZKRef<ZKStringRef> line;
        const bool hasText = breakpoint.text && ZKStringGetLength(breakpoint.text) != 0;
        // The shorter format leaves the last argument unread, so a breakpoint without text gets no
        // trailing comma.
        if (!ZKStringFormat(line.out(), hasText ? "%@,%d,%@" : "%@,%d",
                            breakpoint.object->formatName(ZKNameForm::LongId).get(), breakpoint.line,
                            breakpoint.text.get()) ||
            !appendLine(list, line))
            return false;
    }
    // Passes ownership to the caller, who must release the string. On failure the parameter is
    // left unset.
    text = list.release();
    return true;
}

void ZKDebuggerClearWatchedVariables()
{
    // The flag in ZKVariable mirrors whether there are watches, so it is changed together with the
    // list.
    gZKDebugger.watchedVariables.clear();
    ZKVariable::setAnyWatched(false);
}

// A line is an object, a handler, a variable and a condition, and the condition may itself contain
// commas. A line with fewer than three commas, even a blank one, ends the call with false.
bool ZKDebuggerSetWatchedVariables(ZKExecutionContext& context, ZKStringRef text)
{
    ZKDebuggerClearWatchedVariables();
    for (const std::u16string& line : splitLines(text)) {
        const std::u16string_view view(line);
        const size_t first = findSeparator(view);
        const size_t second = first == std::u16string_view::npos ? first : view.find(u',', first + 1);
        const size_t third = second == std::u16string_view::npos ? second : view.find(u',', second + 1);
        if (third == std::u16string_view::npos)
            return false;
        const std::u16string_view reference = view.substr(0, first);
        const std::u16string_view handler = view.substr(first + 1, second - first - 1);
        ZKObject* object = reference.empty() ? nullptr : resolveObject(context, reference);
        // Without an object the watch is kept only if the handler is empty too, which makes it a
        // watch on a global. In ",,gCount," the commas are at 0, 1 and 8, so the variable is
        // "gCount" and the condition is empty.
        if (!object && !(reference.empty() && handler.empty()))
            continue;
        // hasObject is stored besides the handle so that a watch whose object has since gone is
        // not mistaken for one on a global.
        gZKDebugger.watchedVariables.push_back(
            {object != nullptr, ZKObjectHandle(object), handler.empty() ? nullptr : toName(handler),
             toName(view.substr(second + 1, third - second - 1)), toString(view.substr(third + 1))});
    }
    ZKVariable::setAnyWatched(!gZKDebugger.watchedVariables.empty());
    return true;
}

bool ZKDebuggerGetWatchedVariables(ZKStringRef& text)
{
    ZKRef<ZKStringRef> list;
    if (!ZKStringCreateMutable(0, list.out()))
        return false;
    for (const ZKWatchedVariable& watch : gZKDebugger.watchedVariables) {
        if (!watch.object)
            continue;
        ZKRef<ZKStringRef> line;
        // A missing handler or condition is written as an empty field, so the line keeps the three
        // commas that ZKDebuggerSetWatchedVariables requires.
        if (!ZKStringFormat(line.out(), "%@,%@,%@,%@", watch.object->formatName(ZKNameForm::LongId).get(),
                            watch.handlerName ? ZKNameGetString(watch.handlerName) : kZKEmptyString,
                            ZKNameGetString(watch.variableName), watch.condition.getOr(kZKEmptyString)) ||
            !appendLine(list, line))
            return false;
    }
    text = list.release();
    return true;
}
