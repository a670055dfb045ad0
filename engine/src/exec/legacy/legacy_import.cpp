// The import of the formats of older systems: EPS files into EPS controls, and HyperCard stacks.
#include "exec/legacy/legacy_import.h"

#include "controls/control_factory.h"
#include "controls/eps/eps.h"
#include "lang/execution_context.h"
#include "object/dispatch.h"
#include "stack/card.h"
#include "stack/cursor_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack_file/hypercard/hypercard_import.h"
#include "support/exec_errors.h"
#include "system/io_handle.h"

#include <memory>

namespace {

// The busy cursor shows on the running script's stack while the file is read.
ZKStack* busyStack(ZKExecutionContext& context)
{
    return context.object() ? context.object()->getStack() : nullptr;
}

std::unique_ptr<ZKEPS> copyEpsTemplate()
{
    ZKControl* model = ZKControlTemplate(ZKObjectType::EPS);
    return std::unique_ptr<ZKEPS>(model ? static_cast<ZKEPS*>(model->clone(ZKCloneOwner::Caller)) : nullptr);
}

} // namespace

void ZKLegacyExecImportEps(ZKExecutionContext& context, ZKStringRef path)
{
    if (!context.ensureDiskAccess())
        return;
    ZKStack* stack = gZKStacks.defaultStack;
    if (!stack || stack->isCantModify())
        return context.raiseError(ZKExecError::ImportDestinationStackLocked);
    ZKScopedBusyCursor busy(busyStack(context));
    ZKIOHandlePtr stream = ZKServicesOpenFile(path, ZKFileMode::Read);
    if (!stream)
        return context.raiseError(ZKExecError::ImportCantOpenFileMaskFileOrDisplay);
    std::unique_ptr<ZKEPS> eps = copyEpsTemplate();
    if (!eps || !eps->importPostScript(path, *stream))
        return context.raiseError(ZKExecError::ImportCantReadFileMaskFileOrDisplay);
    // Like every new control, the EPS is centred on the card, at the size its bounding box gave it.
    eps->setOwner(stack->ensureCard());
    eps.release()->attach(ZKPlacement::CenterHorizontally, ZKAttachVisibility::Kept);
}

void ZKLegacyExecImportHypercardStack(ZKExecutionContext& context, ZKStringRef path)
{
    if (!context.ensureDiskAccess())
        return;
    ZKScopedBusyCursor busy(busyStack(context));
    ZKIOHandlePtr stream = ZKServicesOpenFile(path, ZKFileMode::Read);
    if (!stream)
        return context.raiseError(ZKExecError::ImportCantOpenFileMaskFileOrDisplay);
    ZKStack* imported = nullptr;
    if (ZKHyperCardImport(path, *stream, imported) != ZKIOStatus::Normal)
        return context.raiseError(ZKExecError::ImportCantReadFileMaskFileOrDisplay);
    ZKObjectHandle stack(gZKDispatch->takeLoadedStack(imported));
    if (!ZKHyperCardShowNews(stack.getAs<ZKStack>()) && stack)
        stack.getAs<ZKStack>()->openInMode(stack.getAs<ZKStack>()->rect(), ZKWindowMode::TopLevel);
}
