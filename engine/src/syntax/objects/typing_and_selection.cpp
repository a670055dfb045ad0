// type, which sends its text as keys, and the functions that tell what is selected in the field that has the focus.
#include "controls/field/field.h"
#include "exec/interface/typing.h"
#include "foundation/string.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/factories.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "object/object.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"
#include "syntax/function.h"

#include <string>

namespace {

// The field whose selection is meant, with the selection; null when no field has one.
ZKField* selectedField(int32_t& start, int32_t& end, bool wholeLines = false)
{
    ZKField* field = gZKInput.activeField;
    return field && field->getSelectionRange(wholeLines, start, end) ? field : nullptr;
}

std::string fieldReference(ZKExecutionContext& context, ZKField& field)
{
    int32_t number = 0;
    field.getIntProperty(context, 0, ZKPropertyCode::Number, false, number);
    return "field " + std::to_string(number);
}

void deliver(ZKExecutionContext& context, const std::string& text, ZKExecValue& result)
{
    ZKRef<ZKStringRef> string;
    if (!ZKStringCreateWithCString(text.c_str(), string.out()))
        return context.raiseError(ZKExecError::HandlerRunningLowOnMemoryScriptAborted);
    result.set(std::move(string));
}

class ZKSelectedTextFunction final : public ZKNullaryFunction {
public:
    ZKSelectedTextFunction() : ZKNullaryFunction("Interface.SelectedText") {}
    void eval(ZKExecutionContext&, ZKExecValue& result) override
    {
        int32_t start = 0;
        int32_t end = 0;
        ZKField* field = selectedField(start, end);
        if (!field)
            return result.set(ZKRetain(kZKEmptyString));
        result.set(field->getParagraphsOfPart(0).textOfRange({start, end}));
    }
};

// "char 3 to 5 of field 1"; a caret reads as the empty range after the character before it.
class ZKSelectedChunkFunction final : public ZKNullaryFunction {
public:
    ZKSelectedChunkFunction() : ZKNullaryFunction("Interface.SelectedChunk") {}
    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        int32_t start = 0;
        int32_t end = 0;
        ZKField* field = selectedField(start, end);
        if (!field)
            return result.set(ZKRetain(kZKEmptyString));
        field->unitRangeToCharRange(0, start, end);
        deliver(context,
                "char " + std::to_string(start + 1) + " to " + std::to_string(end) + " of " +
                    fieldReference(context, *field),
                result);
    }
};

class ZKSelectedLineFunction final : public ZKNullaryFunction {
public:
    ZKSelectedLineFunction() : ZKNullaryFunction("Interface.SelectedLine") {}
    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        int32_t start = 0;
        int32_t end = 0;
        ZKField* field = selectedField(start, end);
        if (!field)
            return result.set(ZKRetain(kZKEmptyString));
        const ZKParagraphList& text = field->getParagraphsOfPart(0);
        const uint32_t first = text.numberOf(*text.findParagraphAt(start).paragraph) + 1;
        const uint32_t last = text.numberOf(*text.findParagraphAt(std::max(start, end - 1)).paragraph) + 1;
        std::string lines = "line " + std::to_string(first);
        if (last != first)
            lines += " to " + std::to_string(last);
        deliver(context, lines + " of " + fieldReference(context, *field), result);
    }
};

class ZKSelectedFieldFunction final : public ZKNullaryFunction {
public:
    ZKSelectedFieldFunction() : ZKNullaryFunction("Interface.SelectedField") {}
    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        int32_t start = 0;
        int32_t end = 0;
        ZKField* field = selectedField(start, end);
        if (!field)
            return result.set(ZKRetain(kZKEmptyString));
        deliver(context, fieldReference(context, *field), result);
    }
};

// type text [with modifier, ...]
class ZKTypeStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseOperand(point, m_text, ZKParseError::TypeBadString))
            return false;
        return !point.skip(ZKRepeatWord::With) || parseModifierKeys(point, m_modifiers);
    }
    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> text;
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
        return point.skip(ZKSugarWord::Nothing) || parseChunk(point, m_object, ZKParseError::FocusBadObject);
    }
    void exec(ZKExecutionContext& context) override
    {
        if (!m_object)
            return ZKInterfaceExecFocusOnNothing(context);
        ZKObject* object = nullptr;
        uint32_t part = 0;
        if (!m_object->getObjectAndPart(context, object, part) || !object || !object->isControl())
            return context.raiseError(ZKExecError::FocusNotValidControl);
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
    registry.function<ZKSelectedTextFunction>(ZKFunctionCode::SelectedText);
    registry.function<ZKSelectedChunkFunction>(ZKFunctionCode::SelectedChunk);
    registry.function<ZKSelectedLineFunction>(ZKFunctionCode::SelectedLine);
    registry.function<ZKSelectedFieldFunction>(ZKFunctionCode::SelectedField);
}
