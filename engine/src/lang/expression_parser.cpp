// The expression parser: one pass over the tokens, which keeps the path from the root to the node where the next
// operand or operator goes.
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/handler.h"
#include "lang/handler_call.h"
#include "lang/handler_list.h"
#include "lang/literal.h"
#include "lang/parse_depth.h"
#include "lang/property.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "lang/script_state.h"
#include "lang/variable_reference.h"
#include "support/error_list.h"
#include "support/text_bridge.h"

#include <algorithm>
#include <vector>

// Builds the tree by running step() on one token after another. m_needsFactor says whether an
// operand or an operator is due, and so whether the token is read as a factor or goes to
// afterOperand(). attach() fills the free operand slot, and insertBinary() places an operator by
// its precedence. m_root owns the nodes, while m_path and m_operators hold plain pointers to them,
// so while parsing goes on a node may move between slots but must not be destroyed. The state is
// never reset: an object serves one parse() call.
class ZKExpressionParser {
public:
    ZKExpressionParser(ZKScriptPoint& point, ZKExpressionReach reach)
        : m_point(point), m_singleFactor(reach == ZKExpressionReach::SingleFactor),
          m_callerJoinsCommas(reach == ZKExpressionReach::AcrossCommas), m_joinsCommas(m_callerJoinsCommas)
    {}

    bool parse(ZKExpressionPtr& root);

private:
    // Done leaves a token that belongs to the caller unread. Failed comes with the error already
    // added, by fail() or by the operator whose own parse() refused.
    enum class Step { Continue, Done, Failed };

    Step step();
    Step endOfTokens();
    Step afterOperand(ZKTokenClass tokenClass);
    Step keyword(const ZKKeyword* keyword);
    Step unknownWord();
    Step property(bool isPropertyWord);
    Step chunk();
    Step function(ZKFunctionCode code);
    // The next token is "(".
    bool opensArguments() const;
    // A prefix is a unary operator, or an opening parenthesis, which groups what follows it.
    enum class Prefix : bool { Operator, Parenthesis };
    Step prefixOperator(ZKOperatorCode code, Prefix prefix);
    Step binaryOperator(ZKOperatorCode code);
    Step plusOrMinus(ZKOperatorCode code);
    Step rightParenthesis();
    Step number();
    Step bareWord(ZKNameRef word);

    Step fail(ZKParseError code)
    {
        m_point.fail(code);
        return Step::Failed;
    }

    ZKOperator* current() const { return m_path.empty() ? nullptr : m_path.back(); }
    bool hasCurrent() const { return m_root != nullptr; }
    // A lone operand counts as Factor, the tightest of all. insertBinary() then never takes its
    // first branch with an empty path, where current() would be null.
    ZKPrecedence precedenceOfCurrent() const { return m_path.empty() ? ZKPrecedence::Factor : current()->m_precedence; }
    void attach(ZKExpressionPtr operand);
    bool attachPrefix(std::unique_ptr<ZKOperator> node);
    // Refuses a tree so deep that running or deleting it could exhaust the machine stack.
    bool tooManyOperators()
    {
        m_tooMany = true;
        return false;
    }
    bool insertBinary(std::unique_ptr<ZKOperator> node);
    bool parseOperator(ZKOperator& node);
    void settle(ZKExpressionPtr& place) const;

    ZKScriptPoint& m_point;
    ZKExpressionPtr m_root;
    // The operators from the root to the current node. Empty while the root is a single operand.
    std::vector<ZKOperator*> m_path;
    // Every operator of the tree, sorted once the tree is whole.
    std::vector<const ZKExpression*> m_operators;
    bool m_singleFactor;
    bool m_callerJoinsCommas;
    // True within brackets, whatever the caller asked for; it goes back to m_callerJoinsCommas
    // when the outermost bracket closes.
    bool m_joinsCommas;
    // True at the start and after an operator that awaits its operand. Ending the expression while
    // it is true is an error.
    bool m_needsFactor = true;
    bool m_afterThe = false;
    // Where the text of the factor being read starts, "the" included: the position that its node is given.
    ZKScriptPosition m_factorStart;
    // The number of open brackets. Each has a node in m_path whose precedence is still
    // OpenParenthesis, which rightParenthesis() relies on to find it.
    uint32_t m_depth = 0;
    // Tells the callers of insertBinary() which of its two failures to report: the limit on
    // operators, or a missing left operand.
    bool m_tooMany = false;
};

// The slot must be free: either there is no root yet, or the current operator has no right
// operand. An occupied slot would lose the subtree it holds.
void ZKExpressionParser::attach(ZKExpressionPtr operand)
{
    operand->placeAt(m_factorStart);
    if (!m_root)
        m_root = std::move(operand);
    else
        current()->m_right = std::move(operand);
    m_needsFactor = false;
    m_afterThe = false;
}

// Puts a prefix into the free slot without comparing precedences, since nothing stands to its left
// for it to take. It then becomes the current node, whose right side the next operand fills.
bool ZKExpressionParser::attachPrefix(std::unique_ptr<ZKOperator> node)
{
    if (!ZKScopedParseDepth::addOperator())
        return tooManyOperators();
    ZKOperator* raw = node.get();
    m_operators.push_back(raw);
    if (!m_root)
        m_root = std::move(node);
    else
        current()->m_right = std::move(node);
    m_path.push_back(raw);
    m_afterThe = false;
    return true;
}

// Operators of equal precedence group from the left, except "^", which groups from the right.
bool ZKExpressionParser::insertBinary(std::unique_ptr<ZKOperator> node)
{
    if (!m_root)
        return false;
    if (!ZKScopedParseDepth::addOperator())
        return tooManyOperators();
    const ZKPrecedence precedence = node->m_precedence;
    ZKOperator* raw = node.get();
    m_operators.push_back(raw);
    // The new operator binds tighter than the current one and takes over its right operand. In 1 +
    // 2 * 3 the "*" (11) takes the 2 from "+" (10). An open bracket, at 1, is looser than any
    // binary operator, so what stands inside it is taken from its right side in the same way.
    if (precedenceOfCurrent() < precedence) {
        node->m_left = std::move(current()->m_right);
        current()->m_right = std::move(node);
        m_path.push_back(raw);
        return true;
    }
    // Climbs while the parent of the current node binds at least as tightly as the new operator.
    // For 1 + 2 * 3 + 4 the path is "+", "*"; the first "+" (10) is not below the new one (10), so
    // "*" is dropped and the new "+" will take all of 1 + 2 * 3. An open bracket stops the climb,
    // so it never leaves the path here.
    while (m_path.size() > 1 && m_path[m_path.size() - 2]->m_precedence >= precedence)
        m_path.pop_back();
    if (precedence == ZKPrecedence::Power && precedenceOfCurrent() == ZKPrecedence::Power) {
        node->m_left = std::move(current()->m_right);
        current()->m_right = std::move(node);
        m_path.push_back(raw);
        return true;
    }
    // The slot that holds the current node: its parent's right side, or the root. The whole
    // subtree in it becomes the left operand, and the new operator takes its place in the slot and
    // in the path.
    ZKExpressionPtr& place = m_path.size() > 1 ? m_path[m_path.size() - 2]->m_right : m_root;
    node->m_left = std::move(place);
    place = std::move(node);
    if (!m_path.empty())
        m_path.pop_back();
    m_path.push_back(raw);
    return true;
}

bool ZKExpressionParser::parseOperator(ZKOperator& node)
{
    if (!node.parse(m_point, ZKThePrefixFrom(m_afterThe)))
        return false;
    // A complete operator has read its own operand, so another operator may follow at once.
    m_needsFactor = !node.isComplete();
    return true;
}

ZKExpressionParser::Step ZKExpressionParser::endOfTokens()
{
    // The missing factor is checked before the bracket, so "(1 +" reports the factor.
    if (m_needsFactor)
        return fail(ZKParseError::ExpressionMissingFactor);
    if (m_depth != 0)
        return fail(ZKParseError::ExpressionMissingRightParen);
    return Step::Done;
}

ZKExpressionParser::Step ZKExpressionParser::number()
{
    double value;
    ZKNameRef spelling = m_point.tokenName();
    if (!ZKTypeConvertStringToReal(ZKNameGetString(spelling), value))
        return fail(ZKParseError::ExpressionUnquotedLiteral);
    ZKExpressionPtr literal;
    // With a leading zero the text may be octal, which only the running script can tell.
    const std::u16string_view text = m_point.text().substr(m_point.tokenRange().offset, m_point.tokenRange().length);
    // "010" is kept as its spelling alone, while "0", "0.5" and "10" also carry their number.
    if (text.size() > 1 && text[0] == u'0' && text[1] >= u'0' && text[1] <= u'9') {
        literal = std::make_unique<ZKLiteral>(spelling);
    } else {
        ZKStringSetNumericValue(ZKNameGetString(spelling), value);
        literal = std::make_unique<ZKLiteral>(spelling, value);
    }
    literal->parse(m_point, ZKThePrefix::Absent);
    attach(std::move(literal));
    return Step::Continue;
}

ZKExpressionParser::Step ZKExpressionParser::afterOperand(ZKTokenClass tokenClass)
{
    // Within brackets, or when the caller asked for it, a comma is a binary operator like the
    // others and goes into the tree by precedence. Otherwise it falls through to the end and is
    // left to the caller.
    if (m_joinsCommas && tokenClass == ZKTokenClass::Comma) {
        if (!insertBinary(std::make_unique<ZKConcatenateWithComma>()))
            return fail(m_tooMany ? ZKParseError::ExpressionBadFactor
                                  : ZKParseError::ExpressionMissingLeftOperandToBinaryOperator);
        m_needsFactor = true;
        return Step::Continue;
    }
    if (tokenClass == ZKTokenClass::Operator || tokenClass == ZKTokenClass::Minus ||
        tokenClass == ZKTokenClass::RightParenthesis)
        return keyword(m_point.lookup(kZKTableFactor));
    // Operators spelled as words arrive as identifiers. Any other word ends the expression, even
    // one that could start a factor.
    if (tokenClass == ZKTokenClass::Identifier) {
        const ZKKeyword* found = m_point.lookup(kZKTableFactor);
        if (found && (found->kind == ZKKeywordKind::UnaryOperator || found->kind == ZKKeywordKind::BinaryOperator))
            return keyword(found);
    }
    // The token belongs to the caller: a preposition, a command word, a comma between arguments.
    if (m_depth != 0)
        return fail(ZKParseError::ExpressionMissingRightParenBeforeFactor);
    // The caller must meet this token again, as the argument lists do with their commas.
    m_point.backup();
    return Step::Done;
}

ZKExpressionParser::Step ZKExpressionParser::step()
{
    ZKTokenClass tokenClass;
    if (m_point.next(tokenClass) != ZKParseStatus::Normal)
        return endOfTokens();
    if (!m_needsFactor)
        return afterOperand(tokenClass);
    // After "the" the start is kept, so the node's position takes in the "the" before it.
    if (!m_afterThe)
        m_factorStart = m_point.tokenStart();
    switch (tokenClass) {
    case ZKTokenClass::Number:
        return number();
    case ZKTokenClass::QuotedLiteral: {
        auto literal = std::make_unique<ZKLiteral>(m_point.tokenName());
        literal->parse(m_point, ZKThePrefix::Absent);
        attach(std::move(literal));
        return Step::Continue;
    }
    case ZKTokenClass::Comma:
        if (m_joinsCommas)
            return fail(ZKParseError::ExpressionDoubleBinaryOperator);
        // An empty argument between two commas.
        attach(std::make_unique<ZKLiteral>(kZKEmptyName));
        m_point.backup();
        return Step::Done;
    default:
        return keyword(m_point.lookup(kZKTableFactor));
    }
}

ZKExpressionParser::Step ZKExpressionParser::keyword(const ZKKeyword* found)
{
    ZKPropertyCode synonym;
    // This comes before the switch, so after "the" a word that is also a function or another
    // keyword is read as the property it is a synonym for.
    if (found && m_afterThe && ZKLookupPropertySynonym(*found, synonym))
        return property(true);
    if (!found)
        return m_afterThe ? property(false) : unknownWord();
    switch (found->kind) {
    case ZKKeywordKind::The:
        // No node is made. m_needsFactor stays true, and the flag lasts until a factor or prefix
        // is attached.
        m_afterThe = true;
        return Step::Continue;
    case ZKKeywordKind::Chunk:
        return chunk();
    case ZKKeywordKind::Function:
        return function(found->codeAs<ZKFunctionCode>());
    case ZKKeywordKind::UnaryOperator:
        return prefixOperator(found->codeAs<ZKOperatorCode>(), Prefix::Operator);
    case ZKKeywordKind::LeftParenthesis:
        return prefixOperator(found->codeAs<ZKOperatorCode>(), Prefix::Parenthesis);
    case ZKKeywordKind::BinaryOperator:
        return binaryOperator(found->codeAs<ZKOperatorCode>());
    case ZKKeywordKind::PlusOrMinus:
        return plusOrMinus(found->codeAs<ZKOperatorCode>());
    case ZKKeywordKind::RightParenthesis:
        return rightParenthesis();
    case ZKKeywordKind::Property:
        return property(true);
    default:
        m_point.backup();
        return fail(ZKParseError::ExpressionBadFactor);
    }
}

ZKExpressionParser::Step ZKExpressionParser::unknownWord()
{
    if (!m_point.tokenIsIdentifier())
        return fail(ZKParseError::ExpressionBadFactor);
    // The order decides what a word means: a constant hides a function call and a variable of the
    // same name, and a following "(" makes it a call even where such a variable exists.
    if (ZKExpressionPtr constant = m_point.lookupConstant()) {
        constant->initPoint(m_point);
        attach(std::move(constant));
        return Step::Continue;
    }
    // Held because the token changes when m_point moves on, while the name is still used below.
    const ZKRef<ZKNameRef> name = ZKRetain(m_point.tokenName());
    ZKScriptPoint ahead = m_point;
    bool hasNext;
    {
        // What follows is read in earnest later, and reported then.
        const ZKScopedErrorLock quiet;
        hasNext = ahead.nextToken();
    }
    if (hasNext && ahead.tokenClass() == ZKTokenClass::LeftParenthesis) {
        auto call = std::make_unique<ZKUserFunctionCall>(name);
        if (!call->parse(m_point, ZKThePrefix::Absent))
            return fail(ZKParseError::ExpressionBadFactor);
        attach(std::move(call));
        return Step::Continue;
    }
    std::unique_ptr<ZKVariableReference> variable = m_point.findVariable(name);
    // An undeclared word followed by "[" is made a variable with another initial value than a bare
    // word gets. When variables must be declared, both are refused.
    if (!variable && hasNext && ahead.tokenClass() == ZKTokenClass::LeftBracket && !gZKScript.explicitVariables)
        variable = m_point.findOrCreateVariable(name, kZKEmptyString);
    else if (!variable && gZKScript.explicitVariables)
        return fail(ZKParseError::ExpressionUnquotedLiteral);
    else if (!variable)
        variable = m_point.findOrCreateVariable(name, nullptr);
    if (!variable) {
        // Text without variables, such as that of a property, reads the word as itself.
        attach(std::make_unique<ZKLiteral>(name));
        return Step::Continue;
    }
    variable->initPoint(m_point);
    // Keys are read here, after the variable is known; bareWord() does not read them.
    if (!variable->parseKeys(m_point))
        return fail(ZKParseError::ExpressionBadFactor);
    attach(std::move(variable));
    return Step::Continue;
}

// A property word, or after "the" a word that may name a property. What fails here leaves no error behind.
ZKExpressionParser::Step ZKExpressionParser::property(bool isPropertyWord)
{
    const ZKScriptPoint afterWord = m_point;
    const ZKRef<ZKNameRef> word = ZKRetain(m_point.tokenName());
    // ZKProperty reads the word itself, so the point steps back before it. `afterWord` keeps the
    // place to return to if that fails.
    m_point.backup();
    auto node = std::make_unique<ZKProperty>();
    bool parsed;
    {
        const ZKScopedErrorLock quiet;
        parsed = node->parse(m_point, ZKThePrefixFrom(m_afterThe));
    }
    if (parsed) {
        attach(std::move(node));
        return Step::Continue;
    }
    // The attempt may have read several tokens. Going back to just after the word lets it stand as
    // a literal, with the rest read as usual.
    m_point = afterWord;
    if (!isPropertyWord)
        return fail(ZKParseError::ExpressionBadFactor);
    if (gZKScript.explicitVariables)
        return fail(ZKParseError::ExpressionUnquotedLiteral);
    attach(std::make_unique<ZKLiteral>(word));
    return Step::Continue;
}

ZKExpressionParser::Step ZKExpressionParser::chunk()
{
    // The chunk's own parse() starts from its first word.
    m_point.backup();
    auto node = std::make_unique<ZKChunk>(ZKChunkUse::Value);
    if (!node->parse(m_point, ZKThePrefixFrom(m_afterThe)))
        return fail(ZKParseError::ExpressionBadChunk);
    attach(std::move(node));
    return Step::Continue;
}

bool ZKExpressionParser::opensArguments() const
{
    // A copy of the point looks ahead, so m_point does not move.
    ZKScriptPoint ahead = m_point;
    const ZKScopedErrorLock quiet;
    return ahead.nextToken() && ahead.tokenClass() == ZKTokenClass::LeftParenthesis;
}

ZKExpressionParser::Step ZKExpressionParser::function(ZKFunctionCode code)
{
    ZKExpressionPtr node = ZKNewFunction(code);
    if (!node)
        return fail(ZKParseError::ExpressionBadFunction);
    const ZKScriptPoint afterWord = m_point;
    const ZKRef<ZKNameRef> word = ZKRetain(m_point.tokenName());
    node->initPoint(m_point);
    // After "the", or with "(" after it, the word can only be the function, and what is wrong with it is reported.
    if (m_afterThe || opensArguments()) {
        if (!node->parse(m_point, ZKThePrefixFrom(m_afterThe)))
            return fail(ZKParseError::ExpressionBadFunction);
        attach(std::move(node));
        return Step::Continue;
    }
    bool parsed;
    {
        // Without "the" the word may be a plain word, and then the attempt leaves no errors behind.
        const ZKScopedErrorLock quiet;
        parsed = node->parse(m_point, ZKThePrefix::Absent);
    }
    if (parsed) {
        attach(std::move(node));
        return Step::Continue;
    }
    // What the failed attempt read is given back, so the word alone is used and the tokens after
    // it are read again.
    m_point = afterWord;
    return bareWord(word);
}

// For a function's word that turned out not to be a call. It may name a variable that exists
// already, but it never creates one; without one it stands for its own text, unless variables must
// be declared.
ZKExpressionParser::Step ZKExpressionParser::bareWord(ZKNameRef word)
{
    if (std::unique_ptr<ZKVariableReference> variable = m_point.findVariable(word)) {
        variable->initPoint(m_point);
        attach(std::move(variable));
        return Step::Continue;
    }
    if (gZKScript.explicitVariables)
        return fail(ZKParseError::ExpressionUnquotedLiteral);
    auto literal = std::make_unique<ZKLiteral>(word);
    literal->initPoint(m_point);
    attach(std::move(literal));
    return Step::Continue;
}

ZKExpressionParser::Step ZKExpressionParser::prefixOperator(ZKOperatorCode code, Prefix prefix)
{
    if (prefix == Prefix::Parenthesis) {
        // Counted before the node is attached; a failure below ends the whole parse, so the count
        // need not be undone.
        ++m_depth;
        m_joinsCommas = true;
    }
    std::unique_ptr<ZKOperator> node = ZKNewOperator(code);
    const ZKScriptPosition start = m_point.tokenStart();
    node->initPoint(m_point);
    if (!parseOperator(*node))
        return Step::Failed;
    // The base parse() sets the position again, so the operator's own start is put back after it.
    node->placeAt(start);
    // Two operands would stand side by side, as in "1 not 2". Attaching the prefix here would
    // overwrite the operand already in the slot.
    if (m_root && (m_path.empty() || current()->m_right))
        return fail(ZKParseError::ExpressionNoBinaryOperator);
    if (!attachPrefix(std::move(node)))
        return fail(ZKParseError::ExpressionBadFactor);
    return Step::Continue;
}

ZKExpressionParser::Step ZKExpressionParser::binaryOperator(ZKOperatorCode code)
{
    // Also catches an operator with nothing before it, at the start or just after "(".
    if (m_needsFactor)
        return fail(ZKParseError::ExpressionDoubleBinaryOperator);
    std::unique_ptr<ZKOperator> node = ZKNewOperator(code);
    const ZKScriptPosition start = m_point.tokenStart();
    node->initPoint(m_point);
    if (!node->parse(m_point, ZKThePrefixFrom(m_afterThe)))
        return Step::Failed;
    node->placeAt(start);
    const bool isComplete = node->isComplete();
    // The tree owns the node after the move, and the pointer stays valid because the node itself
    // does not move.
    ZKOperator* raw = node.get();
    if (!insertBinary(std::move(node)))
        return fail(m_tooMany ? ZKParseError::ExpressionBadFactor
                              : ZKParseError::ExpressionMissingLeftOperandToBinaryOperator);
    // An operator that has read all that follows it, such as "is a number", takes its one operand on the right.
    if (isComplete)
        raw->m_right = std::move(raw->m_left);
    m_needsFactor = !isComplete;
    return Step::Continue;
}

ZKExpressionParser::Step ZKExpressionParser::plusOrMinus(ZKOperatorCode code)
{
    // A sign is unary where an operand is due: at the very start, just after an open bracket, or
    // after a binary operator that has its left operand but not yet its right. A closed bracket
    // has the precedence Factor, so it does not pass for an open one.
    const bool isUnary =
        !m_root ||
        (!m_path.empty() && current()->m_precedence == ZKPrecedence::OpenParenthesis && !current()->m_right) ||
        (!m_path.empty() && current()->m_left && !current()->m_right);
    if (!isUnary)
        return binaryOperator(code);
    std::unique_ptr<ZKOperator> node = ZKNewOperator(code);
    const ZKScriptPosition start = m_point.tokenStart();
    node->initPoint(m_point);
    if (!node->parse(m_point, ZKThePrefixFrom(m_afterThe)))
        return Step::Failed;
    node->placeAt(start);
    // Must be set before the node is attached. At 13 the sign binds tighter than "*" (11), so -2 *
    // 3 becomes (-2) * 3 and not -(2 * 3).
    node->m_precedence = ZKPrecedence::Unary;
    if (!attachPrefix(std::move(node)))
        return fail(ZKParseError::ExpressionBadFactor);
    m_needsFactor = true;
    return Step::Continue;
}

ZKExpressionParser::Step ZKExpressionParser::rightParenthesis()
{
    // With no bracket open, the parenthesis closes something of the caller's, such as the argument
    // list in f(1).
    if (m_depth == 0) {
        if (m_needsFactor)
            return fail(ZKParseError::ExpressionMissingFactor);
        m_point.backup();
        return Step::Done;
    }
    // Refuses "()" and "(1 +)".
    if (m_needsFactor || !current() || !current()->m_right)
        return fail(ZKParseError::ExpressionMissingFactor);
    size_t open = m_path.size() - 1;
    // Finds the innermost open bracket. The search cannot run off the front, since m_depth is not
    // zero and insertBinary() never drops an open bracket.
    while (m_path[open]->m_precedence != ZKPrecedence::OpenParenthesis)
        --open;
    // The closed bracket now acts as one operand. In (1 + 2) * 3 the "*" (11) is looser than
    // Factor (14), so it takes the whole bracket as its left side and not just the 2.
    m_path[open]->m_precedence = ZKPrecedence::Factor;
    // The path goes back to the bracket's parent, whose right operand the bracket is. A bracket at
    // the root has no parent and stays as the current node.
    m_path.resize(open == 0 ? 1 : open);
    // An inner bracket that closes leaves commas joined, so in (1,(2),3) both commas belong to the
    // outer bracket.
    if (--m_depth == 0)
        m_joinsCommas = m_callerJoinsCommas;
    m_needsFactor = false;
    m_afterThe = false;
    return Step::Continue;
}

bool ZKExpressionParser::parse(ZKExpressionPtr& root)
{
    Step result = Step::Continue;
    while (result == Step::Continue) {
        result = step();
        // A single factor ends as soon as an operand is whole and no bracket is open: "-x" is read
        // to its x, and "(a + b) * c" to its right parenthesis.
        if (result == Step::Continue && m_singleFactor && !m_needsFactor && m_depth == 0)
            result = Step::Done;
    }
    if (result == Step::Done) {
        // settle() searches this list by address, so it must be sorted first. It runs on a whole
        // tree, never after a failure.
        std::sort(m_operators.begin(), m_operators.end());
        settle(m_root);
    }
    // After a failure the caller gets what was built so far, so the result has to be checked
    // before the tree is used.
    root = std::move(m_root);
    return result == Step::Done;
}

// An operator is pure when its operands are, which are known only once the whole tree stands; then it may give its
// place to a node that reads those operands more quickly. The tree's depth is bounded by the parse depth.
void ZKExpressionParser::settle(ZKExpressionPtr& place) const
{
    // The list holds just the operators made by this parser, which makes the cast below valid.
    // Operands that were parsed elsewhere, such as a function with its arguments, are not entered.
    if (!place || !std::binary_search(m_operators.begin(), m_operators.end(), place.get()))
        return;
    auto& operation = static_cast<ZKOperator&>(*place);
    // The operands go first: one may be replaced by another node, and it is the new one that is
    // asked whether it is pure.
    settle(operation.m_left);
    settle(operation.m_right);
    // Set before settle() is called, because takeOver() copies the flag into the replacement. A
    // missing operand counts as pure.
    operation.m_operandsArePure =
        (!operation.m_left || operation.m_left->isPure()) && (!operation.m_right || operation.m_right->isPure());
    if (std::unique_ptr<ZKOperator> settled = operation.settle())
        place = std::move(settled);
}

bool ZKScriptPoint::parseExpression(ZKExpressionReach reach, std::unique_ptr<ZKExpression>& expression)
{
    // Nested expressions, such as arguments, come back through here, and the count lasts as long
    // as this object, so the limit holds for the nesting as a whole.
    const ZKScopedParseDepth depth(ZKScopedParseDepth::Kind::Expression);
    if (depth.isTooDeep())
        return fail(ZKParseError::ExpressionBadFactor);
    return ZKExpressionParser(*this, reach).parse(expression);
}

std::unique_ptr<ZKExpression> ZKScriptPoint::lookupConstant()
{
    // A quoted text is never a constant, even when it spells the name of one.
    if (m_tokenClass == ZKTokenClass::QuotedLiteral || m_token.length == 0)
        return nullptr;
    // Constants declared in the script come before the built-in ones and can hide them. The
    // handler list is asked here just when there is no handler.
    if (m_handler) {
        if (ZKExpressionPtr declared = m_handler->findConstant(tokenName()))
            return declared;
    } else if (m_handlerList) {
        if (ZKExpressionPtr declared = m_handlerList->findConstant(tokenName()))
            return declared;
    }
    const ZKBuiltinConstant* constant = ZKBuiltinConstantFind(nativeToken());
    if (!constant)
        return nullptr;
    if (constant->number)
        return std::make_unique<ZKConstant>(*constant->number);
    ZKRef<ZKStringRef> text = ZKStringFromNative(constant->text);
    return std::make_unique<ZKConstant>(text.getOr(kZKEmptyString));
}

std::unique_ptr<ZKVariableReference> ZKScriptPoint::findVariable(ZKNameRef name)
{
    if (m_handler)
        return m_handler->findVariable(name);
    // Without a handler or a handler list there is nowhere to keep variables. The null makes
    // unknownWord() and bareWord() fall back on a literal, or on an error when variables must be
    // declared.
    return m_handlerList ? m_handlerList->findVariable(name, ZKOwnNameLocals::Found) : nullptr;
}

std::unique_ptr<ZKVariableReference> ZKScriptPoint::findOrCreateVariable(ZKNameRef name, ZKValueRef initialValue)
{
    // An existing variable is returned as it is, and `initialValue` is then not used.
    if (std::unique_ptr<ZKVariableReference> found = findVariable(name))
        return found;
    if (m_handler)
        return m_handler->newVariable(name, initialValue);
    return m_handlerList ? m_handlerList->newVariable(name, initialValue, ZKLocalStart::Initialised) : nullptr;
}
