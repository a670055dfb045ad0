// Making and deleting objects.
#include "exec/objects/object_creation.h"

#include "controls/button/button.h"

#include "controls/control_factory.h"
#include "controls/field/field.h"
#include "controls/image/image.h"
#include "controls/widget/widget.h"
#include "image/paint_globals.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "object/control.h"
#include "object/dispatch.h"
#include "object/object_handle.h"
#include "object/selection_list.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/stack_list.h"
#include "stack_file/stack_protection.h"
#include "support/exec_errors.h"
#include "support/names.h"
#include "support/text_bridge.h"
#include "support/unavailable.h"

namespace {

// The object takes the name, unless it is empty, and "it" becomes the object's long id.
void finishNewObject(ZKExecutionContext& context, ZKObject* object, ZKStringRef name)
{
    if (!object)
        return;
    // Declared outside the if because name may point to this string from there on, and it has to
    // live until storeName has used it. If nameFromText refuses the text, the name is stored as
    // given.
    ZKRef<ZKStringRef> stackName;
    if (object->is(ZKObjectType::Stack) && !ZKStringIsEmpty(name) && ZKStack::nameFromText(name, stackName.out()))
        name = stackName;
    if (!ZKStringIsEmpty(name))
        object->storeName(ZKNameFromString(name));
    ZKInterfacePutLongIdIntoIt(context, *object);
}

// Raises the error itself, so callers just return. A missing default stack counts as locked, which
// lets callers use the default stack without a test of their own.
bool defaultStackCanChange(ZKExecutionContext& context)
{
    ZKStack* stack = gZKStacks.defaultStack;
    if (stack && !stack->isCantModify())
        return true;
    context.raiseError(ZKExecError::CreateStackLocked);
    return false;
}

// The default stack is the new stack while it is set up, and what it was afterwards.
class DefaultStackScope {
public:
    explicit DefaultStackScope(ZKStack* stack) : m_previous(gZKStacks.defaultStack) { gZKStacks.defaultStack = stack; }
    ~DefaultStackScope()
    {
        // The handle is empty if the former default was deleted meanwhile, or if there was none.
        // The new stack then stays the default.
        if (m_previous)
            gZKStacks.defaultStack = m_previous.getAs<ZKStack>();
    }
    DefaultStackScope(const DefaultStackScope&) = delete;
    DefaultStackScope& operator=(const DefaultStackScope&) = delete;

private:
    ZKObjectHandle m_previous;
};

// The template lends the copy its visibility, and keeps its own.
ZKStack* newStackFromTemplate(bool invisible)
{
    ZKStack& model = *gZKStacks.templateStack;
    bool visible = model.hasFlag(ZKObjectFlag::Visible);
    // Set on the template before cloning, so that the copy is hidden from the start. With a
    // visible template and invisible true, the flag goes to false for the clone and back to true
    // below.
    if (invisible)
        model.setFlag(ZKObjectFlag::Visible, false);
    ZKStack* stack = model.clone();
    model.setFlag(ZKObjectFlag::Visible, visible);
    return stack;
}

// The new stack is the default stack while it opens and is set up, and what the default was comes back afterwards.
template <typename SetUp>
void createStack(ZKExecutionContext& context, ZKStringRef name, bool invisible, SetUp setUp)
{
    ZKStack* stack = newStackFromTemplate(invisible);
    if (!stack)
        return;
    ZKObjectHandle handle(stack);
    {
        DefaultStackScope scope(stack);
        stack->open();
        // Opening can run handlers that delete the new stack, so the handle is tested before setUp
        // gets a reference to it. A false from setUp means that it has dealt with the failure, and
        // no name or "it" is set. The scope restores the default stack on this way out too.
        if (!handle || !setUp(*stack))
            return;
    }
    // Tested once more, outside the scope, because setUp may also have led to the deletion of the
    // stack.
    if (handle)
        finishNewObject(context, stack, name);
}

// The template's owner and visibility are the copy's, and are put back afterwards.
ZKControl* copyTemplate(ZKControl& model, ZKGroup* group, bool invisible)
{
    ZKObject* owner = model.owner();
    bool visible = model.hasFlag(ZKObjectFlag::Visible);
    // The template borrows the group as owner so that the clone finds its place from it. Without a
    // group the owner is null for the call, and the copy goes to the current card.
    model.setOwner(group);
    if (invisible)
        model.setFlag(ZKObjectFlag::Visible, false);
    ZKControl* copy = model.clone(ZKCloneOwner::Card, ZKPlacement::CenterHorizontally, ZKAttachVisibilityOf(invisible));
    model.setOwner(owner);
    model.setFlag(ZKObjectFlag::Visible, visible);
    return copy;
}

// A background is made from the group template, as both are groups. A null answer makes the
// callers return without an error.
ZKControl* templateFor(ZKObjectType type)
{
    if (type == ZKObjectType::Group || type == ZKObjectType::Background)
        return gZKStacks.templateGroup;
    return ZKControlTemplate(type);
}

// A menu is a button in the menu bar in use, or else in the default one, wherever the script asked for it.
void createMenu(ZKExecutionContext& context, ZKStringRef name, bool invisible)
{
    ZKControl* model = ZKControlTemplate(ZKObjectType::Button);
    if (!model || !defaultStackCanChange(context))
        return;
    // The group a script names is not passed on to this function, so a menu cannot land anywhere
    // but in a menu bar.
    ZKGroup* menuBar = gZKStacks.menuBar ? gZKStacks.menuBar : gZKStacks.defaultMenuBar;
    ZKControl* copy = copyTemplate(*model, menuBar, invisible);
    if (ZKButton* menu = ZKAsButton(copy)) {
        menu->setMenuItemLook();
        // Sets the flag from the argument alone: with invisible false the menu is shown even if
        // the template button is hidden.
        menu->setFlag(ZKObjectFlag::Visible, !invisible);
        menu->redrawIfControl();
    }
    finishNewObject(context, copy, name);
}

} // namespace

// Shared by creating, cloning, copying and moving, so that they report their object in the same
// form. The string is handed over as a general value, which is what "it" holds.
void ZKInterfacePutLongIdIntoIt(ZKExecutionContext& context, ZKObject& object)
{
    ZKRef<ZKStringRef> longId;
    object.getNameProperty(ZKPropertyCode::LongId, longId.inOut());
    context.setIt(reinterpret_cast<ZKValueRef>(longId.get()));
}

void ZKInterfaceExecCreateCard(ZKExecutionContext& context, ZKStringRef name, bool)
{
    if (!defaultStackCanChange(context))
        return;
    // Group editing ends before the clone, so that the new card is made from the stack's normal
    // state and not from the one shown during editing.
    gZKStacks.defaultStack->stopEditingGroup();
    finishNewObject(context, gZKStacks.templateCard->clone(ZKCardCopy::WithBackgrounds), name);
}

void ZKInterfaceExecCreateStack(ZKExecutionContext& context, ZKStack* mainStack, ZKStringRef name, bool invisible)
{
    // The new stack opens before the main stack is used, and a handler may delete the main stack
    // in that time. The raw pointer is followed only after this handle has been tested.
    ZKObjectHandle main(mainStack);
    createStack(context, name, invisible, [&](ZKStack& stack) {
        if (!mainStack)
            return true;
        // Fails both when the main stack has gone and when the property is refused. The half-made
        // stack is then deleted, and false keeps createStack from naming it.
        if (main && stack.setPropertyFrom<ZKStringRef>(context, 0, ZKPropertyCode::MainStack, ZKPropertyForm::Plain,
                                                       ZKNameGetString(mainStack->name())))
            return true;
        ZKInterfaceExecDeleteObjects(context, {&stack});
        context.raiseError(ZKExecError::CreateBadBadParentOrBackground);
        return false;
    });
}

void ZKInterfaceExecCreateStackWithGroup(ZKExecutionContext& context, ZKGroup& group, ZKStringRef name, bool invisible)
{
    ZKObjectHandle source(&group);
    createStack(context, name, invisible, [&](ZKStack& stack) {
        // If the group was deleted while the stack opened, the new stack is kept without a copy
        // and the command still succeeds.
        if (!source)
            return true;
        // The stack takes the size of the group's stack before the copy is attached. As the copy
        // is attached without placement, it keeps its own position in a window of the same size.
        stack.setRect(group.getStack()->rect());
        ZKControl* copy = group.clone(ZKCloneOwner::Caller);
        copy->setOwner(&stack);
        copy->attach(ZKPlacement::None, ZKAttachVisibility::Kept);
        return true;
    });
}

void ZKInterfaceExecCreateScriptOnlyStack(ZKExecutionContext& context, ZKStringRef name)
{
    ZKStack* stack = ZKStackCreate();
    // Not made from the template: the stack is built bare, given its owner and listed with the
    // dispatcher before the message goes out, so that a handler finds it in place.
    stack->setOwner(gZKDispatch->ownerForMainStack());
    gZKDispatch->appendStack(stack);
    ZKObjectHandle handle(stack);
    stack->sendMessage(kZKNameNewStack);
    // The message and the opening can each run handlers that delete the stack, hence a test after
    // both.
    if (!handle)
        return;
    // Cleared before opening, so that the stack does not appear on screen.
    stack->setFlag(ZKObjectFlag::Visible, false);
    stack->open();
    if (!handle)
        return;
    stack->initialiseNew(kZKEmptyString);
    finishNewObject(context, stack, name);
}

void ZKInterfaceExecCreateControl(ZKExecutionContext& context, ZKStringRef name, ZKObjectType type, ZKGroup* group,
                                  bool invisible)
{
    if (type == ZKObjectType::Menu)
        return createMenu(context, name, invisible);
    // A type without a template ends the command silently, before the lock on the default stack is
    // looked at.
    ZKControl* model = templateFor(type);
    if (!model || !defaultStackCanChange(context))
        return;
    finishNewObject(context, copyTemplate(*model, group, invisible), name);
}

void ZKInterfaceExecResetTemplate(ZKExecutionContext&, ZKObjectType type)
{
    switch (type) {
    case ZKObjectType::Stack:
        return ZKStackTemplateReset();
    case ZKObjectType::Card:
        return ZKCardTemplateReset();
    case ZKObjectType::Group:
        return ZKGroupTemplateReset();
    case ZKObjectType::AudioClip:
    case ZKObjectType::VideoClip:
        return ZKClipTemplateReset(type);
    // Types that are neither listed above nor controls are ignored without an error.
    default:
        if (ZKObjectTypeIsControl(type))
            ZKControlTemplateReset(type);
        return;
    }
}

void ZKInterfaceExecCreateWidget(ZKExecutionContext& context, ZKStringRef name, ZKNameRef kind, ZKGroup* group,
                                 bool invisible)
{
    ZKControl* model = ZKControlTemplate(ZKObjectType::Widget);
    if (!model || !defaultStackCanChange(context))
        return;
    auto* widget = static_cast<ZKWidget*>(model->clone(ZKCloneOwner::Caller));
    // The owner is set by hand because the clone was made for the caller. Binding and attaching
    // both come after it and can rely on it.
    widget->setOwner(group ? static_cast<ZKObject*>(group) : gZKStacks.defaultStack->currentCard());
    ZKObjectHandle handle(widget);
    // The widget is bound before it is placed: its module is made on a control that is not open yet, and its tree
    // opens once, when the control does. An unknown module is no error of the command: the widget stays unbound and
    // shows its placeholder.
    widget->bind(kind, nullptr);
    // Binding may run code that deletes the widget, and so may attaching; the handle is tested
    // after each.
    if (!handle)
        return;
    widget->attach(ZKPlacement::CenterHorizontally, ZKAttachVisibilityOf(invisible));
    if (handle)
        finishNewObject(context, widget, name);
}

namespace {

// Leaves the copy as the default stack while it opens. Putting the former default back is the
// caller's job, done in ZKInterfaceExecClone.
ZKObject* cloneStack(ZKStack& stack, bool invisible)
{
    ZKStack* copy = stack.clone();
    if (!copy)
        return nullptr;
    ZKObjectHandle handle(copy);
    // A provisional name, so a stack "Tools" gives "Copy of Tools". A name in the command replaces
    // it later in finishNewObject.
    copy->storeName(
        ZKNameFromString(ZKStringFromNative("Copy of " + ZKStringToStdNative(ZKNameGetString(stack.name())))));
    gZKStacks.defaultStack = copy;
    if (invisible)
        copy->setFlag(ZKObjectFlag::Visible, false);
    copy->open();
    // Answers null if a handler deleted the copy while it opened.
    return handle.get();
}

// The card is copied into the default stack, so it is that stack's lock which counts; a locked
// source does not prevent the copy.
ZKObject* cloneCard(ZKExecutionContext& context, ZKCard& card)
{
    ZKStack* source = card.getStack();
    ZKStack* target = gZKStacks.defaultStack;
    if (target->isCantModify()) {
        context.raiseError(ZKExecError::CloneStackLocked);
        return nullptr;
    }
    // Between two stacks both scripts have to be readable, so that a card's scripts neither leave
    // a protected stack nor enter one. Within one stack the test is skipped.
    if (source != target && (!source->isScriptReadable() || !target->isScriptReadable())) {
        context.raiseError(ZKExecError::CloneCantCloneThisObject);
        return nullptr;
    }
    source->stopEditingGroup();
    ZKObject* copy = card.clone(ZKCardCopy::WithControls);
    if (!copy)
        context.raiseError(ZKExecError::CloneCantCloneThisObject);
    return copy;
}

// The copy stays beside its source, so the lock of the control's own stack is tested, not that of
// the default stack. A group open for editing is refused.
ZKObject* cloneControl(ZKExecutionContext& context, ZKControl& control, bool invisible)
{
    ZKStack* stack = control.getStack();
    if (control.is(ZKObjectType::Group) && stack->editedGroup() == &control) {
        context.raiseError(ZKExecError::CloneCantCloneThisObject);
        return nullptr;
    }
    if (stack->isCantModify()) {
        context.raiseError(ZKExecError::CloneStackLocked);
        return nullptr;
    }
    ZKObject* copy = control.clone(ZKCloneOwner::Card, ZKPlacement::Offset, ZKAttachVisibilityOf(invisible));
    if (!copy)
        context.raiseError(ZKExecError::CloneCantCloneThisObject);
    return copy;
}

} // namespace

void ZKInterfaceExecClone(ZKExecutionContext& context, ZKObject& object, ZKStringRef name, bool invisible)
{
    // Kept for all types, though cloneStack is the one that changes the default directly.
    ZKObjectHandle previousDefault(gZKStacks.defaultStack);
    ZKObject* copy = nullptr;
    if (object.is(ZKObjectType::Stack))
        copy = cloneStack(static_cast<ZKStack&>(object), invisible);
    else if (object.is(ZKObjectType::Card))
        copy = cloneCard(context, static_cast<ZKCard&>(object));
    else if (ZKObjectTypeIsControl(object.getType()))
        copy = cloneControl(context, static_cast<ZKControl&>(object), invisible);
    else
        context.raiseError(ZKExecError::CloneCantCloneThisObject);
    ZKObjectHandle handle(copy);
    if (previousDefault)
        gZKStacks.defaultStack = previousDefault.getAs<ZKStack>();
    // Empty when the clone failed or when the copy was deleted meanwhile; "it" and the name are
    // then left alone.
    if (handle)
        finishNewObject(context, handle.get(), name);
}

void ZKInterfaceExecDeleteObjects(ZKExecutionContext& context, const std::vector<ZKObject*>& objects)
{
    // Handles for the whole list are taken before the first deletion, since deleting one object
    // can take others along. With a group and one of its buttons in the list, the button may be
    // gone when its turn comes, and is skipped.
    std::vector<ZKObjectHandle> handles(objects.begin(), objects.end());
    for (ZKObjectHandle& handle : handles) {
        if (!handle)
            continue;
        ZKObject* object = handle.get();
        // Deletions already made are not undone. If the second of three objects refuses, the first
        // is gone and the third stays.
        if (!object->performDelete())
            return context.raiseError(ZKExecError::ChunkCantDeleteObject);
        if (object->is(ZKObjectType::Stack))
            gZKOpenStacks.remove(static_cast<ZKStack*>(object));
        object->scheduleDeletion();
    }
}

// As the clear key: the text selected in the field with the insertion point, else the selected area of the picture
// being painted, else the selected objects.
void ZKInterfaceExecDelete(ZKExecutionContext&)
{
    if (ZKField* field = gZKInput.activeField) {
        // Keeps the field alive through the call, as deleting its text may run handlers that
        // delete the field itself.
        ZKObjectPin pin(field);
        return field->deleteSelectedText();
    }
    if (ZKImage* image = gZKPaint.activeImage)
        return image->clearSelection();
    gZKSelection.deleteSelection();
}
