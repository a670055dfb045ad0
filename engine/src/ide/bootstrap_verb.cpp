// "_internal bootstrap": makes a stack the home stack and starts it as the engine starts its first stack.
#include "foundation/name.h"
#include "ide/internal_verbs.h"
#include "lang/execution_context.h"
#include "lang/script_point.h"
#include "object/dispatch.h"
#include "runloop/runloop_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"

namespace {

// An open stack of the name, or the stack file of that name loaded. Null when there is neither.
ZKStack* findStack(ZKDispatch& dispatch, ZKNameRef name)
{
    if (ZKStack* stack = dispatch.findStackByName(name))
        return stack;
    ZKStack* loaded = nullptr;
    return dispatch.findAndLoadStack(ZKNameGetString(name), loaded) == ZKIOStatus::Normal ? loaded : nullptr;
}

class ZKIdeBootstrap final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        return point.parseExpression(ZKExpressionReach::AcrossCommas, m_stack) ||
               point.fail(ZKParseError::PutBadExpression);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKNameRef> name;
        if (!context.evalExprAsName(m_stack, ZKExecError::InternalBootstrapBadStackFile, name))
            return;
        ZKStack* found = gZKDispatch ? findStack(*gZKDispatch, name.get()) : nullptr;
        if (!found)
            return void(context.fail());
        // The start-up message may delete the stack.
        const ZKObjectHandle stack(found);
        gZKDispatch->changeHomeStack(found);
        gZKStacks.topStack = found;
        gZKStacks.defaultStack = gZKStacks.restingDefaultStack = found;
        gZKDispatch->sendStartUp();
        if (stack && !gZKRunLoop.quit)
            stack.getAs<ZKStack>()->open();
    }

private:
    ZKExpressionPtr m_stack;
};

} // namespace

ZKStatementPtr ZKIdeNewBootstrap()
{
    return std::make_unique<ZKIdeBootstrap>();
}
