// The steps by which a reference such as `button 3 of card "Index"` becomes an object. A step that finds nothing fails
// the context with its own error, answers false and leaves the reference alone.
#pragma once

#include "lang/chunk_targets.h"
#include "object/object_type.h"
#include "stack/ordinal.h"

class ZKGroup;

// How one term picks its object: by an ordinal word, by `id`, or by a `name`, which may also spell a number.
struct ZKObjectSelector {
    ZKOrdinal form = ZKOrdinal::None;
    uint32_t id = 0;
    ZKRef<ZKNameRef> name;
};

// Objects that need no container.

bool ZKInterfaceEvalDefaultStackAsObject(ZKExecutionContext& context, ZKObjectReference& result);
// Loads the stack file that the text holds.
bool ZKInterfaceEvalBinaryStackAsObject(ZKExecutionContext& context, ZKStringRef text, ZKObjectReference& result);
bool ZKInterfaceEvalMenubarAsObject(ZKExecutionContext& context, ZKObjectReference& result);
// The object behind a function word: the target, a template, the topStack, the field of the clickLine and so on.
bool ZKInterfaceEvalFunctionAsObject(ZKExecutionContext& context, ZKFunctionCode function, ZKObjectReference& result);

// Each of these replaces the reference by one to the object that it finds from there.

bool ZKEngineEvalOwnerAsObject(ZKExecutionContext& context, ZKObjectReference& reference);
bool ZKInterfaceEvalStackOfObject(ZKExecutionContext& context, ZKObjectReference& reference);
// A card or a group stays itself.
bool ZKInterfaceEvalThisCardOfStack(ZKExecutionContext& context, ZKObjectReference& reference);

// These start from a stack.
bool ZKInterfaceEvalStackOfStack(ZKExecutionContext&, const ZKObjectSelector&, ZKObjectReference&);
bool ZKInterfaceEvalSubstackOfStack(ZKExecutionContext&, const ZKObjectSelector&, ZKObjectReference&);
bool ZKInterfaceEvalClipOfStack(ZKExecutionContext&, ZKObjectType, const ZKObjectSelector&, ZKObjectReference&);
// The background group of a stack; null when there is none such.
ZKGroup* ZKInterfaceFindBackgroundOfStack(const ZKObjectSelector&, const ZKObjectReference& stack);
bool ZKInterfaceEvalBackgroundOfStack(ZKExecutionContext&, const ZKObjectSelector&, ZKObjectReference&);
// Only the cards that show the background count, if there is one.
bool ZKInterfaceEvalCardOfStack(ZKExecutionContext&, const ZKObjectSelector&, const ZKGroup* background,
                                bool markedOnly, ZKObjectReference&);

struct ZKControlQuery {
    // A group or any other type of control.
    ZKObjectType type = ZKObjectType::AnyControl;
    // Card or Background limits the search to that part of a card.
    ZKObjectType part = ZKObjectType::Undefined;
    // An id that is not on the card is looked for in the rest of the stack.
    bool searchesStack = false;
};

// From a card or a group.
bool ZKInterfaceEvalControlOfContainer(ZKExecutionContext&, const ZKControlQuery&, const ZKObjectSelector&,
                                       ZKObjectReference&);

// Objects as the sources of text.

// Fields, buttons, images and clips.
bool ZKObjectTypeHoldsText(ZKObjectType type);
// Marks the whole of the object's text.
bool ZKInterfaceEvalTextOfContainer(ZKExecutionContext& context, ZKObjectReference container, ZKMarkedText& mark);
// Marks whole lines of a field, counted from 1, from its paragraphs without reading its text, so that putting into
// every line of a long field takes linear time. False when the lines are not all there, or lines are not paragraphs.
bool ZKInterfaceMarkLinesOfField(ZKExecutionContext& context, ZKObjectReference field, int32_t first, int32_t last,
                                 ZKMarkedText& mark);
// Marks what a function such as the clickChunk or the selectedLine stands for in the field.
bool ZKInterfaceEvalTextOfFieldRange(ZKExecutionContext& context, ZKObjectReference field, ZKFunctionCode function,
                                     ZKMarkedText& mark);

// "It" becomes the long id of the image that the object would use, or empty.
void ZKInterfaceExecResolveImageById(ZKExecutionContext& context, ZKObject& object, uint32_t id);
void ZKInterfaceExecResolveImageByName(ZKExecutionContext& context, ZKObject& object, ZKNameRef name);
