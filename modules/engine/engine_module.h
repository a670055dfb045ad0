// "com.vexel.engine": how builder-language code reaches the objects and scripts of the stack world. A script object
// names an object by a weak handle and a card; operations that can run scripts do nothing while the script-access
// lock is raised.
#pragma once

#include "foundation/ref.h"
#include "script/stdlib/startup.h"

class ZKObject;

extern const ZKBuiltinModuleEntry kZKEngineModuleEntry;

// A script object for the object (or none) and the card id of its card context, 0 for the current card.
bool ZKEngineScriptObjectCreate(ZKObject* object, uint32_t part, ZKValueRef& result);

// The property, send and post operations on a live object, for the widget library. `arguments` may be null.
bool ZKEngineGetPropertyOfObject(ZKStringRef property, ZKObject& object, uint32_t part, ZKRef<ZKValueRef>& value);
bool ZKEngineSetPropertyOfObject(ZKStringRef property, ZKObject& object, uint32_t part, ZKValueRef value);
// The value of the result after the message, or the null value.
bool ZKEngineSendToObject(bool isFunction, ZKStringRef message, ZKObject& object, ZKProperListRef arguments,
                          ZKRef<ZKValueRef>& result);
bool ZKEnginePostToObject(ZKStringRef message, ZKObject& object, ZKProperListRef arguments);
