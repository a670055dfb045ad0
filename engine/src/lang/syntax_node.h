// What statements and expressions have in common: a position, and the helpers with which a node parses its operands
// and describes itself to the syntax trace log.
#pragma once

#include "lang/execution_context.h"

#include <initializer_list>
#include <memory>

class ZKChunk;
class ZKScriptPoint;
class ZKSyntaxTraceLog;
enum class ZKParseError : uint16_t;

using ZKExpressionPtr = std::unique_ptr<ZKExpression>;

// One argument of a traced operation. An absent operand is "nil", and an enumeration its number.
class ZKTraceEntry {
public:
    ZKTraceEntry(std::nullptr_t) {}
    ZKTraceEntry(ZKExpression* operand) : m_kind(operand ? Kind::Operand : Kind::Nil), m_operand(operand) {}
    template <typename Node>
    ZKTraceEntry(const std::unique_ptr<Node>& operand) : ZKTraceEntry(static_cast<ZKExpression*>(operand.get()))
    {}
    ZKTraceEntry(int32_t value) : m_kind(Kind::Integer), m_number(value) {}
    ZKTraceEntry(uint32_t value) : m_kind(Kind::Unsigned), m_number(value) {}
    ZKTraceEntry(double value) : m_kind(Kind::Double), m_number(value) {}
    ZKTraceEntry(std::same_as<bool> auto value) : m_kind(Kind::Bool), m_number(value) {}
    template <ZKAnyHandle Handle>
    ZKTraceEntry(Handle value) : m_kind(Kind::Value), m_value(value)
    {}
    template <typename Enum>
    requires std::is_enum_v<Enum> ZKTraceEntry(Enum value) : ZKTraceEntry(static_cast<int32_t>(value)) {}
    template <typename Enum>
    ZKTraceEntry(const ZKEnumTypeInfo& info, Enum value)
        : m_kind(Kind::Enum), m_number(static_cast<int32_t>(value)), m_enumInfo(&info)
    {}

    // An optional operand with its default: `{m_count, 0}`.
    ZKTraceEntry(ZKOperand operand, ZKTraceEntry fallback) : ZKTraceEntry(operand ? &*operand : fallback) {}

    // An operand that is written to.
    static ZKTraceEntry out(ZKOperand operand);

    void write(ZKSyntaxTraceLog& log) const;

private:
    enum class Kind : uint8_t { Nil, Operand, Output, Integer, Unsigned, Double, Bool, Value, Enum };

    Kind m_kind = Kind::Nil;
    double m_number = 0;
    union {
        ZKExpression* m_operand = nullptr;
        ZKValueRef m_value;
        const ZKEnumTypeInfo* m_enumInfo;
    };
};

using ZKTraceEntries = std::initializer_list<ZKTraceEntry>;

class ZKSyntaxNode {
public:
    ZKSyntaxNode() = default;
    ZKSyntaxNode(const ZKSyntaxNode&) = delete;
    ZKSyntaxNode& operator=(const ZKSyntaxNode&) = delete;
    virtual ~ZKSyntaxNode() = default;

    ZKScriptPosition position() const { return m_position; }
    uint16_t line() const { return m_position.line; }
    uint16_t column() const { return m_position.column; }

    // The parsers do this before they let a node parse itself.
    void initPoint(const ZKScriptPoint& point);
    // At the start of the point's current token: where a statement's first word stands.
    void initPointAtToken(const ZKScriptPoint& point);
    // Where the node's own text starts, as the expression parser knows once the node has parsed itself: the word
    // "the" before it, the operator's own word, the quote that opens a literal.
    void placeAt(ZKScriptPosition start) { m_position = start; }

    // Each of these reads one operand. If it cannot, it adds the error and answers false, so that they chain with &&.

    // A whole operand, in which commas join: `10,20`.
    static bool parseOperand(ZKScriptPoint& point, ZKExpressionPtr& operand, ZKParseError error);
    // An item of a comma-separated list, which a comma ends.
    static bool parseListItem(ZKScriptPoint& point, ZKExpressionPtr& operand, ZKParseError error);
    // One factor, with no binary operator after it.
    static bool parseFactor(ZKScriptPoint& point, ZKExpressionPtr& operand, ZKParseError error);
    // An object or a container to read, and a container to write.
    static bool parseChunk(ZKScriptPoint& point, std::unique_ptr<ZKChunk>& chunk, ZKParseError error);
    static bool parseDestination(ZKScriptPoint& point, std::unique_ptr<ZKChunk>& chunk, ZKParseError error);

    // Reads a whole operand if one follows. Otherwise it answers false, with no error and the point where it was.
    static bool parseOptionalOperand(ZKScriptPoint& point, ZKExpressionPtr& operand);

protected:
    void setPosition(ZKScriptPosition position) { m_position = position; }

private:
    ZKScriptPosition m_position;
};
