// Starting and stopping the part of the engine that holds stacks, without a user interface.
#include "app/stack_services.h"

#include "lang/script_state.h"
#include "object/deletion_pool.h"
#include "object/dispatch.h"
#include "render/font.h"
#include "runloop/display_connection.h"
#include "stack/stack_globals.h"
#include "support/names.h"
#include "system/system_globals.h"
#include "system/system_services.h"

#include <utility>

bool ZKStackServicesStart()
{
    // The one step whose failure is reported, so it comes before anything that would need taking
    // down.
    if (!ZKServicesCreate())
        return false;
    ZKInitializeNames();
    ZKLanguageInitialize();
    ZKFontInitialize();
    gZKSystem.noUserInterface = true;
    ZKDeletionPoolInitialize();
    ZKStacksInitialize();
    gZKDispatch = new ZKDispatch;
    gZKDisplay = new ZKDisplayConnection;
    return true;
}

void ZKStackServicesStop()
{
    // The global is null before the destructor runs. The dispatch root goes first, while the stack
    // lists, the deletion pool and the display still exist for whatever its destruction reaches;
    // the services go last.
    delete std::exchange(gZKDispatch, nullptr);
    ZKStacksFinalize();
    ZKDeletionPoolFinalize();
    delete std::exchange(gZKDisplay, nullptr);
    ZKServicesFinalize();
}
