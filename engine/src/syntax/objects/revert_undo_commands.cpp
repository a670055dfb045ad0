// The commands revert, undo and redo, which take no operands.

#include "exec/objects/stack_revert.h"
#include "lang/factories.h"
#include "lang/syntax_trace.h"

namespace {

// Carries out revert and undo by handing straight over to one engine call each, and traces them
// under that call's name. Redo is registered too, but its exec is empty. None of the three
// overrides parse or keeps any state, so a statement can run repeatedly without preparation.
class ZKRevert final : public ZKStatement {
public:
    void exec(ZKExecutionContext& context) override { ZKInterfaceExecRevert(context); }
    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Interface.Revert"); }
};

class ZKUndo final : public ZKStatement {
public:
    void exec(ZKExecutionContext& context) override { ZKInterfaceExecUndo(context); }
    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Interface.Undo"); }
};

// Nothing is recorded for redoing.
class ZKRedo final : public ZKStatement {
public:
    void exec(ZKExecutionContext&) override {}
};

} // namespace

void ZKRegisterRevertUndoCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ZKRevert>(ZKCommandCode::Revert);
    registry.command<ZKUndo>(ZKCommandCode::Undo);
    registry.command<ZKRedo>(ZKCommandCode::Redo);
}
