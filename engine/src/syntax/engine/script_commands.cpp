// The commands do, debugdo, return, quit, wait, reset, resolve, assert, include and require, the text outside script
// tags, and the statement that a handler's first line makes where a statement is due.

#include "controls/widget/widget.h"
#include "exec/engine/script_control.h"
#include "exec/graphics/image_editing.h"
#include "exec/interface/widget_commands.h"
#include "exec/objects/object_creation.h"
#include "exec/printing/printing_commands.h"
#include "exec/server/server_output.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/invoke.h"
#include "lang/mode_hooks.h"
#include "lang/object_references.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "lang/unboxed.h"
#include "object/object.h"
#include "runloop/runloop_globals.h"
#include "support/error_list.h"
#include "support/exec_errors.h"

#include <limits>

namespace {

// do, and debugdo, which runs its text where the debugger looks.
class ZKDoBase final : public ZKStatement {
public:
    // The flag comes from the registration at the end of the file and stays fixed. It matters to
    // exec and compile; parse reads both commands alike.
    explicit ZKDoBase(bool isDebug) : m_isDebug(isDebug) {}

    // Reads the script, then at most one of two endings: "in" with a target, or "as" with a
    // language. The "in" branch returns from within, so "as" is not looked for after a target.
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseOperand(point, m_script, ZKParseError::DoBadExpression))
            return false;
        if (point.skip(ZKPreposition::In)) {
            // The words caller and browser are tried first, and whatever else follows "in" is
            // parsed as a chunk that should name a widget. In "do x in caller", skip takes the
            // word, m_inCaller becomes true and no chunk is made.
            m_inCaller = point.skip(ZKSugarWord::Caller);
            m_inBrowser = !m_inCaller && point.skip(ZKSugarWord::Browser);
            return m_inCaller || m_inBrowser || parseChunk(point, m_widget, ZKParseError::DoUnknownTargetEnvironment);
        }
        if (point.skip(ZKPreposition::As))
            return parseOperand(point, m_language, ZKParseError::DoBadLanguage);
        return true;
    }

    // Evaluates the script text before the target is looked at, so a failing script expression
    // leaves the target untouched. The tests below then pick the environment, and the plain do is
    // what remains at the end.
    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> script;
        if (!context.evalExprAsString(m_script, ZKExecError::DoBadExpression, script))
            return;
        if (m_widget)
            return execInWidget(context, script);
        if (m_inBrowser)
            return ZKLegacyExecDoInBrowser(context, script);
        if (m_language) {
            // The language is still an expression here. It travels with the error that belongs to
            // it, while the script is already a string.
            ZKInvoke(context, ZKScriptingExecDoAsAlternateLanguage, script.get(),
                     ZKArgument{m_language, ZKExecError::DoBadLanguage});
            return;
        }
        // The widget, browser and language forms have returned by now, so do and debugdo treat
        // those three alike. The line and column go along to place the text in the script.
        if (m_isDebug)
            return ZKDebuggingExecDebugDo(context, script, line(), column());
        if (m_inCaller)
            return ZKEngineExecDoInCaller(context, script, line(), column());
        ZKEngineExecDo(context, script, line(), column());
    }

    // The tests stand in the same order as in exec, so that the trace names the call that exec
    // would make for these forms. The position is written as signed integers.
    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_widget)
            return trace(log, "Interface.DoInWidget", {m_script, m_widget});
        if (m_inBrowser)
            return trace(log, "Legacy.DoInBrowser", {m_script});
        if (m_language)
            return trace(log, "Scripting.DoAsAlternateLanguage", {m_script, m_language});
        trace(log, m_isDebug ? "Debugging.DebugDo" : "Engine.Do",
              {m_script, static_cast<int32_t>(line()), static_cast<int32_t>(column())});
    }

private:
    void execInWidget(ZKExecutionContext& context, ZKStringRef script)
    {
        ZKObjectReference target;
        if (!m_widget->getObject(context, ZKExecError::DoBadWidget, target))
            return;
        // A chunk can name any kind of object, so the type has to be tested before the static_cast
        // below, which checks nothing itself.
        if (!target.object->is(ZKObjectType::Widget))
            return context.raiseError(ZKExecError::DoBadWidget);
        ZKInterfaceExecDoInWidget(context, script, static_cast<ZKWidget&>(*target.object));
    }

    ZKExpressionPtr m_script;
    ZKExpressionPtr m_language;
    // At most one of m_widget, m_language, m_inCaller and m_inBrowser is set by a successful
    // parse. With none of them set, the script runs as a plain do.
    ZKChunkPtr m_widget;
    bool m_isDebug;
    bool m_inCaller = false;
    bool m_inBrowser = false;
};

class ZKReturn final : public ZKStatement {
public:
    // Reads "return", an optional value and an optional "with" clause. The clause ends in either
    // m_urlVariable or m_urlResult, never both, and execWithUrlResult relies on one of them being
    // there.
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseOptionalValue(point))
            return false;
        // This has to come after the value is parsed and before the form is set below: run later,
        // it could replace WithUrlResult with Slot or Number and the URL result would be dropped.
        settleForm();
        if (!point.skip(ZKRepeatWord::With))
            return true;
        m_form = Form::WithUrlResult;
        // The introducing word is optional. A skip that finds no match leaves the point where it
        // is, so each spelling can be tried in turn.
        if (!point.skip("urlresult"))
            point.skip(ZKSugarWord::Url);
        if (point.nextToken()) {
            // A name that resolves to a variable is kept as a reference, so its container reaches
            // the network call rather than an evaluated copy. Parsing ends after its keys.
            if (point.tokenIsIdentifier())
                m_urlVariable = point.findVariable(point.tokenName());
            if (m_urlVariable)
                return m_urlVariable->parseKeys(point) || point.fail(ZKParseError::ReturnBadExpression);
            // The token was not a known variable, so it goes back and is read again as the start
            // of a general expression.
            point.backup();
        }
        if (!point.skip("cachedurl"))
            point.skip("cachedurls");
        return parseOperand(point, m_urlResult, ZKParseError::ReturnBadExpression);
    }

    // A local's value is copied from its slot into the result, and a number goes in unboxed. The stores of the plain
    // forms cannot fail; the form with a URL result sets the status itself.
    void exec(ZKExecutionContext& context) override
    {
        // The slots can be null. A Slot form then fails this test and the Number test as well, and
        // returnOther evaluates the variable reference like any other value.
        if (m_form == Form::Slot && context.slots()) [[likely]] {
            ZKEngineExecReturnValue(context, context.slots()[m_slotIndex].value());
        } else if (m_form == Form::Number) {
            if (!returnNumber(context)) [[unlikely]]
                return;
        } else if (!returnOther(context)) {
            return;
        }
        // Reached only once a result has been stored. A failed statement returned above and keeps
        // its failed status.
        context.setStatus(ZKExecStatus::Return);
    }

    // Any value but a local or a number, and the form with a URL result. False when the statement failed, or set its
    // status itself. Apart, so that the usual forms keep no storage for a value on the machine stack.
    [[gnu::noinline]] bool returnOther(ZKExecutionContext& context)
    {
        if (m_form != Form::WithUrlResult)
            return returnValue(context);
        execWithUrlResult(context);
        // True here would let exec set the Return status even after the clause had failed.
        return false;
    }

    void execWithUrlResult(ZKExecutionContext& context)
    {
        ZKExecValue value;
        // A local is copied rather than taken, because the value is moved into the call below and
        // the variable must keep its own. A null peek, or a bare return, goes through evalValue.
        if (const ZKExecValue* local = m_value ? ZKPeekSlotValue(context, *m_value) : nullptr)
            value = *local;
        else if (!evalValue(context, value))
            return;
        // The value is evaluated before the URL result, so side effects happen in the order
        // written, and nothing is stored if either evaluation fails.
        if (m_urlResult) {
            ZKExecValue urlResult;
            if (!context.evalExprAsExecValue(m_urlResult, ZKExecError::ReturnBadExpression, urlResult))
                return;
            ZKNetworkExecReturnValueAndUrlResult(context, std::move(value), std::move(urlResult));
        } else if (ZKVariable* variable = m_urlVariable->getVariable(context)) {
            ZKNetworkExecReturnValueAndUrlResultFromVar(context, std::move(value), *variable);
        }
        // The calls above can fail, and setting Return without this test would cover the failure.
        if (!context.hasFailed())
            context.setStatus(ZKExecStatus::Return);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_urlResult)
            return trace(log, "Network.ReturnValueAndUrlResult", {m_value, m_urlResult});
        if (m_urlVariable)
            return trace(log, "Network.ReturnValueAndUrlResultFromVar", {m_value, m_urlVariable});
        trace(log, "Engine.ReturnValue", {m_value});
    }

    uint32_t lineCount() const override { return 0; }

private:
    // How the value is had, which is settled once it is parsed.
    enum class Form : uint8_t {
        // A local without keys.
        Slot,
        // A value such as a sum, whose number goes into the result unboxed.
        Number,
        // Any other value, and none.
        Value,
        // Set by parse when "with" follows, whatever form the value itself had.
        WithUrlResult,
    };

    // Picks the cheapest way to fetch the value, once, at parse time. "return tTotal" with a local
    // gives Slot, "return 1 + 2" gives Number if the sum answers numbers, and a bare return keeps
    // the initial Value.
    void settleForm()
    {
        if (m_value && m_value->shape() == ZKExpression::Shape::Slot) {
            m_form = Form::Slot;
            // The shape Slot is what makes this cast valid. The index is copied so that exec can
            // read the slot without going through the expression.
            m_slotIndex = static_cast<const ZKVariableReference&>(*m_value).slotIndex();
        } else if (m_value && m_value->answersNumbers()) {
            m_form = Form::Number;
        }
    }

    // Evaluates into a boxed value and moves it into the result. A bare return passes through here
    // too and stores an empty value.
    bool returnValue(ZKExecutionContext& context)
    {
        ZKExecValue value;
        if (!evalValue(context, value)) [[unlikely]]
            return false;
        ZKEngineExecReturnValue(context, std::move(value));
        return true;
    }

    // A value such as a sum, whose number goes into the result unboxed.
    [[gnu::always_inline]] bool returnNumber(ZKExecutionContext& context)
    {
        const double number = m_value->evalNumber(context);
        // NaN is the signal that no plain number came back. For 1 + 2 evalNumber gives 3, which is
        // stored at once; for NaN the lines below find out whether the evaluation failed or
        // produced some other value.
        if (!std::isnan(number)) [[likely]] {
            ZKEngineExecReturnValue(context, ZKExecValue(number));
            return true;
        }
        // Failure is tested first, since a value is there to be taken only if the evaluation
        // succeeded.
        if (context.hasFailed())
            return context.fail(ZKExecError::ReturnBadExpression);
        // takeOtherValue is static, so the value waits outside this expression. It is taken before
        // anything else is evaluated.
        ZKEngineExecReturnValue(context, ZKExpression::takeOtherValue());
        return true;
    }

    // A bare return's value stays empty.
    bool evalValue(ZKExecutionContext& context, ZKExecValue& value)
    {
        if (!m_value)
            return true;
        m_value->eval(context, value);
        if (context.hasFailed()) [[unlikely]]
            return context.fail(ZKExecError::ReturnBadExpression);
        return true;
    }

    // A bare return returns empty.
    bool parseOptionalValue(ZKScriptPoint& point)
    {
        // nextIs only looks ahead. The word "with" must stay unread, because parse skips it itself
        // to recognise the clause.
        if (point.atStatementEnd() || point.nextIs(ZKRepeatWord::With))
            return true;
        return parseOperand(point, m_value, ZKParseError::ReturnBadExpression);
    }

    ZKExpressionPtr m_value;
    ZKExpressionPtr m_urlResult;
    ZKVariableReferencePtr m_urlVariable;
    // Meaningful only while m_form is Slot.
    uint32_t m_slotIndex = 0;
    Form m_form = Form::Value;
};

class ZKQuit final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // The exit code is optional, so text that does not parse as one raises no error here. The
        // lock lasts to the end of this method, and parse succeeds either way.
        ZKScopedErrorLock quiet;
        parseOptionalOperand(point, m_exitCode);
        return true;
    }

    void exec(ZKExecutionContext& context) override
    {
        // Zero stands for a missing exit code: "quit" passes 0 and "quit 3" passes 3. If the
        // expression fails to evaluate, the quit call is not made.
        int32_t exitCode = 0;
        if (context.evalOptionalOperand(m_exitCode, ZKExecError::Unspecified, exitCode))
            ZKEngineExecQuit(context, exitCode);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Engine.Quit", {{m_exitCode, int32_t{0}}}); }

private:
    ZKExpressionPtr m_exitCode;
};

// Covers "wait 5 seconds", "wait until" and "wait while" with a condition, and "wait for
// messages". A null m_duration after parsing marks the last of these, and exec and compile both
// test for it first.
class ZKWait final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!point.nextToken())
            return point.fail(ZKParseError::WaitNoDurationExpression);
        // The form word is optional. In "wait 5 seconds" the 5 is no repeat word, so it goes back
        // to be read as the duration and m_form stays For.
        if (const std::optional<ZKRepeatWord> form = point.lookup<ZKRepeatWord>())
            m_form = *form;
        else
            point.backup();
        // Without a duration m_form no longer matters, so "wait for messages" and "wait with
        // messages" end up the same.
        if (point.skip(ZKMoveWord::Messages)) {
            m_withMessages = true;
            return true;
        }
        if (!parseOperand(point, m_duration, ZKParseError::WaitBadCondition))
            return false;
        // Only a duration has a unit. The conditions of until and while are complete as they
        // stand.
        if (m_form == ZKRepeatWord::For)
            m_unit = parseTimeUnit(point);
        if (point.skip(ZKRepeatWord::With)) {
            // The word messages is optional here; "with" alone already sets the flag.
            point.skip(ZKMoveWord::Messages);
            m_withMessages = true;
        }
        return true;
    }

    void exec(ZKExecutionContext& context) override
    {
        // This test must stay ahead of the switch, whose until and while cases dereference
        // m_duration.
        if (!m_duration)
            return ZKEngineExecWaitFor(context, ZKFunctionCode::Undefined, m_withMessages, 0);
        switch (m_form) {
        case ZKRepeatWord::Until:
            // The condition is handed over as an expression, not as a value, because a wait has to
            // test it anew as things change. The duration of the for form is passed as an argument
            // instead.
            return ZKEngineExecWaitUntil(context, *m_duration, m_withMessages);
        case ZKRepeatWord::While:
            return ZKEngineExecWaitWhile(context, *m_duration, m_withMessages);
        case ZKRepeatWord::For:
            ZKInvoke(context, ZKEngineExecWaitFor, m_unit, m_withMessages,
                     ZKArgument{m_duration, ZKExecError::WaitBadExpression});
            return;
        default:
            return;
        }
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        // The trace writes the run loop's longest wait as the duration, where exec passes the
        // Undefined unit and zero.
        if (!m_duration)
            return trace(log, "Engine.WaitFor", {gZKRunLoop.maxWait, int32_t{0}, m_withMessages});
        switch (m_form) {
        case ZKRepeatWord::For:
            return trace(log, "Engine.WaitFor", {m_duration, m_unit, m_withMessages});
        case ZKRepeatWord::Until:
            return trace(log, "Engine.WaitUntil", {m_duration, m_withMessages});
        case ZKRepeatWord::While:
            return trace(log, "Engine.WaitWhile", {m_duration, m_withMessages});
        default:
            return trace(log, nullptr, {m_duration});
        }
    }

private:
    ZKExpressionPtr m_duration;
    ZKRepeatWord m_form = ZKRepeatWord::For;
    ZKFunctionCode m_unit = ZKFunctionCode::Ticks;
    bool m_withMessages = false;
};

class ZKReset final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // "the" is optional, so "reset the templateField" and "reset templateField" parse alike.
        point.skip(ZKKeywordKind::The);
        const std::optional<ZKResetWord> what = point.take<ZKResetWord>();
        if (!what)
            return point.fail(ZKParseError::ResetMissingPaintCursorsOrTemplateObject);
        m_what = *what;
        return true;
    }

    void exec(ZKExecutionContext& context) override
    {
        switch (m_what) {
        case ZKResetWord::Cursors:
            return ZKModeResetCursors();
        case ZKResetWord::Paint:
            return ZKGraphicsExecResetPaint(context);
        case ZKResetWord::Printing:
            return ZKPrintingExecResetPrinting(context);
        // The words left over name templates. For "reset the templateField" no case above matches,
        // templateType finds the Field row, and that type goes to the interface call.
        default:
            return ZKInterfaceExecResetTemplate(context, templateType(m_what));
        }
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        switch (m_what) {
        case ZKResetWord::Cursors:
            return trace(log, "Interface.ResetCursors");
        case ZKResetWord::Paint:
            return trace(log, "Graphics.ResetPaint");
        case ZKResetWord::Printing:
            return trace(log, "Printing.ResetPrinting");
        default:
            // Traces the word as parsed, not the object type that exec derives from it.
            return trace(log, "Interface.ResetTemplate", {m_what});
        }
    }

private:
    // Maps a template word to the type of object it describes. A word without a row gives
    // Undefined, so a new template word needs a row here, and a new word of another kind needs its
    // own case in exec and compile.
    static ZKObjectType templateType(ZKResetWord word)
    {
        struct Entry {
            ZKResetWord word;
            ZKObjectType type;
        };
        static constexpr Entry kTemplates[] = {
            {ZKResetWord::TemplateAudioClip, ZKObjectType::AudioClip},
            {ZKResetWord::TemplateButton, ZKObjectType::Button},
            {ZKResetWord::TemplateCard, ZKObjectType::Card},
            {ZKResetWord::TemplateEps, ZKObjectType::EPS},
            {ZKResetWord::TemplateField, ZKObjectType::Field},
            {ZKResetWord::TemplateGraphic, ZKObjectType::Graphic},
            {ZKResetWord::TemplateGroup, ZKObjectType::Group},
            {ZKResetWord::TemplateImage, ZKObjectType::Image},
            {ZKResetWord::TemplatePlayer, ZKObjectType::Player},
            {ZKResetWord::TemplateScrollbar, ZKObjectType::Scrollbar},
            {ZKResetWord::TemplateStack, ZKObjectType::Stack},
            {ZKResetWord::TemplateVideoClip, ZKObjectType::VideoClip},
        };
        for (const Entry& entry : kTemplates) {
            if (entry.word == word)
                return entry.type;
        }
        return ZKObjectType::Undefined;
    }

    ZKResetWord m_what = ZKResetWord::Cursors;
};

// Reads "resolve image", an optional "id", the image, "relative to" and an object. The image is
// then looked up by id or by name as seen from that object.
class ZKResolve final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!point.skip("image"))
            return point.fail(ZKParseError::ResolveImageBadImageReference);
        m_byId = point.skip("id");
        // The chain stops at the first part that fails, so only that part's error is raised. The
        // order of the operands is the order of the words in the script.
        return parseOperand(point, m_image, ZKParseError::ResolveImageBadImageReference) &&
               point.expect(ZKPreposition::Relative, ZKParseError::ResolveImageBadObjectReference) &&
               point.expect(ZKPreposition::To, ZKParseError::ResolveImageBadObjectReference) && parseObject(point);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKObjectReference object;
        // The object is found before the image expression is handed on, and the dereference below
        // depends on this success.
        if (!m_object->getObject(context, object))
            return;
        if (m_byId)
            ZKInvoke(context, ZKInterfaceExecResolveImageById, *object.object,
                     ZKArgument{m_image, ZKExecError::ResolveImageBadSource});
        else
            ZKInvoke(context, ZKInterfaceExecResolveImageByName, *object.object,
                     ZKArgument{m_image, ZKExecError::ResolveImageBadSource});
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        trace(log, m_byId ? "Interface.ResolveImageById" : "Interface.ResolveImageByName", {m_image});
    }

private:
    // The object reports its own error: one that does not parse is no fault of the image reference.
    bool parseObject(ZKScriptPoint& point)
    {
        m_object = std::make_unique<ZKChunk>(ZKChunkUse::Value);
        return m_object->parse(point, ZKThePrefix::Absent);
    }

    ZKExpressionPtr m_image;
    ZKChunkPtr m_object;
    bool m_byId = false;
};

// Checks a condition in one of five ways. The word after "assert" may be a kind or the start of
// the condition, so parse tries it as a kind first and falls back to a plain assertion.
class ZKAssert final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // A copy of the position, taken before takeKind can use up a word, so that the fallback
        // can start again from there.
        const ZKScriptPoint start = point;
        m_kind = takeKind(point);
        // Plain means that no word was taken, so there is nothing to go back over and errors are
        // reported at once.
        if (m_kind == ZKAssertKind::Plain)
            return parseOperand(point, m_condition, ZKParseError::AssertBadExpression);
        {
            // The first attempt may fail on a valid script, so its errors are held back. The block
            // ends the lock before the second attempt, whose errors do count.
            ZKScopedErrorLock quiet;
            if (parseOperand(point, m_condition, ZKParseError::AssertBadExpression))
                return true;
        }
        // The word was the expression itself: "assert true".
        point = start;
        m_kind = ZKAssertKind::Plain;
        // Drops anything the first attempt left behind. In "assert true" the word is taken as a
        // kind, no condition follows, and this second pass reads "true" as the condition.
        m_condition.reset();
        return parseOperand(point, m_condition, ZKParseError::AssertBadExpression);
    }

    void exec(ZKExecutionContext& context) override
    {
        bool value = false;
        // Saved before the evaluation, so that restoring it removes only the errors the condition
        // added and keeps earlier ones.
        const ZKErrorList before = gZKExecErrors.saved();
        const bool evaluated = context.evalCondition(m_condition, ZKExecError::Unspecified, value);
        // The assertion is reported whether or not the condition could be evaluated, so the
        // failure is cleared before the call below. The evaluated flag carries the outcome
        // instead.
        context.clearFailure();
        // Where a value is not needed, an expression that fails is an answer rather than an error, and its errors
        // would otherwise be reported with the next one.
        if (!evaluated && !needsValue())
            gZKExecErrors = before.saved();
        ZKDebuggingExecAssert(context, m_kind, evaluated, value);
    }

    // An assertion leaves nothing in the trace.
    void compile(ZKSyntaxTraceLog&) override {}

private:
    // Success and Failure ask only whether the expression could be evaluated. Plain, True and
    // False judge its value, so for them the errors of a failed evaluation are kept.
    bool needsValue() const { return m_kind != ZKAssertKind::Success && m_kind != ZKAssertKind::Failure; }

    // Takes the kind word if there is one. Plain leaves the point unmoved, which parse relies on.
    static ZKAssertKind takeKind(ZKScriptPoint& point)
    {
        if (point.skip(ZKSugarWord::True))
            return ZKAssertKind::True;
        if (point.skip(ZKSugarWord::False))
            return ZKAssertKind::False;
        if (point.skip(ZKSugarWord::Success))
            return ZKAssertKind::Success;
        if (point.skip(ZKSugarWord::Failure))
            return ZKAssertKind::Failure;
        return ZKAssertKind::Plain;
    }

    ZKExpressionPtr m_condition;
    ZKAssertKind m_kind = ZKAssertKind::Plain;
};

class ZKInclude final : public ZKStatement {
public:
    // Serves include and require, which parse the same way. The flag is passed through to the
    // server call, where the two part.
    explicit ZKInclude(bool isRequire) : m_isRequire(isRequire) {}

    bool parse(ZKScriptPoint& point) override { return parseOperand(point, m_file, ZKParseError::IncludeBadFilename); }

    void exec(ZKExecutionContext& context) override
    {
        ZKInvoke(context, ZKServerExecInclude, ZKArgument{m_file, ZKExecError::IncludeBadFilename}, m_isRequire);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Server.Include", {m_file, m_isRequire}); }

private:
    ZKExpressionPtr m_file;
    bool m_isRequire;
};

// The text outside the script tags of a server script, which the handler parser hands over as one token.
class ZKScriptText final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // The statement keeps the text itself, because exec and compile need it after the point
        // has moved past the token.
        m_text.assign(point.tokenString());
        return true;
    }

    // The text goes out as it stands; no expression is evaluated.
    void exec(ZKExecutionContext& context) override { ZKServerExecEcho(context, m_text); }
    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Server.Echo", {m_text.get()}); }

private:
    ZKRef<ZKStringRef> m_text;
};

// "on", "function" and the like where a statement is due. The handler parser reports it.
class ZKHandlerDefinition final : public ZKStatement {
public:
    // Refuses without raising an error of its own. As parse never succeeds, the class needs no
    // exec or compile here.
    bool parse(ZKScriptPoint&) override { return false; }
};

} // namespace

// Ties each command code to the class that parses and runs it. A value after the class is its
// constructor argument, which is how do and debugdo, or include and require, share one class. A
// new command in this file needs a line here to be found.
void ZKRegisterScriptCommands(ZKSyntaxRegistry& registry)
{
    using enum ZKCommandCode;
    registry.command<ZKDoBase, /* isDebug */ false>(Do);
    registry.command<ZKDoBase, /* isDebug */ true>(DebugDo);
    registry.command<ZKReturn>(Return);
    registry.command<ZKQuit>(Quit);
    registry.command<ZKWait>(Wait);
    registry.command<ZKReset>(Reset);
    registry.command<ZKResolve>(Resolve);
    registry.command<ZKAssert>(Assert);
    registry.command<ZKInclude, /* isRequire */ false>(Include);
    registry.command<ZKInclude, /* isRequire */ true>(Require);
    registry.command<ZKScriptText>(ScriptText);
    registry.command<ZKHandlerDefinition>(HandlerDefinition);
}
