// The report of an uncaught error on standard error when there is no user interface.
#include "object/error_report.h"

#include "foundation/string.h"
#include "object/object.h"
#include "stack/stack.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"
#include "system/system_globals.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kItemDelimiter = ',';

// One line of an error list: "code,line,column" or "code,line,column,hint".
struct ErrorLine {
    uint16_t code = 0;
    uint16_t line = 0;
    std::string hint;
};

std::optional<uint16_t> numberAt(std::string_view& text)
{
    const size_t end = std::min(text.find(kItemDelimiter), text.size());
    uint16_t number = 0;
    if (std::from_chars(text.data(), text.data() + end, number).ec != std::errc())
        return std::nullopt;
    text.remove_prefix(std::min(end + 1, text.size()));
    return number;
}

std::optional<ErrorLine> parseLine(std::string_view text)
{
    const auto code = numberAt(text);
    const auto line = numberAt(text);
    const auto column = numberAt(text);
    if (!code || !line || !column)
        return std::nullopt;
    return ErrorLine{*code, *line, std::string(text)};
}

// A text that a script threw stands first in the list as it is, at the place of the statement that threw it.
std::vector<ErrorLine> parseList(ZKStringRef errors, uint16_t firstLine)
{
    std::vector<ErrorLine> lines;
    std::istringstream text(ZKStringToStdUTF8(errors));
    for (std::string line; std::getline(text, line);) {
        if (auto parsed = parseLine(line))
            lines.push_back(std::move(*parsed));
        else if (lines.empty())
            lines.push_back({static_cast<uint16_t>(ZKExecError::Unspecified), firstLine, std::move(line)});
    }
    return lines;
}

bool isObjectName(const ErrorLine& error, ZKErrorListKind kind)
{
    return kind == ZKErrorListKind::Execution ? error.code == static_cast<uint16_t>(ZKExecError::ObjectName)
                                              : error.code == static_cast<uint16_t>(ZKParseError::ObjectName);
}

// The first error that says what went wrong, rather than which object it was in.
const ErrorLine* firstCause(const std::vector<ErrorLine>& errors, ZKErrorListKind kind)
{
    for (const ErrorLine& error : errors) {
        if (!isObjectName(error, kind))
            return &error;
    }
    return nullptr;
}

bool isHandlerLine(const ErrorLine& error, ZKErrorListKind kind)
{
    return kind == ZKErrorListKind::Execution && error.code == static_cast<uint16_t>(ZKExecError::HandlerBadStatement);
}

// Each handler that an error ends adds a line with its name, at the statement of the handler's own that failed: the
// innermost first, then each caller. Each object whose script they are in follows its lines with a line that names it.
// The statement may be an "if" or a "repeat" around the call; the call itself is the first of the lines that the
// failure added in that handler.
struct HandlerStep {
    std::string handler;
    uint16_t line = 0;
    // Empty for the script in which the error happened.
    std::string objectName;
};

std::vector<HandlerStep> handlerChain(const std::vector<ErrorLine>& errors, ZKErrorListKind kind)
{
    std::vector<HandlerStep> chain;
    std::optional<std::string> firstObject;
    size_t unnamed = 0;
    std::optional<uint16_t> failedLine;
    for (const ErrorLine& error : errors) {
        if (isHandlerLine(error, kind)) {
            chain.push_back({error.hint, failedLine.value_or(error.line), {}});
            failedLine.reset();
            continue;
        }
        if (!isObjectName(error, kind)) {
            if (!failedLine && error.line != 0)
                failedLine = error.line;
            continue;
        }
        if (!firstObject)
            firstObject = error.hint;
        for (; unnamed < chain.size(); ++unnamed)
            chain[unnamed].objectName = error.hint == *firstObject ? std::string() : error.hint;
    }
    return chain;
}

// The file and its line for the script of a script-only stack, and otherwise the line of the object's script.
std::string placeOf(ZKObject& object, uint16_t line)
{
    const auto* stack = object.is(ZKObjectType::Stack) ? static_cast<ZKStack*>(&object) : nullptr;
    const std::string name = ZKStringToStdUTF8(object.formatName(ZKNameForm::Name));
    if (stack && stack->scriptFileLine() != 0) {
        const std::string file = ZKStringToStdUTF8(stack->scriptFile());
        return line == 0 ? file : file + ", line " + std::to_string(stack->scriptFileLine() - 1 + line);
    }
    return line == 0 ? "in the script of " + name : "line " + std::to_string(line) + " of the script of " + name;
}

// The line as a reader of the file finds it.
uint16_t fileLineOf(ZKObject& object, uint16_t line)
{
    const auto* stack = object.is(ZKObjectType::Stack) ? static_cast<ZKStack*>(&object) : nullptr;
    if (!stack || stack->scriptFileLine() == 0 || line == 0)
        return line;
    return static_cast<uint16_t>(std::min<uint32_t>(stack->scriptFileLine() - 1 + line, UINT16_MAX));
}

std::string callerPlace(ZKObject& scriptObject, const HandlerStep& step)
{
    if (step.objectName.empty())
        return placeOf(scriptObject, step.line);
    return "line " + std::to_string(step.line) + " of the script of " + step.objectName;
}

std::string messageOf(const ErrorLine& error, ZKErrorListKind kind)
{
    std::string message =
        kind == ZKErrorListKind::Execution ? ZKExecErrorMessage(error.code) : ZKParseErrorMessage(error.code);
    if (!error.hint.empty())
        message += (message.empty() ? "" : ": ") + error.hint;
    return message;
}

} // namespace

void ZKPrintScriptError(ZKStringRef errors, ZKErrorListKind kind, ZKObject& scriptObject, uint16_t firstLine,
                        uint16_t firstColumn)
{
    const std::string program = ZKStringToStdUTF8(gZKSystem.programPath.getOr(kZKEmptyString));
    std::fprintf(stderr, "%s: Script %s error at line %d, column %d\n", program.c_str(),
                 kind == ZKErrorListKind::Execution ? "execution" : "parsing", fileLineOf(scriptObject, firstLine),
                 firstColumn);
    const std::vector<ErrorLine> lines = parseList(errors, firstLine);
    const ErrorLine* cause = firstCause(lines, kind);
    if (!cause)
        return;

    const std::vector<HandlerStep> chain = handlerChain(lines, kind);
    std::string details = placeOf(scriptObject, cause->line);
    if (!chain.empty())
        details += ", in handler \"" + chain.front().handler + "\"";
    std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), details.c_str(), messageOf(*cause, kind).c_str());
    for (size_t index = 1; index < chain.size(); ++index) {
        std::fprintf(stderr, "%s:   called from handler \"%s\", %s\n", program.c_str(), chain[index].handler.c_str(),
                     callerPlace(scriptObject, chain[index]).c_str());
    }
}
