// The base of the built-in functions, and the templates from which most of them are made in one line.
#include "syntax/function.h"

#include "lang/chunk.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/error_list.h"

#include <array>

namespace {

// Lists up to this long need no allocation.
constexpr size_t kShortListLength = 8;

// An element that does not convert ends the walk with false. The numbers gathered so far stay in
// the vector, but evalCollection then raises an error, and eval returns before the operation could
// read them.
bool appendElements(const ZKExecutionContext& context, ZKArrayRef array, std::vector<double>& numbers)
{
    numbers.reserve(ZKArrayGetCount(array));
    for (const ZKArrayElement element : ZKArrayElements(array)) {
        if (!context.convertToReal(element.value, numbers.emplace_back()))
            return false;
    }
    return true;
}

// An empty item counts as 0, and a final comma begins no item.
bool appendItems(const ZKExecutionContext& context, ZKStringRef text, std::vector<double>& numbers)
{
    // The text "1,2,,4," has length 7 and yields "1", "2", "" and "4"; start then becomes 7, which
    // ends the loop. Empty text yields no numbers at all.
    const uint32_t length = ZKStringGetLength(text);
    for (uint32_t start = 0; start < length;) {
        // The outcome of the search is not tested: the loop relies on this preset to end the last
        // item where the text ends.
        uint32_t end = length;
        ZKStringFirstIndexOfChar(text, ',', start, kZKStringOptionCompareExact, end);
        ZKRef<ZKStringRef> item;
        if (!ZKStringCopySubstring(text, ZKRangeMakeMinMax(start, end), item.out()) ||
            !context.convertToReal(item, numbers.emplace_back()))
            return false;
        // Steps over the comma. After the last item this is length + 1, which also ends the loop.
        start = end + 1;
    }
    return true;
}

bool appendNumbers(const ZKExecutionContext& context, const ZKExecValue& value, std::vector<double>& numbers)
{
    // An array is read element by element. Any other value, a lone number included, goes by way of
    // its text and is split at commas.
    if (value.is(ZKExecValueType::Array))
        return appendElements(context, value.array(), numbers);
    ZKRef<ZKStringRef> text;
    return context.convert(value, text) && appendItems(context, text, numbers);
}

} // namespace

bool ZKFunction::parse(ZKScriptPoint& point, ZKThePrefix prefix)
{
    return prefix == ZKThePrefix::Present || parseNoArguments(point) || point.fail(ZKParseError::FunctionBadForm);
}

bool ZKFunction::parseObjectArgument(ZKScriptPoint& point, std::unique_ptr<ZKChunk>& object, ZKThePrefix prefix,
                                     ZKObjectArgument argument)
{
    const bool isRequired = argument == ZKObjectArgument::Required;
    // "of" is tried first, with or without "the". After "the", an optional object without "of"
    // counts as left out, and a parenthesis that follows stays unread.
    if (point.skip(ZKKeywordKind::Of))
        return parseChunk(point, object, ZKParseError::FunctionBadObject);
    if (prefix == ZKThePrefix::Present && !isRequired)
        return true;
    if (!point.expect(ZKTokenClass::LeftParenthesis, ZKParseError::FunctionMissingLeftParen))
        return false;
    if (!isRequired && point.skip(ZKTokenClass::RightParenthesis))
        return true;
    return parseChunk(point, object, ZKParseError::FunctionBadObject) &&
           point.expect(ZKTokenClass::RightParenthesis, ZKParseError::FunctionMissingRightParen);
}

bool ZKFunction::failAtNode(ZKParseError error) const
{
    gZKParseErrors.addWithoutText(error, line(), column());
    return false;
}

bool ZKFunction::parseTwoArgumentsOrFail(ZKScriptPoint& point, ZKExpressionPtr& first, ZKExpressionPtr& second,
                                         ZKParseError error, ZKArgumentsFailAt failAt)
{
    if (parseTwoArguments(point, first, second))
        return true;
    return failAt == ZKArgumentsFailAt::Point ? point.fail(error) : failAtNode(error);
}

void ZKNullaryFunction::compile(ZKSyntaxTraceLog& log)
{
    trace(log, m_method);
}

bool ZKUnaryFunction::parse(ZKScriptPoint& point, ZKThePrefix prefix)
{
    return parseOneArgument(point, m_argument, prefix) || point.fail(m_parseError);
}

void ZKUnaryFunction::compile(ZKSyntaxTraceLog& log)
{
    trace(log, m_method, {m_argument});
}

bool ZKListFunction::parse(ZKScriptPoint& point, ZKThePrefix)
{
    return parseParameterList(point, m_parameters) || failAtNode(m_parseError);
}

void ZKListFunction::eval(ZKExecutionContext& context, ZKExecValue& result)
{
    // Left without values, since evalNumbers fills each place handed on or fails, and after a
    // failure the operation is not called. Both buffers are declared out here because the span
    // points into one of them until the operation returns.
    std::array<double, kShortListLength> few;
    std::vector<double> many;
    std::span<double> numbers;
    if (m_parameters.size() == 1) {
        evalCollection(context, many);
        // The span is taken after the vector has stopped growing, as growth may move its storage.
        numbers = many;
    } else {
        // Three parameters use the first 3 places of the array, nine make the vector grow to 9,
        // and none gives an empty span.
        if (m_parameters.size() > few.size())
            many.resize(m_parameters.size());
        numbers = many.empty() ? std::span(few).first(m_parameters.size()) : std::span(many);
        evalNumbers(context, numbers);
    }
    if (context.hasFailed())
        return context.raiseError(m_evalError);

    double answer = 0;
    m_operation(context, numbers, answer);
    if (!context.hasFailed())
        result.set(answer);
}

void ZKListFunction::evalNumbers(ZKExecutionContext& context, std::span<double> numbers)
{
    // Walks in step with the parameters; eval made the span exactly as long as their list. The
    // first failure stops the walk, so later parameters are not evaluated.
    auto number = numbers.begin();
    for (ZKParameter& parameter : m_parameters) {
        ZKExecValue value;
        if (!parameter.evalExecValue(context, value) || !context.convert(value, *number++))
            return context.raiseError(ZKExecError::FunctionBadSource);
    }
}

void ZKListFunction::evalCollection(ZKExecutionContext& context, std::vector<double>& numbers)
{
    ZKExecValue value;
    if (!m_parameters.first()->evalExecValue(context, value) || !appendNumbers(context, value, numbers))
        context.raiseError(ZKExecError::FunctionBadSource);
}

void ZKListFunction::compile(ZKSyntaxTraceLog& log)
{
    log.beginExpression();
    for (ZKParameter& parameter : m_parameters)
        parameter.compileArgument(log);
    // Gathers the arguments just logged into one list, so its count has to match the loop above.
    log.pushList(m_parameters.size());
    log.eval(m_method);
    log.endExpression();
}
