// The commands enable, disable, hilite and unhilite (or dehilite).

#include "controls/button/button_menu_items.h"
#include "exec/objects/object_states.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "object/object.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"

namespace {

using ObjectOperation = void (*)(ZKExecutionContext&, ZKObjectReference);
using ItemOperation = void (*)(ZKExecutionContext&, const ZKObjectChunk&);

// One row holds what a command needs: the call for a whole object, the call for part of a button,
// and the trace name of each. The four rows below are template arguments of ZKStateCommand, so the
// commands share one parse, exec and compile and differ in these fields alone.
struct StateCommand {
    ObjectOperation object;
    ItemOperation item;
    const char* objectTrace;
    const char* itemTrace;
};

// A reference template argument needs an object with static storage, which a constexpr at
// namespace scope has.
constexpr StateCommand kEnable{ZKInterfaceExecEnableObject, ZKInterfaceExecEnableChunkOfButton,
                               "Interface.EnableObject", "Interface.EnableChunkOfButton"};
constexpr StateCommand kDisable{ZKInterfaceExecDisableObject, ZKInterfaceExecDisableChunkOfButton,
                                "Interface.DisableObject", "Interface.DisableChunkOfButton"};
constexpr StateCommand kHilite{ZKInterfaceExecHiliteObject, ZKInterfaceExecHiliteChunkOfButton,
                               "Interface.HiliteObject", "Interface.HiliteChunkOfButton"};
constexpr StateCommand kUnhilite{ZKInterfaceExecUnhiliteObject, ZKInterfaceExecUnhiliteChunkOfButton,
                                 "Interface.UnhiliteObject", "Interface.UnhiliteChunkOfButton"};

// Only the first of the objects is changed.
template <const StateCommand& Command>
class ZKStateCommand final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // An empty list fails like a bad one, so exec and compile may call front() without a test.
        return (parseTargets(point, m_objects) && !m_objects.empty()) ||
               point.fail(ZKParseError::DisableNoControlSpecified);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKChunk& first = *m_objects.front();
        if (first.hasTextTerms()) {
            ZKObjectChunk chunk;
            // The type is tested after the evaluation succeeded, so chunk.object is not read after
            // a failure. A part of something other than a button raises the same error.
            if (!first.evalObjectChunk(context, {}, chunk) || !chunk.object->is(ZKObjectType::Button))
                return context.raiseError(ZKExecError::DisableCantFindObject);
            return Command.item(context, chunk);
        }
        ZKObjectReference object;
        if (first.getObject(context, ZKExecError::DisableCantFindObject, object))
            Command.object(context, object);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginStatement();
        m_objects.front()->compileForObject(log);
        // Both names are written whether or not the target has text terms; the choice between them
        // is made in exec.
        log.exec(Command.itemTrace);
        log.exec(Command.objectTrace);
        log.endStatement();
    }

private:
    ZKChunkList m_objects;
};

} // namespace

void ZKRegisterObjectStateCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ZKStateCommand<kEnable>>(ZKCommandCode::Enable);
    registry.command<ZKStateCommand<kDisable>>(ZKCommandCode::Disable);
    registry.command<ZKStateCommand<kHilite>>(ZKCommandCode::Hilite);
    registry.command<ZKStateCommand<kUnhilite>>(ZKCommandCode::Unhilite);
}
