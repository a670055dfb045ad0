// The command save.

#include "exec/objects/stack_saving.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "stack/stack.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"

namespace {

// Saves a stack, optionally under a new file name and in a chosen or the newest format. Parsing
// leaves an operand null when its clause is absent, and exec and compile read those nulls to pick
// the form. Exec resolves the stack, evaluates the operands, and then one of two save overloads
// picks among six engine calls.
class ZKSave final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseChunk(point, m_stack, ZKParseError::SaveBadStack))
            return false;
        if (point.skip("as") && !parseOperand(point, m_path, ZKParseError::SaveBadFileName))
            return false;
        // Without "with" the statement is complete: m_version stays null and m_newest false, which
        // selects the plain save.
        if (!point.skip("with"))
            return true;
        // "with newest format" returns before a version is read, so m_newest and m_version are
        // never both set.
        if (point.skip("newest")) {
            m_newest = true;
            return point.expect("format", ZKParseError::SaveBadFormat);
        }
        return point.expect("format", ZKParseError::SaveBadFormat) &&
               parseOperand(point, m_version, ZKParseError::SaveBadFormat);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKObjectReference reference;
        if (!m_stack->getObject(context, ZKExecError::SaveCantFindStackToSave, reference))
            return;
        // The cast below is unchecked, so the type must be tested first.
        if (!reference.object->is(ZKObjectType::Stack))
            return context.raiseError(ZKExecError::SaveObjectNotStack);
        auto& stack = static_cast<ZKStack&>(*reference.object);
        ZKRef<ZKStringRef> path;
        ZKRef<ZKStringRef> version;
        // Both operands are evaluated before a save call is made, so a bad file name or format
        // stops the command with nothing saved.
        if (m_path && !context.evalExprAsString(m_path, ZKExecError::SaveBadFileName, path))
            return;
        if (m_version && !context.evalExprAsString(m_version, ZKExecError::SaveBadFileFormat, version))
            return;
        if (m_path)
            save(context, stack, path, version);
        else
            save(context, stack, version);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        // The trace tells apart saving with and without a path; the format is not written to it.
        if (m_path)
            return trace(log, "Interface.SaveStackAs", {m_stack, m_path});
        trace(log, "Interface.SaveStack", {m_stack});
    }

private:
    void save(ZKExecutionContext& context, ZKStack& stack, ZKStringRef path, ZKStringRef version) const
    {
        if (m_version)
            ZKInterfaceExecSaveStackAsWithVersion(context, stack, path, version);
        else if (m_newest)
            ZKInterfaceExecSaveStackAsWithNewestVersion(context, stack, path);
        else
            ZKInterfaceExecSaveStackAs(context, stack, path);
    }

    void save(ZKExecutionContext& context, ZKStack& stack, ZKStringRef version) const
    {
        if (m_version)
            ZKInterfaceExecSaveStackWithVersion(context, stack, version);
        else if (m_newest)
            ZKInterfaceExecSaveStackWithNewestVersion(context, stack);
        else
            ZKInterfaceExecSaveStack(context, stack);
    }

    ZKChunkPtr m_stack;
    ZKExpressionPtr m_path;
    ZKExpressionPtr m_version;
    bool m_newest = false;
};

} // namespace

void ZKRegisterSaveCommand(ZKSyntaxRegistry& registry)
{
    registry.command<ZKSave>(ZKCommandCode::Save);
}
