// type, which sends its text as keys, focus, and the functions that tell what is selected in a field or a button and
// what the find command found last.
#include "exec/interface/selection_queries.h"
#include "exec/interface/typing.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "object/control.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"
#include "syntax/function.h"

namespace {

using Operation = void (*)(ZKExecutionContext&, ZKStringRef&);
using OperationOf = void (*)(ZKExecutionContext&, ZKObject&, uint32_t, ZKStringRef&);

// the selectedText, the selectedChunk of field 2, selectedLine(button 1): of the selection, or of an object's.
template <Operation Plain, OperationOf Of, ZKMethodName PlainName, ZKMethodName OfName>
class ZKSelectionFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        // The argument is optional, so a successful parse may leave m_object null. That null is
        // what eval and compile use to tell "the selectedText" from "the selectedText of field 2".
        return parseObjectArgument(point, m_object, prefix, ZKObjectArgument::Optional);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        // The cast to void discards what ZKInvokeForResult returns, so that the call can share a
        // return statement in a void method.
        if (!m_object)
            return void(ZKInvokeForResult(context, result, Plain));
        ZKObject* object = nullptr;
        uint32_t part = 0;
        // The object is tested as well as the returned flag, because it is dereferenced in the
        // call below.
        if (!m_object->getObjectAndPart(context, object, part) || !object)
            return context.raiseError(ZKExecError::SelectedChunkBadButtonOrField);
        ZKInvokeForResult(context, result, Of, *object, part);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        // The trace name follows the same choice as eval: "Interface.SelectedTextOf" with an
        // object, "Interface.SelectedText" without.
        if (m_object)
            return trace(log, OfName.text, {m_object});
        trace(log, PlainName.text);
    }

private:
    ZKChunkPtr m_object;
};

// For functions that take no argument: the evaluating call and its trace name are the whole
// definition.
template <auto Operation, ZKMethodName Method>
using Nullary = ZKNullaryEvalFunction<Operation, Method>;

// type text [with modifier, ...]
class ZKTypeStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseOperand(point, m_text, ZKParseError::TypeBadString))
            return false;
        // The text alone is a full statement. After "with" at least the modifier parser must
        // succeed, and its result is kept as bits in m_modifiers.
        return !point.skip(ZKRepeatWord::With) || parseModifierKeys(point, m_modifiers);
    }
    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> text;
        // Nothing is typed when the text can't be evaluated. The modifiers were fixed at parsing
        // and need no evaluation here.
        if (context.evalExprAsString(m_text, ZKExecError::TypeBadString, text))
            ZKInterfaceExecType(context, text, m_modifiers);
    }
    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Interface.Type", {m_text, uint32_t(m_modifiers)}); }

private:
    ZKExpressionPtr m_text;
    uint16_t m_modifiers = 0;
};

// focus [on] (nothing | object)
class ZKFocusStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        point.skip(ZKPreposition::On);
        // "nothing" is consumed without filling m_object. Exec and compile read the null as a
        // request to drop the focus, so a failed parseChunk must not be taken for success.
        return point.skip(ZKSugarWord::Nothing) || parseChunk(point, m_object, ZKParseError::FocusBadObject);
    }
    void exec(ZKExecutionContext& context) override
    {
        if (!m_object)
            return ZKInterfaceExecFocusOnNothing(context);
        ZKObject* object = nullptr;
        uint32_t part = 0;
        // The order matters: the null test guards isControl, and isControl guards the unchecked
        // cast below. A card or a stack, if it is not a control, ends in the error.
        if (!m_object->getObjectAndPart(context, object, part) || !object || !object->isControl())
            return context.raiseError(ZKExecError::FocusNotValidControl);
        // The part number is not passed on, as the focus call takes the control alone.
        ZKInterfaceExecFocusOn(context, *static_cast<ZKControl*>(object));
    }
    void compile(ZKSyntaxTraceLog& log) override
    {
        if (!m_object)
            return trace(log, "Interface.FocusOnNothing", {});
        trace(log, "Interface.FocusOn", {m_object});
    }

private:
    ZKChunkPtr m_object;
};

} // namespace

void ZKRegisterSelectionFunctions(ZKSyntaxRegistry& registry)
{
    registry.command<ZKTypeStatement>(ZKCommandCode::Type);
    registry.command<ZKFocusStatement>(ZKCommandCode::Focus);
    using enum ZKFunctionCode;
    // The first pair are the calls without and with an object, the second pair their trace names
    // in the same order. Swapping one pair alone would make the trace disagree with what eval
    // does. The names can be literals because ZKMethodName is a class type that holds the text; a
    // plain const char* parameter would refuse them.
    registry.function<ZKSelectionFunction<ZKInterfaceEvalSelectedText, ZKInterfaceEvalSelectedTextOf,
                                          "Interface.SelectedText", "Interface.SelectedTextOf">>(SelectedText);
    registry.function<ZKSelectionFunction<ZKInterfaceEvalSelectedChunk, ZKInterfaceEvalSelectedChunkOf,
                                          "Interface.SelectedChunk", "Interface.SelectedChunkOf">>(SelectedChunk);
    registry.function<ZKSelectionFunction<ZKInterfaceEvalSelectedLine, ZKInterfaceEvalSelectedLineOf,
                                          "Interface.SelectedLine", "Interface.SelectedLineOf">>(SelectedLine);
    registry.function<ZKSelectionFunction<ZKInterfaceEvalSelectedLoc, ZKInterfaceEvalSelectedLocOf,
                                          "Interface.SelectedLoc", "Interface.SelectedLocOf">>(SelectedLoc);
    // The selected field and the found functions have no "of" form, so they need one call and one
    // name each.
    registry.function<Nullary<ZKInterfaceEvalSelectedField, "Interface.SelectedField">>(SelectedField);
    registry.function<Nullary<ZKInterfaceEvalFoundText, "Interface.FoundText">>(FoundText);
    registry.function<Nullary<ZKInterfaceEvalFoundChunk, "Interface.FoundChunk">>(FoundChunk);
    registry.function<Nullary<ZKInterfaceEvalFoundLine, "Interface.FoundLine">>(FoundLine);
    registry.function<Nullary<ZKInterfaceEvalFoundLoc, "Interface.FoundLoc">>(FoundLoc);
    registry.function<Nullary<ZKInterfaceEvalFoundField, "Interface.FoundField">>(FoundField);
}
