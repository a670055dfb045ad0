// The argument lists of functions, in parentheses or after "the" and "of".
#include "lang/expression.h"
#include "lang/parameter.h"
#include "lang/script_point.h"

namespace {

// Tests and moves on at once: a right parenthesis that comes next is passed, and otherwise reading
// goes on from the same place. The loops below use it after an argument to find the end of the
// list.
bool skipRightParenthesis(ZKScriptPoint& point)
{
    return point.skip(ZKKeywordKind::RightParenthesis);
}

// After an argument: the next token must be a comma, which is passed.
bool expectSeparator(ZKScriptPoint& point)
{
    // Running out of tokens here means that the list was never closed, so the missing parenthesis
    // is reported, not the comma.
    if (!point.nextToken())
        return point.fail(ZKParseError::FunctionMissingRightParen);
    return point.tokenClass() == ZKTokenClass::Comma || point.fail(ZKParseError::FunctionSeparatorNotComma);
}

} // namespace

bool ZKExpression::parseArguments(ZKScriptPoint& point, std::vector<ZKExpressionPtr>& arguments)
{
    initPoint(point);
    if (!point.expect(ZKKeywordKind::LeftParenthesis, ZKParseError::FunctionMissingLeftParen))
        return false;
    // Just an empty list may close here. After a comma the expression parser meets the parenthesis
    // while it still needs a factor, so f(1,) fails, unlike in parseParameterList().
    if (skipRightParenthesis(point))
        return true;
    for (;;) {
        ZKExpressionPtr argument;
        // Commas within inner brackets are joined by the expression parser, so f((1,2),3) gives
        // two arguments.
        if (!point.parseExpression(ZKExpressionReach::UpToComma, argument))
            return point.fail(ZKParseError::FunctionBadParameter);
        arguments.push_back(std::move(argument));
        if (skipRightParenthesis(point))
            return true;
        // A seventh argument must be followed by the right parenthesis; a comma there is reported
        // as the missing parenthesis.
        if (arguments.size() == kMaxArguments)
            return point.fail(ZKParseError::FunctionMissingRightParen);
        if (!expectSeparator(point))
            return false;
    }
}

bool ZKExpression::parseVariableArguments(ZKScriptPoint& point, size_t minimum,
                                          std::initializer_list<ZKExpressionPtr*> places)
{
    std::vector<ZKExpressionPtr> arguments;
    // The count is checked before anything is stored, so a failure leaves the caller's places
    // untouched.
    if (!parseArguments(point, arguments) || arguments.size() < minimum || arguments.size() > places.size())
        return false;
    auto place = places.begin();
    // With fewer arguments than places, the last places keep what they held: f(x) read with a
    // minimum of 1 and two places sets the first and leaves the second alone.
    for (ZKExpressionPtr& argument : arguments)
        **place++ = std::move(argument);
    return true;
}

bool ZKExpression::parseNoArguments(ZKScriptPoint& point)
{
    return parseVariableArguments(point, 0, {});
}

bool ZKExpression::parseOptionalArgument(ZKScriptPoint& point, ZKExpressionPtr& first, ZKThePrefix prefix)
{
    if (prefix == ZKThePrefix::Absent)
        return parseVariableArguments(point, 0, {&first});
    initPoint(point);
    // The argument may be left out after "the" as well; `first` then stays as it was.
    if (!point.skip(ZKKeywordKind::Of))
        return true;
    return point.parseExpression(ZKExpressionReach::UpToComma, first) || point.fail(ZKParseError::FunctionBadParameter);
}

bool ZKExpression::parseOneArgument(ZKScriptPoint& point, ZKExpressionPtr& first, ZKThePrefix prefix)
{
    if (prefix == ZKThePrefix::Absent)
        return parseVariableArguments(point, 1, {&first});
    initPoint(point);
    // A single factor is read, so "the f of x + 1" means f of x, plus 1. parseOptionalArgument()
    // reads up to a comma and would take x + 1 whole.
    return point.expect(ZKKeywordKind::Of, ZKParseError::FunctionMissingOf) &&
           (point.parseExpression(ZKExpressionReach::SingleFactor, first) ||
            point.fail(ZKParseError::FunctionBadParameter));
}

bool ZKExpression::parseOneOrTwoArguments(ZKScriptPoint& point, ZKExpressionPtr& first, ZKExpressionPtr& second,
                                          ZKThePrefix prefix)
{
    // The form with "the" has room for one argument, so `second` is never set there.
    return prefix == ZKThePrefix::Present ? parseOneArgument(point, first, ZKThePrefix::Present)
                                          : parseVariableArguments(point, 1, {&first, &second});
}

bool ZKExpression::parseTwoArguments(ZKScriptPoint& point, ZKExpressionPtr& first, ZKExpressionPtr& second)
{
    return parseVariableArguments(point, 2, {&first, &second});
}

bool ZKExpression::parseTwoOrThreeArguments(ZKScriptPoint& point, ZKExpressionPtr& first, ZKExpressionPtr& second,
                                            ZKExpressionPtr& third)
{
    return parseVariableArguments(point, 2, {&first, &second, &third});
}

bool ZKExpression::parseThreeArguments(ZKScriptPoint& point, ZKExpressionPtr& first, ZKExpressionPtr& second,
                                       ZKExpressionPtr& third)
{
    return parseVariableArguments(point, 3, {&first, &second, &third});
}

bool ZKExpression::parseParameterList(ZKScriptPoint& point, ZKParameterList& parameters)
{
    initPoint(point);
    if (!point.expect(ZKKeywordKind::LeftParenthesis, ZKParseError::FunctionMissingLeftParen))
        return false;
    if (skipRightParenthesis(point))
        return true;
    for (;;) {
        // The parameter joins the list before it is parsed, so one that fails stays in it. This
        // loop sets no limit on the count.
        if (!parameters.append().parse(point))
            return point.fail(ZKParseError::FunctionBadParameter);
        if (skipRightParenthesis(point))
            return true;
        if (!expectSeparator(point))
            return false;
        // A trailing comma passes one more, empty argument.
        if (skipRightParenthesis(point)) {
            parameters.append();
            return true;
        }
    }
}
