// The commands put, get and set.

#include "exec/engine/script_control.h"
#include "exec/server/server_output.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/invoke.h"
#include "lang/property.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "syntax/concatenation.h"

namespace {

// What a put writes to, besides a container.
enum class PutForm : uint8_t {
    Output = 0,
    After = 1,
    Before = 4,
    Into = 7,
    Header = 15,
    NewHeader = 16,
    Content = 17,
    Markup = 18,
    Binary = 19,
    Cookie = 20,
};

ZKPutMode putModeOf(ZKPreposition preposition)
{
    if (preposition == ZKPreposition::After)
        return ZKPutMode::After;
    return preposition == ZKPreposition::Before ? ZKPutMode::Before : ZKPutMode::Into;
}

class ZKPut final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        m_isSecure = point.skip(ZKServerWord::Secure);
        m_isHttpOnly = point.skip(ZKServerWord::HttpOnly);
        if (point.skip(ZKServerWord::Cookie))
            return parseCookie(point);
        if (m_isSecure || m_isHttpOnly)
            return point.fail(ZKParseError::PutPrepositionMustBeBeforeIntoOrAfter);
        if (ZKScriptPoint trial = point; trial.skip(ZKServerWord::New) && trial.skip(ZKServerWord::Header)) {
            point = trial;
            m_form = PutForm::NewHeader;
            return parseOperand(point, m_value, ZKParseError::PutBadExpression);
        }
        m_isUnicode = point.skip(ZKServerWord::Unicode);
        if (const std::optional<PutForm> output = takeOutputWord(point)) {
            if (m_isUnicode && (*output == PutForm::Header || *output == PutForm::Binary))
                return point.fail(ZKParseError::PutPrepositionMustBeBeforeIntoOrAfter);
            m_form = *output;
            return parseOperand(point, m_value, ZKParseError::PutBadExpression);
        }
        return parseOperand(point, m_value, ZKParseError::PutBadExpression) && parseDestinationPart(point);
    }

    void exec(ZKExecutionContext& context) override
    {
        if (m_form == PutForm::After && m_destination && plainVariable())
            return appendToVariable(context);
        if (putBorrowedIntoElement(context)) [[likely]]
            return;
        ZKExecValue value;
        if (!context.evalExprAsExecValue(m_value, ZKExecError::PutBadExpression, value))
            return;
        if (m_destination)
            return putIntoContainer(context, std::move(value));
        if (m_form == PutForm::Cookie)
            return putCookie(context, value);
        const bool asData = m_isUnicode && (m_form == PutForm::Output || m_form == PutForm::Content ||
                                            m_form == PutForm::Markup || m_form == PutForm::Binary);
        if (!context.convertExecValue(value, asData ? ZKExecValueType::Data : ZKExecValueType::String))
            return context.raiseError(ZKExecError::ChunkCantStoreToDestinationContainer);
        asData ? putData(context, value.data()) : putText(context, value.string());
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_destination)
            return compileIntoContainer(log);
        switch (m_form) {
        case PutForm::Output:
            return trace(log, "Engine.PutOutput", {m_value, m_isUnicode});
        case PutForm::After:
        case PutForm::Before:
        case PutForm::Into:
            return trace(log, "Ide.PutIntoMessage", {m_value, static_cast<int32_t>(m_form)});
        case PutForm::Header:
        case PutForm::NewHeader:
            return trace(log, "Server.PutHeader", {m_value, m_form == PutForm::NewHeader});
        case PutForm::Content:
            return trace(log, "Server.PutContent", {m_value, m_isUnicode});
        case PutForm::Markup:
            return trace(log, "Server.PutMarkup", {m_value, m_isUnicode});
        case PutForm::Binary:
            return trace(log, "Server.PutBinaryOutput", {m_value});
        case PutForm::Cookie:
            return trace(log, "Server.PutCookie",
                         {m_name, m_value, {m_expiry, 0u}, m_path, m_domain, m_isSecure, m_isHttpOnly});
        }
    }

private:
    bool parseCookie(ZKScriptPoint& point)
    {
        constexpr ZKParseError kError = ZKParseError::PutBadExpression;
        m_form = PutForm::Cookie;
        if (!parseFactor(point, m_name, kError))
            return false;
        if (point.skip(ZKRepeatWord::For) && !parseFactor(point, m_path, kError))
            return false;
        if (point.skip(ZKPreposition::On) && !parseFactor(point, m_domain, kError))
            return false;
        point.skip(ZKRepeatWord::With);
        if (!parseFactor(point, m_value, kError))
            return false;
        return !point.skip(ZKRepeatWord::Until) || parseFactor(point, m_expiry, kError);
    }

    static std::optional<PutForm> takeOutputWord(ZKScriptPoint& point)
    {
        if (point.skip(ZKServerWord::Header))
            return PutForm::Header;
        if (point.skip(ZKServerWord::Content))
            return PutForm::Content;
        if (point.skip(ZKServerWord::Markup))
            return PutForm::Markup;
        if (point.skip(ZKServerWord::Binary))
            return PutForm::Binary;
        if (point.skip(ZKServerWord::Cookie))
            return PutForm::Cookie;
        return std::nullopt;
    }

    // After the value: nothing, a preposition with the message box, or a preposition with a container.
    bool parseDestinationPart(ZKScriptPoint& point)
    {
        if (point.atStatementEnd())
            return true;
        const std::optional<ZKPreposition> preposition = point.take<ZKPreposition>();
        if (!preposition)
            return true;
        if (*preposition != ZKPreposition::After && *preposition != ZKPreposition::Before &&
            *preposition != ZKPreposition::Into)
            return point.fail(ZKParseError::PutPrepositionMustBeBeforeIntoOrAfter);
        m_form = static_cast<PutForm>(*preposition == ZKPreposition::After    ? PutForm::After
                                      : *preposition == ZKPreposition::Before ? PutForm::Before
                                                                              : PutForm::Into);
        if (point.skip(ZKShowWord::Message)) {
            point.skip(ZKShowWord::Message);
            return true;
        }
        return parseDestination(point, m_destination, ZKParseError::PutBadChunk);
    }

    ZKPreposition preposition() const
    {
        if (m_form == PutForm::After)
            return ZKPreposition::After;
        return m_form == PutForm::Before ? ZKPreposition::Before : ZKPreposition::Into;
    }

    void putIntoContainer(ZKExecutionContext& context, ZKExecValue&& value)
    {
        // The common case needs no chunk to be worked out.
        if (ZKVariableReference* variable = plainVariable()) {
            context.check(variable->setExecValue(context, std::move(value), putModeOf(preposition())));
            return;
        }
        m_destination->setExecValue(context, preposition(), std::move(value), m_isUnicode);
    }

    // A literal or a variable put into x[i] goes in from where it lies: neither is evaluated, so nothing can change
    // the one while the other is read. False for any other put, which is yet to be done.
    bool putBorrowedIntoElement(ZKExecutionContext& context)
    {
        ZKVariableReference* variable = m_form == PutForm::Into && m_destination ? plainVariable() : nullptr;
        // A value that has to be evaluated, the likelier miss, is told before the element is looked for.
        const ZKExecValue* value = variable ? m_value->borrow(context) : nullptr;
        int32_t index = 0;
        ZKVariable* element = value ? variable->slotElementAtIndex(context, index) : nullptr;
        if (!element)
            return false;
        context.check(element->putAtIndex(context, index, *value));
        return true;
    }

    // The node of the destination when it is a whole variable, written as text; null for any other. The nodes do not
    // change once parsed, so what they are is asked once.
    ZKVariableReference* plainVariable()
    {
        if (m_plainTarget == PlainTarget::Unknown) {
            const bool isPlain = m_destination->isPlainVariable() && !m_isUnicode;
            m_plainVariable = isPlain ? m_destination->getRootVariableReference() : nullptr;
            m_plainTarget = m_plainVariable ? PlainTarget::Variable : PlainTarget::Other;
        }
        return m_plainVariable;
    }

    // The operands of a chain of "&" go onto the variable one by one, with no joined text in between.
    void appendToVariable(ZKExecutionContext& context)
    {
        // The nodes do not change once parsed, so what they are is asked once.
        if (!m_appendTarget) {
            m_appendChain = m_value->concatenation();
            m_appendTarget = m_destination->getRootVariableReference();
        }
        ZKExecValue joined;
        switch (ZKConcatOperands::appendChain(context, *m_value, m_appendChain, *m_appendTarget, joined)) {
        case ZKAppendResult::Appended:
            return;
        case ZKAppendResult::Joined:
            return putIntoContainer(context, std::move(joined));
        case ZKAppendResult::BadOperand:
            return void(context.fail(ZKExecError::PutBadExpression));
        case ZKAppendResult::Failed:
            return void(context.check(false));
        }
    }

    void putText(ZKExecutionContext& context, ZKStringRef text)
    {
        switch (m_form) {
        case PutForm::Output:
            return ZKEngineExecPutOutput(context, text);
        case PutForm::Header:
        case PutForm::NewHeader:
            return ZKServerExecPutHeader(context, text, m_form == PutForm::NewHeader);
        case PutForm::Content:
            return ZKServerExecPutContent(context, text);
        case PutForm::Markup:
            return ZKServerExecPutMarkup(context, text);
        case PutForm::Binary: {
            ZKRef<ZKDataRef> data;
            if (context.check(context.convertToData(text, data)))
                ZKServerExecPutBinaryOutput(context, data);
            return;
        }
        default:
            return ZKIdeExecPutIntoMessage(context, text, preposition());
        }
    }

    void putData(ZKExecutionContext& context, ZKDataRef data)
    {
        if (m_form == PutForm::Content)
            return ZKServerExecPutContentUnicode(context, data);
        if (m_form == PutForm::Markup)
            return ZKServerExecPutMarkupUnicode(context, data);
        if (m_form == PutForm::Binary)
            return ZKServerExecPutBinaryOutput(context, data);
        ZKEngineExecPutOutputUnicode(context, data);
    }

    void putCookie(ZKExecutionContext& context, const ZKExecValue& value)
    {
        constexpr ZKExecError kError = ZKExecError::PutCantPutIntoDestination;
        ZKRef<ZKStringRef> text;
        if (!context.check(context.convert(value, text)))
            return;
        ZKInvoke(context, ZKServerExecPutCookie, ZKArgument{m_name, kError, kZKEmptyString}, text.get(),
                 ZKArgument{m_expiry, kError, 0u}, ZKArgument{m_path, kError, kZKEmptyString},
                 ZKArgument{m_domain, kError, kZKEmptyString}, m_isSecure, m_isHttpOnly);
    }

    // Where the value goes depends on what the container turns out to be.
    void compileIntoContainer(ZKSyntaxTraceLog& log)
    {
        log.beginStatement();
        ZKTraceEntry(m_value).write(log);
        log.pushInteger(static_cast<int32_t>(m_form));
        m_destination->compileOut(log);
        log.pushBool(m_isUnicode);
        log.execWithArguments("Engine.PutIntoVariable", {0, 1, 2});
        log.execWithArguments("Network.PutIntoUrl", {0, 1, 2});
        log.execWithArguments("Interface.PutIntoField", {0, 1, 2, 3});
        log.execWithArguments("Interface.PutIntoObject", {0, 1, 2});
        log.endStatement();
    }

    ZKExpressionPtr m_value;
    ZKChunkPtr m_destination;
    // For put … after a plain variable: the chain of the value, and the variable's node.
    ZKExpression::Concatenation m_appendChain;
    ZKVariableReference* m_appendTarget = nullptr;
    // Whether the destination is a whole variable, once the first put has asked.
    enum class PlainTarget : uint8_t { Unknown, Variable, Other };
    PlainTarget m_plainTarget = PlainTarget::Unknown;
    ZKVariableReference* m_plainVariable = nullptr;
    ZKExpressionPtr m_name;
    ZKExpressionPtr m_path;
    ZKExpressionPtr m_domain;
    ZKExpressionPtr m_expiry;
    PutForm m_form = PutForm::Output;
    bool m_isUnicode = false;
    bool m_isSecure = false;
    bool m_isHttpOnly = false;
};

class ZKGet final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override { return parseOperand(point, m_value, ZKParseError::GetBadExpression); }

    void exec(ZKExecutionContext& context) override
    {
        ZKExecValue value;
        if (context.evalExprAsExecValue(m_value, ZKExecError::GetBadExpression, value))
            ZKEngineExecGet(context, std::move(value));
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Engine.Get", {m_value}); }

private:
    ZKExpressionPtr m_value;
};

class ZKSet final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        point.skip(ZKKeywordKind::The);
        m_property = std::make_unique<ZKProperty>();
        m_property->initPoint(point);
        if (!m_property->parse(point, ZKThePrefix::Present))
            return point.fail(ZKParseError::SetNoPropertySpecified);
        return point.expect(ZKKeywordKind::To, ZKParseError::SetMissingTo) &&
               parseOperand(point, m_value, ZKParseError::SetBadExpression);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKExecValue value;
        if (!context.evalExprAsExecValue(m_value, ZKExecError::SetBadSource, value))
            return;
        context.clearTheResult();
        ZKEngineExecSet(context, *m_property, std::move(value));
    }

private:
    std::unique_ptr<ZKProperty> m_property;
    ZKExpressionPtr m_value;
};

} // namespace

void ZKRegisterPutGetSetCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ZKPut>(ZKCommandCode::Put);
    registry.command<ZKGet>(ZKCommandCode::Get);
    registry.command<ZKSet>(ZKCommandCode::Set);
}
