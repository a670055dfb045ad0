// type, which sends its text as keys, and the functions that tell what is selected in the field that has the focus
// and what the find command found last.
#include "controls/button/button.h"
#include "controls/field/field.h"
#include "exec/interface/object_references.h"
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

// The field that holds the text found last, with its range; null when none does.
ZKField* foundField(int32_t& start, int32_t& end)
{
    ZKField* field = gZKInput.foundField;
    return field && field->getFoundRange(false, false, start, end) ? field : nullptr;
}

// The selection, or with `Found` the found text.
template <bool Found>
ZKField* rangeField(int32_t& start, int32_t& end)
{
    return Found ? foundField(start, end) : selectedField(start, end);
}

constexpr const char* traceName(bool found, const char* selected, const char* foundName)
{
    return found ? foundName : selected;
}

// "card field 2" in a stack with HyperCard addressing, for a field on the card.
std::string fieldReference(ZKExecutionContext& context, ZKField& field)
{
    const ZKRef<ZKStringRef> reference = ZKInterfaceFormatFieldReference(context, field, true);
    return reference ? ZKStringToStdUTF8(reference) : std::string();
}

void deliver(ZKExecutionContext& context, const std::string& text, ZKExecValue& result)
{
    ZKRef<ZKStringRef> string;
    if (!ZKStringCreateWithCString(text.c_str(), string.out()))
        return context.raiseError(ZKExecError::HandlerRunningLowOnMemoryScriptAborted);
    result.set(std::move(string));
}

// The selection of the field that has it, or what was found; `the selectedText of button 1` asks a menu button for
// its chosen line, and of a field for that field's own selection.
template <bool Found>
class ZKSelectionFunction : public ZKNullaryFunction {
public:
    using ZKNullaryFunction::ZKNullaryFunction;
    bool parse(ZKScriptPoint& point, bool afterThe) override
    {
        if (Found)
            return ZKNullaryFunction::parse(point, afterThe);
        return parseObjectArgument(point, m_object, afterThe, false);
    }

protected:
    // The field whose range is meant, or null; `button` is set instead when a button was named.
    ZKField* resolve(ZKExecutionContext& context, ZKButton*& button, int32_t& start, int32_t& end) const
    {
        button = nullptr;
        if (!m_object)
            return rangeField<Found>(start, end);
        ZKObjectReference reference;
        m_object->resolveObject(context, reference);
        button = ZKAsButton(reference.object);
        ZKField* field = ZKAsField(reference.object);
        return field && field->getSelectionRange(false, start, end) ? field : nullptr;
    }

private:
    ZKChunkPtr m_object;
};

template <bool Found>
class ZKSelectedTextFunction final : public ZKSelectionFunction<Found> {
public:
    ZKSelectedTextFunction()
        : ZKSelectionFunction<Found>(traceName(Found, "Interface.SelectedText", "Interface.FoundText"))
    {}
    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        int32_t start = 0;
        int32_t end = 0;
        ZKButton* button = nullptr;
        ZKField* field = this->resolve(context, button, start, end);
        if (button)
            return result.set(button->getSelectedText().release());
        if (!field)
            return result.set(ZKRetain(kZKEmptyString));
        result.set(field->getParagraphsOfPart(0).textOfRange({start, end}));
    }
};

// "char 3 to 5 of field 1"; a caret reads as the empty range after the character before it.
template <bool Found>
class ZKSelectedChunkFunction final : public ZKSelectionFunction<Found> {
public:
    ZKSelectedChunkFunction()
        : ZKSelectionFunction<Found>(traceName(Found, "Interface.SelectedChunk", "Interface.FoundChunk"))
    {}
    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        int32_t start = 0;
        int32_t end = 0;
        ZKButton* button = nullptr;
        ZKField* field = this->resolve(context, button, start, end);
        if (button)
            return result.set(button->getSelectedChunk().release());
        if (!field)
            return result.set(ZKRetain(kZKEmptyString));
        field->unitRangeToCharRange(0, start, end);
        deliver(context,
                "char " + std::to_string(start + 1) + " to " + std::to_string(end) + " of " +
                    fieldReference(context, *field),
                result);
    }
};

template <bool Found>
class ZKSelectedLineFunction final : public ZKSelectionFunction<Found> {
public:
    ZKSelectedLineFunction()
        : ZKSelectionFunction<Found>(traceName(Found, "Interface.SelectedLine", "Interface.FoundLine"))
    {}
    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        int32_t start = 0;
        int32_t end = 0;
        ZKButton* button = nullptr;
        ZKField* field = this->resolve(context, button, start, end);
        if (button)
            return result.set(button->getSelectedLine().release());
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

template <bool Found>
class ZKSelectedFieldFunction final : public ZKNullaryFunction {
public:
    ZKSelectedFieldFunction() : ZKNullaryFunction(traceName(Found, "Interface.SelectedField", "Interface.FoundField"))
    {}
    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        int32_t start = 0;
        int32_t end = 0;
        ZKField* field = rangeField<Found>(start, end);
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
    registry.function<ZKSelectedTextFunction<false>>(ZKFunctionCode::SelectedText);
    registry.function<ZKSelectedTextFunction<true>>(ZKFunctionCode::FoundText);
    registry.function<ZKSelectedChunkFunction<false>>(ZKFunctionCode::SelectedChunk);
    registry.function<ZKSelectedChunkFunction<true>>(ZKFunctionCode::FoundChunk);
    registry.function<ZKSelectedLineFunction<false>>(ZKFunctionCode::SelectedLine);
    registry.function<ZKSelectedLineFunction<true>>(ZKFunctionCode::FoundLine);
    registry.function<ZKSelectedFieldFunction<false>>(ZKFunctionCode::SelectedField);
    registry.function<ZKSelectedFieldFunction<true>>(ZKFunctionCode::FoundField);
}
