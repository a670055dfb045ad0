// The functions that tell the state of the user interface: the mouse, the keyboard, the last click, the screens, the
// open stacks, and what lies at a point.
#include "exec/interface/pointer_state.h"
#include "exec/interface/screens.h"
#include "exec/interface/stack_queries.h"
#include "exec/legacy/legacy_functions.h"
#include "exec/text/font_functions.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"
#include "syntax/function.h"

namespace {

// the mouse, mouse(), mouse(3)
class ZKMouseFunction final : public ZKFunction {
public:
    // After "the" nothing more is read, so "the mouse" has no argument and m_button stays null.
    // The call form may carry one, and failAtNode is reached only when reading that argument
    // fails.
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        return prefix == ZKThePrefix::Present || parseOptionalArgument(point, m_button, ZKThePrefix::Absent) ||
               failAtNode(ZKParseError::MouseBadParameter);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        // "mouse()" and "the mouse" ask for button 0, "mouse(3)" for button 3. If the argument
        // does not convert to an unsigned integer, the state of the mouse is not queried.
        uint32_t button = 0;
        if (context.evalOptionalExprAsUnsignedInteger(m_button, 0, ZKExecError::MouseBadSource, button))
            ZKInvokeForResult(context, result, ZKInterfaceEvalMouse, button);
    }

    // The default of 0 is repeated here and must match the one in eval, or the trace would show
    // another button than the one asked about.
    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Interface.Mouse", {{m_button, 0u}}); }

private:
    ZKExpressionPtr m_button;
};

// One class serves both functions: false is registered for ScreenRect and true for ScreenRects.
template <bool All>
class ZKScreenRectFunction final : public ZKFunction {
public:
    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKInvokeForResult(context, result, ZKInterfaceEvalScreenRect, ZKScreenRectQuery{.all = All});
    }

    // All is the middle one of the three flags; the other two are fixed at false, and eval leaves
    // the other members of the query at their defaults.
    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Interface.ScreenRect", {false, All, false}); }
};

// the selectedButton of [background|card] family f [of card]
class ZKSelectedButtonFunction final : public ZKFunction {
public:
    // The first "of" is required and belongs to the syntax; a second one, after the family,
    // introduces the card. "the selectedButton of background family 2 of card 3" sets
    // m_background, reads 2 into m_family and the card into m_object.
    bool parse(ZKScriptPoint& point, ZKThePrefix) override
    {
        if (!point.expect(ZKKeywordKind::Of, ZKParseError::FunctionMissingOf))
            return false;
        m_background = point.skip(ZKChunkType::Background);
        // card, in the singular or plural, is skipped without being recorded, since it means the
        // same as naming no layer: m_background stays false.
        if (!m_background)
            point.skip(ZKChunkType::Card) || point.skipPlural(ZKChunkType::Card);
        if (!point.skip("family"))
            return point.fail(ZKParseError::SelectedButtonMissingFamily);
        if (!parseFactor(point, m_family, ZKParseError::FunctionBadParameter))
            return false;
        // True at once when no second "of" follows; m_object then stays null and eval uses the
        // call without an object.
        return !point.skip(ZKKeywordKind::Of) || parseChunk(point, m_object, ZKParseError::SelectedButtonBadCard);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        int32_t family = 0;
        if (!context.evalExprAsInteger(m_family, ZKExecError::SelectedButtonBadFamily, family))
            return;
        // The cast to void lets the call stand in the return of a void method, whatever it gives
        // back.
        if (!m_object)
            return void(ZKInvokeForResult(context, result, ZKLegacyEvalSelectedButton, m_background, family));
        ZKObjectReference object;
        // A card that cannot be resolved ends the evaluation here without a query.
        if (m_object->getObject(context, ZKExecError::SelectedButtonBadParentObject, object))
            ZKInvokeForResult(context, result, ZKLegacyEvalSelectedButtonOf, m_background, family, *object.object,
                              object.part);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_object)
            return trace(log, "Legacy.SelectedButtonOf", {m_background, m_family, m_object});
        trace(log, "Legacy.SelectedButton", {m_background, m_family});
    }

private:
    ZKExpressionPtr m_family;
    ZKChunkPtr m_object;
    bool m_background = false;
};

// the topStack, the topStack of n, topStack(n)
class ZKTopStackFunction final : public ZKFunction {
public:
    // Unlike the mouse, this hands the prefix on, so the form with "the" may have an argument as
    // well.
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        return parseOptionalArgument(point, m_number, prefix) || failAtNode(ZKParseError::TopStackBadParameter);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        // No number is not the same as some default number: it selects a different function.
        // "topStack(0)" therefore goes to ZKInterfaceEvalTopStackOf with 0, while "the topStack"
        // goes to ZKInterfaceEvalTopStack.
        if (!m_number)
            return void(ZKInvokeForResult(context, result, ZKInterfaceEvalTopStack));
        uint32_t number = 0;
        if (context.evalExprAsUnsignedInteger(m_number, ZKExecError::TopStackBadSource, number))
            ZKInvokeForResult(context, result, ZKInterfaceEvalTopStackOf, number);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_number)
            return trace(log, "Interface.TopStackOf", {m_number});
        trace(log, "Interface.TopStack");
    }

private:
    ZKExpressionPtr m_number;
};

// exists(object): a missing object is no error.
class ZKExistsFunction final : public ZKFunction {
public:
    // The argument must be present, so eval and compile can use m_object without testing it for
    // null.
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        return parseObjectArgument(point, m_object, prefix, ZKObjectArgument::Required);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKObjectReference reference;
        {
            // The inner braces limit the lock to the lookup, so that errors are held back for this
            // one call and not for what comes after it.
            ZKScopedErrorLock quiet;
            m_object->resolveObject(context, reference);
        }
        // The lookup may leave the context failed when nothing is found. Without this line a
        // missing object would stop the script where the answer should be false.
        context.clearFailure();
        // The answer rests on the reference alone, not on what resolveObject returns: it starts
        // without an object and is true only if the lookup filled one in.
        result.set(reference.object != nullptr);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Interface.ThereIsAnObject", {m_object}); }

private:
    ZKChunkPtr m_object;
};

// intersect(object, object [, threshold])
class ZKIntersectFunction final : public ZKFunction {
public:
    // The parentheses are required and the prefix is ignored. Everything between them shares one
    // error code, so a bad threshold is reported in the same way as a missing object.
    bool parse(ZKScriptPoint& point, ZKThePrefix) override
    {
        constexpr ZKParseError kTwoObjects = ZKParseError::IntersectTwoObjectsAreRequired;
        if (!point.expect(ZKTokenClass::LeftParenthesis, ZKParseError::FunctionMissingLeftParen))
            return false;
        if (!parseChunk(point, m_first, kTwoObjects) || !point.expect(ZKTokenClass::Comma, kTwoObjects) ||
            !parseChunk(point, m_second, kTwoObjects))
            return false;
        // The threshold is read only after a second comma. In "intersect(button 1, button 2)" the
        // comma is missing, m_threshold stays null and the closing parenthesis is expected next.
        if (point.skip(ZKTokenClass::Comma) && !parseOperand(point, m_threshold, kTwoObjects))
            return false;
        return point.expect(ZKTokenClass::RightParenthesis, ZKParseError::FunctionMissingRightParen);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKObjectReference first;
        ZKObjectReference second;
        // The second object is not resolved if the first one fails. The same error is raised for
        // either, so it does not tell which of them was missing.
        if (!m_first->getObject(context, first) || !m_second->getObject(context, second))
            return context.raiseError(ZKExecError::IntersectTwoObjectsRequired);
        // Without a threshold a separate function is called, so no default value is chosen here.
        // Each object goes along with its part number.
        if (!m_threshold)
            return void(ZKInvokeForResult(context, result, ZKInterfaceEvalIntersect, *first.object, first.part,
                                          *second.object, second.part));
        ZKRef<ZKStringRef> threshold;
        // The threshold is passed on as a string; this method does not check what it says.
        if (context.evalExprAsString(m_threshold, ZKExecError::IntersectsBadThreshold, threshold))
            ZKInvokeForResult(context, result, ZKInterfaceEvalIntersectWithThreshold, *first.object, first.part,
                              *second.object, second.part, threshold.get());
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_threshold)
            return trace(log, "Interface.IntersectWithThreshold", {m_first, m_second, m_threshold});
        trace(log, "Interface.Intersect", {m_first, m_second});
    }

private:
    ZKChunkPtr m_first;
    ZKChunkPtr m_second;
    ZKExpressionPtr m_threshold;
};

// within(object, point)
class ZKWithinFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix) override
    {
        // The chain stops at the first piece that does not fit, and each piece brings its own
        // error, so the code reported shows how far the parse came.
        return point.expect(ZKTokenClass::LeftParenthesis, ZKParseError::FunctionMissingLeftParen) &&
               parseChunk(point, m_object, ZKParseError::WithinBadObject) &&
               point.expect(ZKTokenClass::Comma, ZKParseError::WithinBadPoint) &&
               parseFactor(point, m_point, ZKParseError::WithinBadPoint) &&
               point.expect(ZKTokenClass::RightParenthesis, ZKParseError::FunctionMissingRightParen);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKObjectReference object;
        ZKPoint where{};
        // The object is resolved before the point is evaluated. If both are bad, the error is the
        // one for the object, and the query runs only when both are good.
        if (m_object->getObject(context, ZKExecError::WithinCantFindControl, object) &&
            context.evalExprAsPoint(m_point, ZKExecError::WithinNotPoint, where))
            ZKInvokeForResult(context, result, ZKInterfaceEvalWithin, *object.object, object.part, where);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Interface.Within", {m_object, m_point}); }

private:
    ZKChunkPtr m_object;
    ZKExpressionPtr m_point;
};

// controlAtLoc(p) and controlAtScreenLoc(p)
template <bool Screen>
class ZKControlAtLocFunction final : public ZKUnaryFunction {
public:
    // The base class is given the trace name and the parse error, and m_argument comes from it as
    // well, which leaves only eval to be written here.
    ZKControlAtLocFunction()
        : ZKUnaryFunction(Screen ? "Interface.ControlAtScreenLoc" : "Interface.ControlAtLoc",
                          ZKParseError::ControlAtLocBadLocation)
    {}

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKPoint where{};
        // Screen is known at compile time, so the choice is fixed for each registered class. Both
        // functions must have the same signature, or the conditional expression would have no
        // common type.
        if (context.evalExprAsPoint(m_argument, ZKExecError::ControlAtLocLocationNotPoint, where))
            ZKInvokeForResult(context, result, Screen ? ZKInterfaceEvalControlAtScreenLoc : ZKInterfaceEvalControlAtLoc,
                              where);
    }
};

// the textHeightSum of field 1
class ZKTextHeightSumFunction final : public ZKFunction {
public:
    // The object is required, which lets eval and compile use m_object without a null test.
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        return parseObjectArgument(point, m_object, prefix, ZKObjectArgument::Required);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKObjectReference object;
        // The part number goes with the object, as the query takes both.
        if (m_object->getObject(context, ZKExecError::TextHeightSumCantFindObject, object))
            ZKInvokeForResult(context, result, ZKLegacyEvalTextHeightSum, *object.object, object.part);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Legacy.TextHeightSum", {m_object}); }

private:
    ZKChunkPtr m_object;
};

// measureText(text, object [, mode]) and measureUnicodeText(...)
template <bool Unicode>
class ZKMeasureTextFunction final : public ZKFunction {
public:
    // Text and object are required, the mode only after a further comma. The pieces have separate
    // error codes: "measureText(t)" fails at the missing comma with MeasureTextNoObject.
    bool parse(ZKScriptPoint& point, ZKThePrefix) override
    {
        if (!point.expect(ZKTokenClass::LeftParenthesis, ZKParseError::FunctionMissingLeftParen) ||
            !parseFactor(point, m_text, ZKParseError::MeasureTextBadTextParameter) ||
            !point.expect(ZKTokenClass::Comma, ZKParseError::MeasureTextNoObject) ||
            !parseChunk(point, m_object, ZKParseError::MeasureTextNoObject))
            return false;
        if (point.skip(ZKTokenClass::Comma) && !parseFactor(point, m_mode, ZKParseError::MeasureTextBadModeParameter))
            return false;
        return point.expect(ZKTokenClass::RightParenthesis, ZKParseError::FunctionMissingRightParen);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKObject* object = nullptr;
        uint32_t part = 0;
        // The call can succeed without giving an object, and *object is used below, so null is
        // treated as a failure too. This is done before the text is evaluated.
        if (!m_object->getObjectAndPart(context, object, part) || !object)
            return context.raiseError(ZKExecError::MeasureTextNoObject);
        ZKRef<ZKStringRef> text;
        ZKRef<ZKStringRef> mode;
        // A missing mode becomes a null string and is passed on as null. A failure in either the
        // text or the mode gives ChunkBadTextString.
        if (context.evalExprAsString(m_text, ZKExecError::ChunkBadTextString, text) &&
            context.evalOptionalExprAsString(m_mode, nullptr, ZKExecError::ChunkBadTextString, mode))
            ZKInvokeForResult(context, result, ZKTextEvalMeasureText, *object, text.get(), mode.get(), Unicode);
    }

private:
    ZKExpressionPtr m_text;
    ZKChunkPtr m_object;
    ZKExpressionPtr m_mode;
};

// ZKMethodName has to be a class type, because a string literal cannot itself be a template
// argument; the literal is converted to it at compile time. auto allows operations with different
// signatures.
template <auto Operation, ZKMethodName Method>
using Nullary = ZKNullaryEvalFunction<Operation, Method>;

// Each line ties together three things: the function that is called, the name written to the
// trace, and the code it is registered under. The compiler does not check that they belong
// together, so a new line needs all three changed.
void registerNullaryFunctions(ZKSyntaxRegistry& registry)
{
    using enum ZKFunctionCode;
    registry.function<Nullary<ZKInterfaceEvalOptionKey, "Interface.OptionKey">>(OptionKey);
    registry.function<Nullary<ZKInterfaceEvalCapsLockKey, "Interface.CapsLockKey">>(CapsLockKey);
    registry.function<Nullary<ZKInterfaceEvalCommandKey, "Interface.CommandKey">>(CommandKey);
    registry.function<Nullary<ZKInterfaceEvalControlKey, "Interface.ControlKey">>(ControlKey);
    registry.function<Nullary<ZKInterfaceEvalShiftKey, "Interface.ShiftKey">>(ShiftKey);
    registry.function<Nullary<ZKInterfaceEvalKeysDown, "Interface.KeysDown">>(KeysDown);
    registry.function<Nullary<ZKInterfaceEvalClickChar, "Interface.ClickChar">>(ClickChar);
    registry.function<Nullary<ZKInterfaceEvalClickCharChunk, "Interface.ClickCharChunk">>(ClickCharChunk);
    registry.function<Nullary<ZKInterfaceEvalClickChunk, "Interface.ClickChunk">>(ClickChunk);
    registry.function<Nullary<ZKInterfaceEvalClickField, "Interface.ClickField">>(ClickField);
    registry.function<Nullary<ZKInterfaceEvalClickH, "Interface.ClickH">>(ClickH);
    registry.function<Nullary<ZKInterfaceEvalClickLine, "Interface.ClickLine">>(ClickLine);
    registry.function<Nullary<ZKInterfaceEvalClickLoc, "Interface.ClickLoc">>(ClickLoc);
    registry.function<Nullary<ZKInterfaceEvalClickStack, "Interface.ClickStack">>(ClickStack);
    registry.function<Nullary<ZKInterfaceEvalClickText, "Interface.ClickText">>(ClickText);
    registry.function<Nullary<ZKInterfaceEvalClickV, "Interface.ClickV">>(ClickV);
    registry.function<Nullary<ZKInterfaceEvalMouseChar, "Interface.MouseChar">>(MouseChar);
    registry.function<Nullary<ZKInterfaceEvalMouseCharChunk, "Interface.MouseCharChunk">>(MouseCharChunk);
    registry.function<Nullary<ZKInterfaceEvalMouseChunk, "Interface.MouseChunk">>(MouseChunk);
    registry.function<Nullary<ZKInterfaceEvalMouseClick, "Interface.MouseClick">>(MouseClick);
    registry.function<Nullary<ZKInterfaceEvalMouseColor, "Interface.MouseColor">>(MouseColor);
    registry.function<Nullary<ZKInterfaceEvalMouseControl, "Interface.MouseControl">>(MouseControl);
    registry.function<Nullary<ZKInterfaceEvalMouseH, "Interface.MouseH">>(MouseH);
    registry.function<Nullary<ZKInterfaceEvalMouseLine, "Interface.MouseLine">>(MouseLine);
    registry.function<Nullary<ZKInterfaceEvalMouseLoc, "Interface.MouseLoc">>(MouseLoc);
    registry.function<Nullary<ZKInterfaceEvalMouseStack, "Interface.MouseStack">>(MouseStack);
    registry.function<Nullary<ZKInterfaceEvalMouseText, "Interface.MouseText">>(MouseText);
    registry.function<Nullary<ZKInterfaceEvalMouseV, "Interface.MouseV">>(MouseV);
    registry.function<Nullary<ZKInterfaceEvalColorNames, "Interface.ColorNames">>(ColorNames);
    registry.function<Nullary<ZKInterfaceEvalFocusedObject, "Interface.FocusedObject">>(FocusedObject);
    registry.function<Nullary<ZKInterfaceEvalMainStacks, "Interface.MainStacks">>(MainStacks);
    registry.function<Nullary<ZKInterfaceEvalMovingControls, "Interface.MovingControls">>(MovingControls);
    registry.function<Nullary<ZKInterfaceEvalOpenStacks, "Interface.OpenStacks">>(OpenStacks);
    registry.function<Nullary<ZKInterfaceEvalStacks, "Interface.Stacks">>(Stacks);
    registry.function<Nullary<ZKInterfaceEvalScreenColors, "Interface.ScreenColors">>(ScreenColors);
    registry.function<Nullary<ZKInterfaceEvalScreenDepth, "Interface.ScreenDepth">>(ScreenDepth);
    registry.function<Nullary<ZKInterfaceEvalScreenLoc, "Interface.ScreenLoc">>(ScreenLoc);
    registry.function<Nullary<ZKInterfaceEvalScreenName, "Interface.ScreenName">>(ScreenName);
    registry.function<Nullary<ZKInterfaceEvalSelectedImage, "Interface.SelectedImage">>(SelectedImage);
    registry.function<Nullary<ZKInterfaceEvalWaitDepth, "Interface.WaitDepth">>(WaitDepth);
}

// These take one argument. The first error is for an argument that does not parse, the second for
// one whose value does not convert when the script runs.
void registerUnaryFunctions(ZKSyntaxRegistry& registry)
{
    using enum ZKFunctionCode;
    registry.function<ZKUnaryEvalFunction<ZKInterfaceEvalFlushEvents, "Interface.FlushEvents",
                                          ZKParseError::FlushEventsBadEventType, ZKExecError::FlushEventsBadEventType>>(
        FlushEvents);
    registry.function<ZKUnaryEvalFunction<ZKInterfaceEvalGlobalLoc, "Interface.GlobalLoc",
                                          ZKParseError::GlobalLocBadPoint, ZKExecError::GlobalLocCoordinateNotPoint>>(
        GlobalLoc);
    registry.function<ZKUnaryEvalFunction<ZKInterfaceEvalLocalLoc, "Interface.LocalLoc", ZKParseError::LocalLocBadPoint,
                                          ZKExecError::LocalLocCoordinateNotPoint>>(LocalLoc);
}

} // namespace

// Functions that share a general template are handed to the two helpers above; those with their
// own syntax or evaluation are registered here. A new class has no effect on scripts until it is
// tied to a code in one of these places.
void ZKRegisterInterfaceFunctions(ZKSyntaxRegistry& registry)
{
    using enum ZKFunctionCode;
    registerNullaryFunctions(registry);
    registerUnaryFunctions(registry);
    registry.function<ZKMouseFunction>(Mouse);
    // The template argument must fit the code. Swapping true and false in this pair, or in the
    // pairs for ControlAtLoc and MeasureText below, would still compile but give each function the
    // behavior of the other.
    registry.function<ZKScreenRectFunction<false>>(ScreenRect);
    registry.function<ZKScreenRectFunction<true>>(ScreenRects);
    registry.function<ZKSelectedButtonFunction>(SelectedButton);
    registry.function<ZKTopStackFunction>(TopStack);
    registry.function<ZKExistsFunction>(Exists);
    registry.function<ZKIntersectFunction>(Intersect);
    registry.function<ZKWithinFunction>(Within);
    registry.function<ZKControlAtLocFunction<false>>(ControlAtLoc);
    registry.function<ZKControlAtLocFunction<true>>(ControlAtScreenLoc);
    registry.function<ZKTextHeightSumFunction>(TextHeightSum);
    registry.function<ZKMeasureTextFunction<false>>(MeasureText);
    registry.function<ZKMeasureTextFunction<true>>(MeasureUnicodeText);
}
