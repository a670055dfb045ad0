// convert container [from form [and form]] to form [and form]. A container gets the new text back; any other
// expression puts it into "it".

#include "exec/date_time/date_conversion.h"
#include "exec/date_time/date_functions.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/error_list.h"
#include "support/exec_errors.h"

namespace {

// Each half is a sum of word codes, and 0 means that the half was not given. `long date and short
// time` fills both halves, while `long date` leaves secondary at 0.
struct DateTimeFormat {
    int32_t primary = 0;
    int32_t secondary = 0;
};

// Codes at or above this one are complete forms; below it a size word waits for "date" or "time".
constexpr int32_t kFirstCompleteForm = static_cast<int32_t>(ZKDateTimeKind::Seconds);

bool isSizeWord(ZKDateFormatWord word)
{
    using enum ZKDateFormatWord;
    return word == Short || word == Abbreviated || word == Long || word == Internet;
}

// Builds the codes of one format word by word. A fresh parser is needed for each format, because
// m_prefix must start at 0.
class FormatParser {
public:
    explicit FormatParser(ZKScriptPoint& point) : m_point(point) {}

    bool parse(DateTimeFormat& format)
    {
        for (;;) {
            if (!m_point.nextToken())
                return m_point.fail(ZKParseError::ConvertNoFormatSupplied);
            const std::optional<ZKDateFormatWord> word = m_point.lookup<ZKDateFormatWord>();
            if (!word)
                return m_point.fail(ZKParseError::ConvertNotValidFormat);
            const int32_t code = static_cast<int32_t>(*word);
            if (isSizeWord(*word)) {
                // A size word opens a half: the first one goes to primary, and after "and" primary
                // is no longer 0, so the next goes to secondary.
                int32_t& part = format.primary == 0 ? format.primary : format.secondary;
                part = code;
                // "internet" at the end of the statement is a whole form. Elsewhere it waits for
                // "date" or "time" like the other size words.
                if (*word == ZKDateFormatWord::Internet && m_point.atStatementEnd()) {
                    part += m_prefix;
                    return true;
                }
                if (m_point.nextIs(ZKOperatorCode::And))
                    return m_point.fail(ZKParseError::ConvertAndInWrongPlace);
            } else if (*word == ZKDateFormatWord::Time || *word == ZKDateFormatWord::Date) {
                // A primary below the limit is empty or holds only a size, so this word completes
                // it. Otherwise primary is finished and the word belongs to secondary.
                int32_t& part = format.primary < kFirstCompleteForm ? format.primary : format.secondary;
                // The code of the size word is already in part and is added in. If there was none,
                // 1 takes its place.
                part = part == 0 ? m_prefix + code + 1 : m_prefix + part + code;
                if (!m_point.skip(ZKOperatorCode::And))
                    return true;
                // The prefix counts for one half only: in `english date and time` the time does
                // not get it.
                m_prefix = 0;
            } else if (*word == ZKDateFormatWord::English || *word == ZKDateFormatWord::System) {
                // Kept apart from the size until "date" or "time" adds both, so `english long
                // date` and `long english date` give the same code.
                m_prefix = code;
                if (m_point.nextIs(ZKOperatorCode::And))
                    return m_point.fail(ZKParseError::ConvertAndInWrongPlace);
            } else {
                // The remaining words are whole forms by themselves, so the format ends without
                // looking for "and".
                format.primary = code;
                return true;
            }
        }
    }

private:
    ZKScriptPoint& m_point;
    int32_t m_prefix = 0;
};

// After a successful parse either m_container or m_source is set, and m_container decides the path
// in exec and compile.
class ConvertStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseSource(point))
            return false;
        // Without "from" both codes of m_from stay 0 and are passed on like that.
        if (point.skip(ZKPreposition::From) && !FormatParser(point).parse(m_from))
            return false;
        if (!point.skip(ZKKeywordKind::To))
            return point.fail(ZKParseError::ConvertMissingTo);
        return FormatParser(point).parse(m_to);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> text;
        ZKExpression* source = m_container ? static_cast<ZKExpression*>(m_container.get()) : m_source.get();
        if (!context.evalExprAsString(source, ZKExecError::ConvertCantReadFromContainer, text))
            return;
        if (!m_container)
            return ZKDateTimeExecConvertIntoIt(context, text, m_from.primary, m_from.secondary, m_to.primary,
                                               m_to.secondary);
        ZKRef<ZKStringRef> converted;
        ZKDateTimeExecConvert(context, text, m_from.primary, m_from.secondary, m_to.primary, m_to.secondary,
                              converted.out());
        // A null result is caught before setValue can be given it. Either failure raises the same
        // error, with the unconverted text as its detail.
        if (!converted || !m_container->setValue(context, ZKPreposition::Into, converted.get()))
            context.raiseError(ZKExecError::ConvertCantSetContainer, text.get());
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginStatement();
        if (m_container)
            m_container->compileOut(log);
        else
            ZKTraceEntry(m_source).write(log);
        for (int32_t code : {m_from.primary, m_from.secondary, m_to.primary, m_to.secondary})
            log.pushInteger(code);
        // The numbers refer to the operands in the order written above: 0 is the source and 1 to 4
        // are the format codes. The final 0 names the container again, since it also receives the
        // result.
        if (m_container)
            log.execWithArguments("DateTime.Convert", {0, 1, 2, 3, 4, 0});
        else
            log.execWithArguments("DateTime.ConvertIntoIt", {0, 1, 2, 3, 4});
        log.endStatement();
    }

private:
    // A container if one can be read there, otherwise any expression.
    bool parseSource(ZKScriptPoint& point)
    {
        // A copy to go back to, because the attempt to read a container moves the point even when
        // it fails.
        const ZKScriptPoint start = point;
        {
            // The lock ends with this inner block, so it covers the container attempt only and not
            // the reading of the expression below.
            const ZKScopedErrorLock quiet;
            if (parseDestination(point, m_container, ZKParseError::ConvertNoContainerSpecified))
                return true;
        }
        // A failed attempt may leave a partly read container behind. It must go, because a
        // non-null m_container would make exec ignore m_source.
        m_container.reset();
        point = start;
        return parseOperand(point, m_source, ZKParseError::ConvertNoContainerSpecified);
    }

    std::unique_ptr<ZKChunk> m_container;
    ZKExpressionPtr m_source;
    DateTimeFormat m_from;
    DateTimeFormat m_to;
};

} // namespace

void ZKRegisterConvertCommand(ZKSyntaxRegistry& registry)
{
    registry.command<ConvertStatement>(ZKCommandCode::Convert);
}
