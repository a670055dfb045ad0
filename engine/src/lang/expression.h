// The base of every node that has a value: functions, operators, chunks, properties, variables and literals.
//
// A node needs parse() and eval(). The other ways of evaluating are there for speed and fall back on eval().
#pragma once

#include "lang/syntax_node.h"

#include <span>
#include <vector>

class ZKContainer;
class ZKParameterList;

// How tightly an operator binds.
enum class ZKPrecedence : uint8_t {
    OpenParenthesis = 1,
    Or = 2,
    And = 3,
    BitOr = 4,
    BitXor = 5,
    BitAnd = 6,
    Equality = 7,
    Comparison = 8,
    Concatenation = 9,
    Addition = 10,
    Multiplication = 11,
    Power = 12,
    Unary = 13,
    Factor = 14,
};

enum class ZKTruth : uint8_t { False, True, Failed };

// Whether a node's first word came after "the". A function so written takes its argument after "of", not in
// parentheses; a property may then be a synonym or a custom one.
enum class ZKThePrefix : bool { Absent, Present };

// Whether a chunk is read as a value, or as a destination, which must be something that can be written to.
enum class ZKChunkUse : bool { Value, Destination };

constexpr ZKThePrefix ZKThePrefixFrom(bool afterThe)
{
    return afterThe ? ZKThePrefix::Present : ZKThePrefix::Absent;
}

constexpr ZKTruth ZKTruthFromBool(bool value)
{
    return value ? ZKTruth::True : ZKTruth::False;
}

class ZKExpression : public ZKSyntaxNode {
public:
    static constexpr size_t kMaxArguments = 7;

    // Reads what follows the node's first word. On failure it has added its errors.
    virtual bool parse(ZKScriptPoint& point, ZKThePrefix prefix);

    // Sets the result, or fails the context.
    virtual void eval(ZKExecutionContext& context, ZKExecValue& result);

    // The value as a number, with nothing boxed. NaN means that the context has failed, or else that the value, be it
    // an array, a word or NaN itself, waits in takeOtherValue().
    virtual double evalNumber(ZKExecutionContext& context);
    static ZKExecValue takeOtherValue();
    // Whether eval() gives just what evalNumber() answers: the number, or else the value that waits in
    // takeOtherValue(). A node whose eval() gives text that spells a number, for one, does not.
    virtual bool answersNumbers() const { return false; }

    // Whether the value's text is "true" in any case.
    virtual ZKTruth evalTruth(ZKExecutionContext& context);

    // The value of a literal or of a variable without keys, where it lies, until script runs or a variable is changed.
    // Null for any other node, which is then not evaluated.
    virtual const ZKExecValue* borrow(ZKExecutionContext& context);

    // Borrows the value, or evaluates it into `storage`. Null when the context has failed.
    const ZKExecValue* borrowOrEval(ZKExecutionContext& context, ZKExecValue& storage)
    {
        if (const ZKExecValue* value = borrow(context))
            return value;
        eval(context, storage);
        return context.hasFailed() ? nullptr : &storage;
    }

    // Whether evaluating the node can neither run script nor change a variable.
    virtual bool isPure() const { return false; }
    // The value of a node that stands for a fixed value, as a literal does; null for any other node.
    virtual const ZKExecValue* constantValue() const { return nullptr; }

    // The operands of a chain of "&", left to right, for a node that is one; empty for any other node.
    struct Concatenation {
        std::span<ZKExpression* const> operands;
        // The first operand from which on every operand is pure.
        size_t pureFrom = 0;
    };
    virtual Concatenation concatenation() { return {}; }

    // The variable or element that the node names. False for a node that names none, and when a key fails.
    virtual bool evalContainer(ZKExecutionContext& context, ZKContainer& container);
    virtual ZKVariable* getVariable(ZKExecutionContext& context);
    virtual ZKVariableReference* getRootVariableReference();

    virtual void compile(ZKSyntaxTraceLog& log);
    virtual void compileOut(ZKSyntaxTraceLog& log);

    // The nodes whose number the operators read without a virtual call, and brackets, whose number is asked of what
    // they hold: see unboxed.h.
    enum class Shape : uint8_t { Other, NumberLiteral, Slot, Grouping };
    Shape shape() const { return m_shape; }

protected:
    // The whole of most compile operations: `trace(log, "Math.Abs", {m_value});`.
    void trace(ZKSyntaxTraceLog& log, const char* method, ZKTraceEntries arguments = {}) const;

    // For evalNumber: gives the value as a number if it is one, and otherwise leaves it for takeOtherValue().
    static double numberOrOther(ZKExecutionContext& context, ZKExecValue&& value);

    void setShape(Shape shape) { m_shape = shape; }

    // Argument lists. A wrong count fails without an error, for the function to add its own.

    bool parseArguments(ZKScriptPoint& point, std::vector<ZKExpressionPtr>& arguments);
    bool parseVariableArguments(ZKScriptPoint& point, size_t minimum, std::initializer_list<ZKExpressionPtr*> places);
    bool parseNoArguments(ZKScriptPoint& point);
    // After "the" these take their argument from "of".
    bool parseOptionalArgument(ZKScriptPoint& point, ZKExpressionPtr& first, ZKThePrefix prefix);
    bool parseOneArgument(ZKScriptPoint& point, ZKExpressionPtr& first, ZKThePrefix prefix);
    bool parseOneOrTwoArguments(ZKScriptPoint& point, ZKExpressionPtr& first, ZKExpressionPtr& second,
                                ZKThePrefix prefix);
    bool parseTwoArguments(ZKScriptPoint& point, ZKExpressionPtr& first, ZKExpressionPtr& second);
    bool parseTwoOrThreeArguments(ZKScriptPoint&, ZKExpressionPtr&, ZKExpressionPtr&, ZKExpressionPtr&);
    bool parseThreeArguments(ZKScriptPoint&, ZKExpressionPtr&, ZKExpressionPtr&, ZKExpressionPtr&);
    // Any number of arguments, which may be containers.
    bool parseParameterList(ZKScriptPoint& point, ZKParameterList& parameters);

private:
    Shape m_shape = Shape::Other;
};

// A node with operands on its left and right, which the expression parser fills. A unary one has only the right.
class ZKOperator : public ZKExpression {
public:
    explicit ZKOperator(ZKPrecedence precedence) : m_precedence(precedence) {}
    ~ZKOperator() override;

    ZKPrecedence precedence() const { return m_precedence; }
    ZKExpression* rightOperand() const { return m_right.get(); }

    // Whether parse() has read all that follows the operator, as "is a number" and "there is a file f" do.
    virtual bool isComplete() const { return false; }

protected:
    bool operandsArePure() const;

    // Called once the whole tree stands, after its operands: an operator may answer a node of its own that reads these
    // operands more quickly, which then takes its place. Null keeps it.
    virtual std::unique_ptr<ZKOperator> settle() { return nullptr; }
    // For such a node: takes over the operands, the position and all else that the parser gave the one it replaces.
    void takeOver(ZKOperator& general);

    ZKExpressionPtr m_left;
    ZKExpressionPtr m_right;
    ZKPrecedence m_precedence;

private:
    friend class ZKExpressionParser;

    // The operands that are operators themselves.
    bool m_leftIsOperator = false;
    bool m_rightIsOperator = false;
    bool m_operandsArePure = false;
};

inline bool ZKOperator::operandsArePure() const
{
    return m_operandsArePure;
}
