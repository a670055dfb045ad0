// The state of a drag and drop as scripts see it: the action, the actions offered, the picture shown, and the objects
// and the text position that the drag is between.
#include "exec/pasteboard/drag_data.h"

#include "controls/field/field.h"
#include "exec/interface/object_descriptions.h"
#include "lang/global_properties.h"
#include "lang/property_table.h"
#include "object/drag_state.h"

#include <bit>

namespace {

using enum ZKPropertyCode;

// Backs the drag properties with the fields of one shared record, gZKDrag: the getters read it and
// the setters write it, and nothing is cached here. The rows of kRows tie getter and setter pairs
// to property codes, and kZKPasteboardDragProperties publishes those rows as a table. The three
// Eval functions at the end turn the same record's source, target and drop position into strings,
// each leaving the caller a reference to release.
constexpr ZKEnumTypeElement kDragActions[] = {
    {"none", ZKDragAction::None},
    {"move", ZKDragAction::Move},
    {"copy", ZKDragAction::Copy},
    {"link", ZKDragAction::Link},
};

constexpr ZKEnumTypeElement allowable(const char* name, ZKDragAction action)
{
    // Set elements are named by bit position while the actions are masks, so the position is the
    // count of trailing zeros: a mask of 4 gives 2. An action passed here needs exactly one bit
    // set.
    return {name, std::countr_zero(static_cast<uint32_t>(action))};
}

constexpr ZKEnumTypeElement kAllowableElements[] = {
    allowable("move", ZKDragAction::Move),
    allowable("copy", ZKDragAction::Copy),
    allowable("link", ZKDragAction::Link),
};
constexpr ZKSetTypeInfo kAllowableType = {"Pasteboard.AllowableDragActions", kAllowableElements};
using AllowableActions = ZKPropertySet<kAllowableType>;

} // namespace

ZK_DEFINE_ENUM_TYPE(ZKDragAction, "Pasteboard.DragAction", kDragActions)

namespace {

ZKDragAction getDragAction()
{
    return gZKDrag.action;
}

void setDragAction(ZKDragAction action)
{
    gZKDrag.action = action;
}

bool getAcceptDrop()
{
    // Derived from the action, so setting the action to none also turns this false.
    return gZKDrag.action != ZKDragAction::None;
}

void setAcceptDrop(bool accepts)
{
    // Accepting replaces whatever action was there, even move or link, with copy.
    gZKDrag.action = accepts ? ZKDragAction::Copy : ZKDragAction::None;
}

AllowableActions getAllowableActions()
{
    return {gZKDrag.allowedActions};
}

void setAllowableActions(AllowableActions actions)
{
    gZKDrag.allowedActions = actions.mask;
}

uint32_t getDragImage()
{
    return gZKDrag.imageId;
}

void setDragImage(uint32_t id)
{
    gZKDrag.imageId = id;
}

std::optional<ZKPoint> getDragImageOffset()
{
    // An image id of 0 means no picture; the offset then reads as absent, though the stored one is
    // kept.
    return gZKDrag.imageId != 0 ? std::optional(gZKDrag.imageOffset) : std::nullopt;
}

void setDragImageOffset(std::optional<ZKPoint> offset)
{
    // An absent value leaves the stored offset as it was.
    if (offset)
        gZKDrag.imageOffset = *offset;
}

void answerLongId(const ZKObjectHandle& object, ZKStringRef& result)
{
    // Both branches hand over one reference: the first releases it from its holder, the second
    // retains the shared constant.
    result = object ? object->formatName(ZKNameForm::LongId).release() : ZKValueRetain(kZKEmptyString);
}

constexpr ZKPropertyEntry kRows[] = {
    readWrite<getDragAction, setDragAction>(DragAction),
    readWrite<getAcceptDrop, setAcceptDrop>(AcceptDrop),
    readWrite<getAllowableActions, setAllowableActions>(AllowableDragActions),
    readWrite<getDragImage, setDragImage>(DragImage),
    readWrite<getDragImageOffset, setDragImageOffset>(DragImageOffset),
};

} // namespace

constinit const ZKPropertyTable kZKPasteboardDragProperties = {nullptr, kRows};

void ZKPasteboardEvalDragSource(ZKExecutionContext&, ZKStringRef& result)
{
    answerLongId(gZKDrag.source, result);
}

void ZKPasteboardEvalDragDestination(ZKExecutionContext&, ZKStringRef& result)
{
    answerLongId(gZKDrag.target, result);
}

void ZKPasteboardEvalDropChunk(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKField* field = gZKDrag.dropField ? gZKDrag.dropField.getAs<ZKField>() : nullptr;
    if (!field) {
        result = ZKValueRetain(kZKEmptyString);
        return;
    }
    int32_t start = gZKDrag.dropPosition;
    int32_t end = gZKDrag.dropPosition;
    field->unitRangeToCharRange(0, start, end);
    const ZKRef<ZKStringRef> reference = ZKInterfaceFormatFieldReference(context, *field, ZKFieldReferenceForm::Plain);
    // Characters count from one and the end is inclusive, so an insertion point at offset 5 reads
    // "char 6 to 5".
    ZKInterfaceFormat(context, result, "char %d to %d of %@", start + 1, end, reference.get());
}
