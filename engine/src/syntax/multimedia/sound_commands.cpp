// beep [count], record, and mciSendString, of the system's sound.

#include "exec/multimedia/sound.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"
#include "syntax/function.h"

namespace {

// Implements beep, record and mciSendString. beep and record are statements whose parse stores an
// optional expression, and whose exec and compile read a null one as a case of its own: one beep,
// or pausing and resuming a recording. mciSendString needs no class, since the shared unary node
// covers it.
class BeepStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // The count is optional, so parse succeeds either way. If the trial fails, the point
        // returns here and the expression is dropped, with the errors kept quiet by the lock.
        const ZKScriptPoint start = point;
        const ZKScopedErrorLock quiet;
        if (!parseOptionalOperand(point, m_count)) {
            point = start;
            m_count.reset();
        }
        return true;
    }

    void exec(ZKExecutionContext& context) override
    {
        // The default holds when no count was given; a count that fails to evaluate gives no beep
        // at all. compile writes the same 1 for a missing count, so the two must change together.
        uint32_t count = 1;
        if (!m_count || context.evalOperand(m_count, ZKExecError::BeepBadExpression, count))
            ZKInterfaceExecBeep(context, count);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Interface.Beep", {ZKTraceEntry(m_count, 1u)}); }

private:
    ZKExpressionPtr m_count;
};

class RecordStatement final : public ZKStatement {
public:
    // Pause and resume return without a path, so a null m_path marks them, and m_pauses tells one
    // from the other.
    bool parse(ZKScriptPoint& point) override
    {
        if (point.skip("pause")) {
            m_pauses = true;
            return true;
        }
        if (point.skip("resume"))
            return true;
        // Each word is optional, so "record x", "record file x" and "record sound file x" all
        // reach the same operand. The order is fixed: sound before file.
        point.skip("sound");
        point.skip("file");
        return parseOperand(point, m_path, ZKParseError::RecordMissingFileOrFileName);
    }

    void exec(ZKExecutionContext& context) override
    {
        // Picks one of two functions with the same signature and calls it with the context.
        if (!m_path)
            return (m_pauses ? ZKMultimediaExecPauseRecording : ZKMultimediaExecResumeRecording)(context);
        ZKRef<ZKStringRef> path;
        if (context.evalExprAsString(m_path, ZKExecError::RecordBadFile, path))
            ZKMultimediaExecRecord(context, path);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_path)
            return trace(log, "Multimedia.Record", {m_path});
        trace(log, m_pauses ? "Multimedia.PauseRecording" : "Multimedia.ResumeRecording");
    }

private:
    ZKExpressionPtr m_path;
    // Has a meaning only while m_path is null; false then means resume.
    bool m_pauses = false;
};

} // namespace

void ZKRegisterSoundCommands(ZKSyntaxRegistry& registry)
{
    registry.command<BeepStatement>(ZKCommandCode::Beep);
    registry.command<RecordStatement>(ZKCommandCode::Record);
    registry.function<ZKUnaryEvalFunction<ZKMultimediaEvalMCISendString, "Multimedia.MCISendString",
                                          ZKParseError::MCISendStringBadSource, ZKExecError::MCISendStringBadSource>>(
        ZKFunctionCode::MciSendString);
}
