// The process-wide state of the message path: the target, the locks, and the scripts inserted before and after it.
#include "object/message_state.h"

#include "foundation/scope_guard.h"
#include "object/object.h"

// The first object noted stays: while `errorObject` is set, a later call leaves it alone, so an
// error that passes through several callers keeps the object nearest to where it surfaced.
void ZKMessageNoteErrorObject(ZKObject& object)
{
    if (!gZKMessages.errorObject)
        gZKMessages.errorObject = &object;
}

ZKExecStatus ZKMessageOffer(const std::vector<ZKObjectHandle>& objects, ZKHandlerKind kind, ZKNameRef name,
                            ZKParameter* parameters)
{
    ZKExecStatus status = ZKExecStatus::NotHandled;
    for (const ZKObjectHandle& object : objects) {
        if (!object)
            continue;
        // The handler that runs may delete its own object, so the pin keeps it alive until this
        // turn of the loop ends.
        ZKObjectPin pin(object.get());
        // Pass from one object and NotHandled from the next combine to Pass, so the caller still
        // learns that a handler ran.
        status = ZKMessageCombine(status, object->handleMessage(kind, name, parameters, nullptr));
        if (!ZKMessageGoesOn(status))
            break;
    }
    return status;
}

// Builds a separate list, so that handlers which insert or remove scripts during delivery do not
// disturb the loop in ZKMessageOffer().
std::vector<ZKObjectHandle> ZKInsertedScriptsGetObjects(const std::vector<ZKInsertedScript>& scripts)
{
    std::vector<ZKObjectHandle> objects;
    for (const ZKInsertedScript& script : scripts) {
        if (!script.removed)
            objects.emplace_back(script.object);
    }
    return objects;
}

ZKExecStatus ZKInsertedScriptsHandle(ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters)
{
    if (gZKMessages.frontScripts.empty())
        return ZKExecStatus::NotHandled;
    ZKScopedValue dynamicPath(gZKMessages.dynamicPath, gZKMessages.dynamicPathCard.isValid());
    return ZKMessageOffer(ZKInsertedScriptsGetObjects(gZKMessages.frontScripts), kind, name, parameters);
}

void ZKInsertedScriptsRemove(std::vector<ZKInsertedScript>& scripts, const ZKObject* object)
{
    for (ZKInsertedScript& script : scripts) {
        // The exchange answers the old mark, so removing an entry twice raises the path epoch
        // once.
        if (script.object == object && !std::exchange(script.removed, true))
            ZKMessagePathChanged();
    }
}

// Erasing shifts the later entries, so no walk over either list may be under way. Marking has
// already raised the path epoch.
void ZKInsertedScriptsPurge()
{
    for (auto* scripts : {&gZKMessages.backScripts, &gZKMessages.frontScripts})
        std::erase_if(*scripts, [](const ZKInsertedScript& script) { return script.removed; });
}
