// The offset functions, matchText and matchChunk.

#include "exec/strings/offsets.h"
#include "exec/strings/text_match.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "syntax/function.h"

namespace {

// lineOffset(part, whole [, chunksToSkip]) and its kin. The text is a string, or data for bytes.
template <typename Text>
class ZKChunkOffsetFunction : public ZKFunction {
public:
    using Operation = void (*)(ZKExecutionContext&, Text, Text, uint32_t, uint32_t&);

    // Keeps the method pointer without copying the characters, so the name must outlive the node.
    ZKChunkOffsetFunction(Operation operation, const char* method) : m_operation(operation), m_method(method) {}

    bool parse(ZKScriptPoint& point, ZKThePrefix) override
    {
        // The third argument may be left out; eval and compile both use 0 for it.
        return parseTwoOrThreeArguments(point, m_part, m_whole, m_start) ||
               point.fail(ZKParseError::OffsetBadParameter);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        // Zero is the value when no third argument was written. If a written one cannot be
        // evaluated, the operation is not called and result is left as it was.
        uint32_t start = 0;
        if (context.evalOptionalOperand(m_start, ZKExecError::OffsetBadStartOffset, start))
            ZKInvokeForResult(context, result, m_operation, ZKArgument{m_part, ZKExecError::OffsetBadPart},
                              ZKArgument{m_whole, ZKExecError::OffsetBadWhole}, start);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, m_method, {m_part, m_whole, {m_start, 0u}}); }

private:
    ZKExpressionPtr m_part;
    ZKExpressionPtr m_whole;
    ZKExpressionPtr m_start;
    Operation m_operation;
    const char* m_method;
};

// Turns an operation and its trace name into a class that can be constructed without arguments,
// which is the form the registrations below use. Text must agree with the parameter types of Find,
// because Find is converted to the base's Operation pointer; a mismatch does not compile.
template <auto Find, ZKMethodName Method, typename Text = ZKStringRef>
class OffsetBy final : public ZKChunkOffsetFunction<Text> {
public:
    // Method is a template argument with static storage, so its text outlives the nodes that point
    // to it.
    OffsetBy() : ZKChunkOffsetFunction<Text>(Find, Method.text) {}
};

// matchText(text, pattern [, variable ...])
class ZKTextMatchFunction final : public ZKFunction {
public:
    // The flag is the sole difference between the two registered functions: it selects the
    // operation in eval and the name in compile.
    explicit ZKTextMatchFunction(bool givesPositions) : m_givesPositions(givesPositions) {}

    bool parse(ZKScriptPoint& point, ZKThePrefix) override
    {
        point.setAllowsEscapes(true);
        const bool parsed = parseParameterList(point, m_parameters);
        // Switched off before the outcome is looked at, so a failed parse does not leave escapes
        // allowed for the rest of the script.
        point.setAllowsEscapes(false);
        // Requiring two parameters here is what lets the other methods dereference the second one
        // and subtract kInputCount from the size without wrapping below zero.
        return (parsed && m_parameters.size() >= kInputCount) || failAtNode(ZKParseError::MatchChunkBadParameter);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKRef<ZKStringRef> text;
        if (!evalText(context, text))
            return context.raiseError(ZKExecError::MatchChunkBadOrMissingParameter);
        ZKExecValue patternValue;
        ZKRef<ZKStringRef> pattern;
        // Evaluation and conversion are separate steps, but a failure in either gives the same
        // pattern error.
        if (!patternParameter().evalExecValue(context, patternValue) || !context.convert(patternValue, pattern))
            return context.raiseError(ZKExecError::MatchChunkBadPattern);

        // One slot for each variable after the pattern: four parameters give 4 - 2 = 2 slots, and
        // two parameters give an empty vector.
        std::vector<ZKRef<ZKStringRef>> outputs(m_parameters.size() - kInputCount);
        bool matched = false;
        (m_givesPositions ? ZKStringsEvalMatchChunk : ZKStringsEvalMatchText)(context, text, pattern, outputs, matched);
        // Set before the failure test. The variables are stored whether or not the text matched,
        // as long as the operation did not fail.
        result.set(matched);
        if (!context.hasFailed())
            storeOutputs(context, outputs);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginExpression();
        m_parameters.first()->compileArgument(log);
        patternParameter().compileArgument(log);
        // Starts after the pattern. These parameters are traced as destinations, because eval
        // writes to them and does not read their values.
        for (ZKParameter* output = patternParameter().next(); output; output = output->next())
            output->compileOut(log);
        // Gathers the outputs just written into one list argument; the count must equal the number
        // of passes of the loop above.
        log.pushList(m_parameters.size() - kInputCount);
        log.eval(m_givesPositions ? "Strings.MatchChunk" : "Strings.MatchText");
        log.endExpression();
    }

private:
    static constexpr uint32_t kInputCount = 2;

    // Valid only after a successful parse, which guarantees a second parameter.
    ZKParameter& patternParameter() const { return *m_parameters.first()->next(); }

    // Reads the first parameter. Data and other values take different routes to a string, and
    // false from either makes eval raise the missing parameter error.
    bool evalText(ZKExecutionContext& context, ZKRef<ZKStringRef>& text)
    {
        ZKExecValue value;
        if (!m_parameters.first()->evalExecValue(context, value))
            return false;
        // A pattern such as \xE9 then matches the byte of that value.
        if (value.is(ZKExecValueType::Data))
            return ZKStringCreateWithDataAsLatin1(value.data(), text.out());
        return context.convert(value, text);
    }

    // Walks the outputs and the parameters after the pattern in step. Both number
    // m_parameters.size() - kInputCount, so parameter is not null inside the loop.
    void storeOutputs(ZKExecutionContext& context, std::span<const ZKRef<ZKStringRef>> outputs)
    {
        ZKParameter* parameter = patternParameter().next();
        for (const ZKRef<ZKStringRef>& output : outputs) {
            ZKContainer container;
            // A slot the operation left null is stored as an empty string, so the variable does
            // not keep an earlier value. An error stops the loop, and variables already set keep
            // their new values.
            if (!parameter->evalContainer(context, container) || !container.set(context, output.getOr(kZKEmptyString)))
                return context.raiseError(ZKExecError::MatchChunkCantSetDestinationVariable);
            parameter = parameter->next();
        }
    }

    ZKParameterList m_parameters;
    bool m_givesPositions;
};

} // namespace

void ZKRegisterSearchFunctions(ZKSyntaxRegistry& registry)
{
    using enum ZKFunctionCode;
    // The bare names at the end of these calls are ZKFunctionCode values, brought in by the using
    // enum above.
    registry.function<OffsetBy<ZKStringsEvalLineOffset, "Strings.LineOffset">>(LineOffset);
    registry.function<OffsetBy<ZKStringsEvalParagraphOffset, "Strings.ParagraphOffset">>(ParagraphOffset);
    registry.function<OffsetBy<ZKStringsEvalSentenceOffset, "Strings.SentenceOffset">>(SentenceOffset);
    registry.function<OffsetBy<ZKStringsEvalItemOffset, "Strings.ItemOffset">>(ItemOffset);
    registry.function<OffsetBy<ZKStringsEvalWordOffset, "Strings.WordOffset">>(WordOffset);
    registry.function<OffsetBy<ZKStringsEvalTrueWordOffset, "Strings.TrueWordOffset">>(TrueWordOffset);
    registry.function<OffsetBy<ZKStringsEvalOffset, "Strings.Offset">>(Offset);
    registry.function<OffsetBy<ZKStringsEvalCodepointOffset, "Strings.CodepointOffset">>(CodepointOffset);
    registry.function<OffsetBy<ZKStringsEvalCodeunitOffset, "Strings.CodeunitOffset">>(CodeunitOffset);
    // The one offset function that names its Text type: part and whole are evaluated as data and
    // not as strings.
    registry.function<OffsetBy<ZKStringsEvalByteOffset, "Strings.ByteOffset", ZKDataRef>>(ByteOffset);
    // The value after the class is the constructor argument of the node.
    registry.function<ZKTextMatchFunction, /* givesPositions */ false>(MatchText);
    registry.function<ZKTextMatchFunction, /* givesPositions */ true>(MatchChunk);
}
