// Drag and drop between the engine's windows and the desktop, and pasting.
#include "controls/control_factory.h"
#include "controls/field/field.h"
#include "controls/image/image.h"
#include "desktop/clipboard.h"
#include "desktop/clipboard_globals.h"
#include "foundation/scope_guard.h"
#include "image/paint_globals.h"
#include "lang/execution_context.h"
#include "lang/mode_hooks.h"
#include "lang/property_code.h"
#include "object/dispatch.h"
#include "object/object_pickle.h"
#include "object/selection_list.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/names.h"

namespace {

// Start is included and end is not, as dropWithinField tests them. The default is an empty range,
// which dropBetween uses when no text is dragged from a field.
struct TextRange {
    int32_t start = 0;
    int32_t end = 0;
};

// An empty handle and an object of another type both come back as null, so callers have a single
// test to make.
ZKField* asField(const ZKObjectHandle& object)
{
    return object && object->is(ZKObjectType::Field) ? object.getAs<ZKField>() : nullptr;
}

// Only a Normal status counts as handled. With no object the answer is false, so the caller goes
// on with its default action.
bool sendIsHandled(const ZKObjectHandle& object, ZKNameRef message)
{
    return object && object->sendMessage(message) == ZKExecStatus::Normal;
}

TextRange selectionOf(ZKField& field)
{
    TextRange range;
    field.getSelectionRange(range.start, range.end);
    return range;
}

int32_t positionUnderMouse(ZKField& field)
{
    TextRange range;
    field.hitTestMouse({.withLineBreak = true}, range.start, range.end);
    return range.start;
}

// Scripts see it as the dropChunk.
int32_t noteDropPosition(ZKField& field)
{
    // Field and position are stored before the callers send dragDrop, so they are already in place
    // while its handler runs.
    gZKDrag.dropField = &field;
    gZKDrag.dropPosition = positionUnderMouse(field);
    return gZKDrag.dropPosition;
}

void endDragOver(ZKField& field)
{
    field.setState(ZKControlState::AcceptsDrop, false);
    field.setCursorForPoint();
    field.getStack()->getToolCursor(true);
}

// Whether dropped text is inserted, or moves from where it was in the same field.
enum class DroppedText : bool { Inserted, MovedWithin };

// Leaves the dropped text selected.
void insertDraggedText(ZKField& field, int32_t position, DroppedText dropped)
{
    {
        // The lock ends with this inner block, so the screen is unlocked again before
        // sendTextChanged can run scripts. When there is no text the function returns from in
        // here, and no change is announced.
        ZKScopedScreenLock oneRedraw;
        ZKRef<ZKDataRef> text = gZKClipboards.drag->copyAsStyledText();
        if (!text)
            return;
        if (dropped == DroppedText::MovedWithin) {
            field.dropText(text, position);
        } else {
            // dropTextBody takes no position, so the selection is first collapsed to the drop
            // position. In the other branch dropText is given the position directly.
            field.setSelectionRange(position, position, {.takeFocus = true});
            field.dropTextBody(text);
        }
        field.selectLastInsertion();
    }
    field.sendTextChanged();
}

void giveImageData(ZKImage& image, ZKDataRef data)
{
    ZKExecutionContext context(&image);
    image.setPropertyFrom<ZKDataRef>(context, 0, ZKPropertyCode::Text, ZKPropertyForm::Plain, data);
}

// The result says whether the clipboard had text, not whether the text went in. When the field
// refuses it, the answer is still true and pasteFromClipboard tries nothing else, but no change is
// announced.
bool pasteIntoField(ZKField& field)
{
    ZKRef<ZKDataRef> text = gZKClipboards.general->copyAsStyledText();
    if (!text)
        return false;

    ZKObjectPin pin(&field);
    bool inserted = false;
    {
        ZKScopedScreenLock oneRedraw;
        inserted = field.dropTextBody(text);
    }
    if (inserted)
        field.sendTextChanged();
    return true;
}

bool pasteIntoImage(ZKImage& image)
{
    ZKRef<ZKDataRef> data = gZKClipboards.general->copyAsImage();
    if (!data)
        return false;

    // The clipboard holds image data, while pasteBitmap takes an image control. A temporary one is
    // therefore made, opened to receive the data, and destroyed on return.
    std::unique_ptr<ZKControl> made = ZKControlCreate(ZKObjectType::Image);
    if (!made)
        return false;
    auto& picture = static_cast<ZKImage&>(*made);
    picture.open();
    giveImageData(picture, data);
    image.pasteBitmap(picture);
    picture.close();
    return true;
}

// Pickled objects are preferred, and a picture is turned into a new image control only when there
// are none. The list is empty if the clipboard has neither, or if there is no image template to
// clone.
std::vector<std::unique_ptr<ZKObject>> objectsFromClipboard(ZKClipboard& clipboard)
{
    ZKScopedClipboardLock lock(clipboard);
    if (ZKRef<ZKDataRef> data = clipboard.copyAsObjects())
        return ZKObjectUnpickle(data, gZKStacks.defaultStack);

    std::vector<std::unique_ptr<ZKObject>> objects;
    if (ZKRef<ZKDataRef> data = clipboard.copyAsImage()) {
        ZKControl* model = ZKControlTemplate(ZKObjectType::Image);
        if (!model)
            return objects;
        std::unique_ptr<ZKImage> image(static_cast<ZKImage*>(model->clone(ZKCloneOwner::Caller)));
        // pasteObject tells by the owner whether an object found its place, so the clone must
        // start without one.
        image->setOwner(nullptr);
        image->open();
        giveImageData(*image, data);
        image->close();
        objects.push_back(std::move(image));
    }
    return objects;
}

// An object that pastes itself gets an owner, which takes it over.
ZKObjectHandle pasteObject(std::unique_ptr<ZKObject> loose)
{
    // After the release nothing owns the object until paste gives it an owner. If it still has
    // none, it is scheduled for deletion here. The handle is tested each time because the object
    // may be gone after paste.
    ZKObjectHandle object = loose.release();
    object->paste();
    if (object && !object->owner())
        object->scheduleDeletion();
    else if (object && object->is(ZKObjectType::Stack))
        object.getAs<ZKStack>()->resolveAllParentScripts();
    else if (object)
        object->resolveParentScript();
    return object;
}

void releaseMouse(ZKObject& source)
{
    ZKObjectPin pin(&source);
    if (source.isControl()) {
        source.loseMouseFocus();
        source.getCard()->clearMousePressed();
    }
    source.getStack()->getToolCursor(true);
    source.getStack()->loseMouseFocus();
}

} // namespace

// Tries three destinations in turn: text into the active field, a picture into the image being
// edited, then whole objects into the default stack. A step that finds nothing of its kind on the
// clipboard lets the next one try.
bool ZKDispatch::pasteFromClipboard(ZKObject*& pasted, ZKPasteTool tool)
{
    pasted = nullptr;
    if (gZKInput.activeField && pasteIntoField(*gZKInput.activeField))
        return true;
    // A picture goes into the image being edited: the one that holds the paint selection, else the one last painted.
    ZKImage* edited = gZKPaint.activeImage ? gZKPaint.activeImage : gZKPaint.editingImage;
    if (edited && pasteIntoImage(*edited))
        return true;
    // The tool matters only for pasting objects. With PointerOnly and another tool chosen, the
    // field and the image above have still had their turn.
    if (!gZKStacks.defaultStack ||
        (tool == ZKPasteTool::PointerOnly && gZKStacks.defaultStack->getCurrentTool() != ZKTool::Pointer))
        return false;

    std::vector<std::unique_ptr<ZKObject>> objects = objectsFromClipboard(*gZKClipboards.general);
    if (objects.empty())
        return false;

    // Locked, so that everything that is pasted ends up selected.
    gZKSelection.clearSilently();
    gZKSelection.setLocked(true);
    ZKObjectHandle last;
    for (std::unique_ptr<ZKObject>& object : objects) {
        if (ZKObjectHandle placed = pasteObject(std::move(object)))
            last = placed;
    }
    gZKSelection.setLocked(false);
    // This is the last object placed. It can be null although the result is true, if that object
    // no longer exists.
    pasted = last.get();
    return true;
}

void ZKDispatch::handleWindowDragStart(ZKPlatformWindow* window)
{
    ZKStack* stack = findStackOfWindow(window);
    // A drag that is already running must not start another, since both would share gZKDrag.
    if (!ZKModeCreatesWindows() || m_isDragging || !stack)
        return;

    ZKObjectPin pin(stack);
    stack->handleDragStart();
    // handleDragStart decides whether there is a drag: it has to leave a start object and
    // something on the drag clipboard. Otherwise only the clearing below takes place.
    if (gZKDrag.startObject && !gZKClipboards.drag->isEmpty())
        runDrag(*stack);

    gZKClipboards.drag->clearForNewContents();
    // The toolkit's leave may still come once the drag is over; the window the mouse rests in keeps it then.
    for (ZKObjectHandle* reference :
         {&gZKDrag.source, &gZKDrag.target, &gZKDrag.dropField, &gZKDrag.startObject, &gZKDrag.targetStack})
        reference->reset();
}

void ZKDispatch::runDrag(ZKStack& stack)
{
    // While this is set, handleStackMouseDown leaves the drag state alone and
    // handleWindowDragStart refuses a second drag. It gets its old value back on every way out.
    ZKScopedValue dragging(m_isDragging, true);
    m_dragEndSent = false;
    gZKDrag.source = gZKDrag.startObject;
    // An image id of 0 means that no drag image was chosen. The offset is passed on only when the
    // id leads to an image.
    ZKObjectHandle image = gZKDrag.imageId != 0 ? gZKDrag.source->resolveImageById(gZKDrag.imageId) : nullptr;
    releaseMouse(*gZKDrag.source.get());

    gZKClipboards.drag->pushUpdates(true);
    gZKDrag.action = static_cast<ZKDragAction>(gZKDisplay->startDrag(
        stack.getWindow(), gZKDrag.allowedActions, image.getAs<ZKImage>(), image ? &gZKDrag.imageOffset : nullptr));
    // Sends the dragEnd that is still due when the drag ended without a target or without an
    // action. If it has already been sent during a drop, this call does nothing more.
    handleDragDrop(true);
}

void ZKDispatch::handleDragEnter(ZKPlatformWindow* window)
{
    m_isDropTarget = true;
    // Forgetting the last move makes the first one in this window count as new, even at the same
    // point with the same modifiers.
    m_lastDragMove.reset();
    gZKClipboards.drag->pull();

    ZKObjectHandle stack = findStackOfWindow(window);
    if (gZKDrag.targetStack && gZKDrag.targetStack.get() != stack.get())
        gZKDrag.targetStack->loseMouseFocus();
    gZKDrag.targetStack = stack;
    gZKStacks.mouseStack = stack.getAs<ZKStack>();
}

ZKDragAction ZKDispatch::handleDragMove(ZKPlatformWindow* window, int16_t x, int16_t y)
{
    ZKStack* stack = findStackOfWindow(window);
    if (!stack)
        return ZKDragAction::None;

    // The platform keeps asking while the mouse rests.
    std::pair move{stack->windowToCardPoint({x, y}), gZKInput.modifiers};
    // The modifiers are compared along with the point, so pressing a key over an unmoved mouse
    // still reaches the stack. An exact repeat only gets the current action as its answer.
    if (std::exchange(m_lastDragMove, move) != move) {
        ZKObjectPin pin(stack);
        gZKInput.mouse = move.first;
        stack->handleMouseMove(move.first.x, move.first.y);
    }
    // Read after the stack has handled the move, so a change made to the action meanwhile is
    // already in the answer.
    return gZKDrag.action;
}

void ZKDispatch::handleDragLeave(ZKPlatformWindow* window)
{
    ZKStack* stack = findStackOfWindow(window);
    // If another window has been entered before this leave arrives, the target is that window's
    // stack and must stay.
    if (stack && gZKDrag.targetStack.get() == stack) {
        stack->loseMouseFocus();
        gZKDrag.targetStack.reset();
    }
    gZKClipboards.drag->clearIfPulled();
    m_isDropTarget = false;
}

ZKDragAction ZKDispatch::handleDragEnd(ZKPlatformWindow*)
{
    // With the action None nothing is dropped and no dragDrop is sent. The state is cleared only
    // afterwards, because the drop handlers use it.
    if (gZKDrag.action != ZKDragAction::None)
        handleDragDrop(false);
    gZKDrag.targetStack.reset();
    gZKDrag.dropField.reset();
    gZKClipboards.drag->clearForNewContents();
    m_isDropTarget = false;
    return gZKDrag.action;
}

// Answers whether a script handled the message.
bool ZKDispatch::sendDragEnd()
{
    // Set before the message goes out, so that handleDragDrop does not send a second dragEnd, even
    // if it is reached while the handler runs.
    m_dragEndSent = true;
    return sendIsHandled(gZKDrag.source, kZKNameDragEnd);
}

// Runs for the window that receives the drop and again, with atSource true, when the drag returns
// to runDrag. The call at the source can only send an overdue dragEnd; the drop itself is done by
// the other.
void ZKDispatch::handleDragDrop(bool atSource)
{
    ZKField* sourceField = asField(gZKDrag.source);
    ZKObjectPin pin(sourceField);
    if (!m_dragEndSent && gZKDrag.source && (!gZKDrag.target || gZKDrag.action == ZKDragAction::None)) {
        sendDragEnd();
        if (sourceField)
            endDragOver(*sourceField);
        return;
    }
    if (atSource)
        return;

    // From here on each field pointer stands for a part in moving text. A source that is not
    // dragging text, or a target that does not accept the drop, is treated as no field, though the
    // target still gets its message.
    if (sourceField && !sourceField->isDraggingText())
        sourceField = nullptr;
    ZKField* dropField = asField(gZKDrag.target);
    if (dropField && !dropField->hasState(ZKControlState::AcceptsDrop))
        dropField = nullptr;

    if (dropField && dropField == sourceField)
        dropWithinField(*dropField);
    else
        dropBetween(sourceField, dropField);
}

void ZKDispatch::dropWithinField(ZKField& field)
{
    // Position and selection are read before the message, because its handler may change either.
    int32_t position = noteDropPosition(field);
    TextRange dragged = selectionOf(field);
    bool isHandled = sendIsHandled(&field, kZKNameDragDrop);
    // Text dropped onto itself stays where it is. With characters 5 to 9 dragged, positions 5 to 8
    // only send dragEnd, while position 9 is past the end and goes on to the insertion.
    if (position >= dragged.start && position < dragged.end)
        sendDragEnd();
    else if (!isHandled && field.isOpen())
        insertDraggedText(field, position,
                          gZKDrag.action == ZKDragAction::Move ? DroppedText::MovedWithin : DroppedText::Inserted);
    endDragOver(field);
}

// Each field is null unless text is being dragged from it, or can be dropped into it.
void ZKDispatch::dropBetween(ZKField* sourceField, ZKField* dropField)
{
    ZKObjectPin pin(dropField);
    int32_t position = dropField ? noteDropPosition(*dropField) : 0;
    // Taken before any message is sent, since the handlers may change the selection that marks the
    // dragged text.
    TextRange dragged = sourceField ? selectionOf(*sourceField) : TextRange{};

    bool isHandled = sendIsHandled(gZKDrag.target, kZKNameDragDrop);
    if (dropField && dropField->isOpen()) {
        if (!isHandled)
            insertDraggedText(*dropField, position, DroppedText::Inserted);
        endDragOver(*dropField);
    }

    // The order of these tests matters: sendDragEnd runs whenever there is a source, even if
    // nothing will be deleted. A script that handles it keeps the text in place, and so does any
    // action but Move.
    if (!gZKDrag.source || sendDragEnd() || !sourceField || !sourceField->isOpen() ||
        gZKDrag.action != ZKDragAction::Move)
        return;
    // The deletion is an edit of the field's own, which announces the change.
    ZKScopedScreenLock oneRedraw;
    // The text was inserted into a different field, if at all, so the insertion has not shifted
    // this range.
    sourceField->deleteDraggedRange(dragged.start, dragged.end);
}
