// The objects that a message to an object passes through, in the order in which it reaches them.
#include "ide/message_path.h"

#include "object/message_state.h"
#include "object/object.h"
#include "stack/stack.h"

#include <algorithm>

std::vector<ZKObject*> ZKIdeMessagePathOf(ZKObject& object)
{
    std::vector<ZKObject*> path;
    const auto add = [&](ZKObject* station) {
        if (station && std::find(path.begin(), path.end(), station) == path.end())
            path.push_back(station);
    };
    for (const ZKInsertedScript& inserted : gZKMessages.frontScripts)
        if (!inserted.removed)
            add(inserted.object);
    for (ZKObject* owner = &object; owner; owner = owner->owner())
        add(owner);
    for (const ZKInsertedScript& inserted : gZKMessages.backScripts)
        if (!inserted.removed)
            add(inserted.object);
    for (ZKStack* library : gZKMessages.stacksInUse)
        add(library);
    return path;
}
