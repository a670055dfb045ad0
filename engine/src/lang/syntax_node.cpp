// What statements and expressions have in common: a position, and the helpers with which a node parses its operands and
// describes itself to the syntax trace log.
#include "lang/syntax_node.h"

#include "lang/chunk.h"
#include "lang/enum_type.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/error_list.h"

// Takes the position that the point gives for a node, while initPointAtToken takes that of the
// token just read. Use the latter when the node's first word has already been consumed.
void ZKSyntaxNode::initPoint(const ZKScriptPoint& point)
{
    m_position = point.nodePosition();
}

void ZKSyntaxNode::initPointAtToken(const ZKScriptPoint& point)
{
    m_position = point.tokenPosition();
}

// The helpers down to parseDestination share this shape: the parser's failure comes first, then
// `error` is added as the caller's context, and the result is false. They differ in how much they
// read.
bool ZKSyntaxNode::parseOperand(ZKScriptPoint& point, ZKExpressionPtr& operand, ZKParseError error)
{
    return point.parseExpression(ZKExpressionReach::AcrossCommas, operand) || point.fail(error);
}

// Stops at a comma, so that a caller reading "a, b" gets a and can handle the comma itself.
bool ZKSyntaxNode::parseListItem(ZKScriptPoint& point, ZKExpressionPtr& operand, ZKParseError error)
{
    return point.parseExpression(ZKExpressionReach::UpToComma, operand) || point.fail(error);
}

bool ZKSyntaxNode::parseFactor(ZKScriptPoint& point, ZKExpressionPtr& operand, ZKParseError error)
{
    return point.parseExpression(ZKExpressionReach::SingleFactor, operand) || point.fail(error);
}

// The new chunk replaces whatever `chunk` held, even when parsing then fails.
bool ZKSyntaxNode::parseChunk(ZKScriptPoint& point, std::unique_ptr<ZKChunk>& chunk, ZKParseError error)
{
    chunk = std::make_unique<ZKChunk>(ZKChunkUse::Value);
    return chunk->parse(point, ZKThePrefix::Absent) || point.fail(error);
}

bool ZKSyntaxNode::parseDestination(ZKScriptPoint& point, std::unique_ptr<ZKChunk>& chunk, ZKParseError error)
{
    chunk = std::make_unique<ZKChunk>(ZKChunkUse::Destination);
    return chunk->parse(point, ZKThePrefix::Absent) || point.fail(error);
}

// False means that there is no operand, not that the statement is wrong: the point is back where
// it began, `operand` is null and no error has been added. The caller can go on to try other
// syntax.
bool ZKSyntaxNode::parseOptionalOperand(ZKScriptPoint& point, ZKExpressionPtr& operand)
{
    if (point.atStatementEnd())
        return false;
    const ZKScriptPoint start = point;
    {
        // The lock covers only the attempt, so errors are recorded again once the block is left.
        const ZKScopedErrorLock quiet;
        if (point.parseExpression(ZKExpressionReach::AcrossCommas, operand))
            return true;
    }
    operand.reset();
    point = start;
    return false;
}

// An absent operand keeps the kind that the constructor gave it, because write calls compileOut on
// the operand of an Output entry and needs one to be there.
ZKTraceEntry ZKTraceEntry::out(ZKOperand operand)
{
    ZKTraceEntry entry(operand ? &*operand : nullptr);
    if (operand)
        entry.m_kind = Kind::Output;
    return entry;
}

void ZKTraceEntry::write(ZKSyntaxTraceLog& log) const
{
    // Integers, enums, unsigned numbers, doubles and booleans share `m_number`, and the kind
    // decides how it is read back. A new kind needs a case here, or its entry writes nothing and
    // the later arguments move up a place.
    switch (m_kind) {
    case Kind::Nil:
        log.pushNil();
        break;
    case Kind::Operand:
        m_operand->compile(log);
        break;
    case Kind::Output:
        m_operand->compileOut(log);
        break;
    case Kind::Integer:
        log.pushInteger(static_cast<int32_t>(m_number));
        break;
    case Kind::Enum:
        log.pushEnum(m_enumInfo->name, static_cast<int32_t>(m_number));
        break;
    case Kind::Unsigned:
        log.pushUnsigned(static_cast<uint32_t>(m_number));
        break;
    case Kind::Double:
        log.pushDouble(m_number);
        break;
    case Kind::Bool:
        log.pushBool(m_number != 0);
        break;
    case Kind::Value:
        log.pushValue(m_value);
        break;
    }
}
