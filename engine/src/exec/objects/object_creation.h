// Making and deleting objects. Those that make one leave its long id in "it".
#pragma once

#include "foundation/ref.h"
#include "object/object_type.h"

#include <vector>

class ZKExecutionContext;
class ZKGroup;
class ZKObject;
class ZKStack;

// The new card goes after the current card of the default stack, with that card's backgrounds.
void ZKInterfaceExecCreateCard(ZKExecutionContext& context, ZKStringRef name, bool invisible);
// With a stack, the new stack becomes its substack.
void ZKInterfaceExecCreateStack(ZKExecutionContext& context, ZKStack* mainStack, ZKStringRef name, bool invisible);
// The new stack's card shows a copy of the group.
void ZKInterfaceExecCreateStackWithGroup(ZKExecutionContext& context, ZKGroup& group, ZKStringRef name, bool invisible);
void ZKInterfaceExecCreateScriptOnlyStack(ZKExecutionContext& context, ZKStringRef name);
// In the group, or else on the current card of the default stack. A type without a template makes nothing.
void ZKInterfaceExecCreateControl(ZKExecutionContext& context, ZKStringRef name, ZKObjectType type, ZKGroup* group,
                                  bool invisible);
void ZKInterfaceExecCreateWidget(ZKExecutionContext& context, ZKStringRef name, ZKNameRef kind, ZKGroup* group,
                                 bool invisible);

// Puts a new default object of the type in place of its template. Sound and video clips have no template.
void ZKInterfaceExecResetTemplate(ZKExecutionContext& context, ZKObjectType type);

// A stack is copied as a new main stack, a card into the default stack, a control in its place.
void ZKInterfaceExecClone(ZKExecutionContext& context, ZKObject& object, ZKStringRef name, bool invisible);

// "it" becomes the object's long id.
void ZKInterfacePutLongIdIntoIt(ZKExecutionContext& context, ZKObject& object);

// In order; the first that refuses stops the rest with an error.
void ZKInterfaceExecDeleteObjects(ZKExecutionContext& context, const std::vector<ZKObject*>& objects);
// The selected text, or else the selected objects.
void ZKInterfaceExecDelete(ZKExecutionContext& context);
