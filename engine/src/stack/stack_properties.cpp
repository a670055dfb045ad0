// The properties of stacks, as scripts read and set them, but for those of their windows.
#include "stack/stack_properties.h"
#include "externals/external_handler_list.h"
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/enum_type.h"
#include "lang/execution_context.h"
#include "lang/mode_property_tables.h"
#include "lang/property_table.h"
#include "object/dispatch.h"
#include "object/object_properties.h"
#include "render/appearance_globals.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/recent_cards.h"
#include "stack/stack.h"
#include "stack/stack_list.h"
#include "stack/stack_view.h"
#include "support/exec_errors.h"
#include "support/names.h"
#include "support/numbers.h"
#include "support/text_bridge.h"
#include "system/services.h"

namespace {

using Code = ZKPropertyCode;

// The names scripts see for the two charsets. Both carry the read-only tag, in line with the
// Charset row of kRows, which has a getter and no setter.
constexpr ZKEnumTypeElement kCharsets[] = {
    {"ISO", ZKStackCharset::ISO, kZKReadOnlyTag},
    {"MacOS", ZKStackCharset::MacOS, kZKReadOnlyTag},
};

// Reported as the size of whichever stack is asked; nothing is measured. getSize returns it as a
// uint16_t, so another value here must not exceed 65535.
constexpr uint16_t kFixedStackSize = 10000;
} // namespace

ZK_DEFINE_ENUM_TYPE(ZKStackCharset, "Interface.Charset", kCharsets)

// The accessors, which need the stack's own fields.
class ZKStackProperties {
public:
    // A substack gets its number from its main stack, which counts its Stack children with this
    // stack as the argument; a main stack reports 0. The cast keeps only the low 16 bits of the
    // count.
    static uint16_t getNumber(ZKStack& stack)
    {
        return stack.isSubstack() ? static_cast<uint16_t>(stack.mainStack()->countChildren(ZKObjectType::Stack, &stack))
                                  : 0;
    }
    static int16_t getLayer(ZKStack&) { return 0; }

    // The string getters hand the caller a counted reference of its own. Without the retain, the
    // caller's release would drop the reference that m_fileName still relies on.
    static void getFileName(ZKStack& stack, ZKStringRef& name) { name = ZKValueRetain(stack.m_fileName.get()); }
    static void getEffectiveFileName(ZKStack& stack, ZKStringRef& name)
    {
        // A substack answers with the file of its main stack here, whatever its own m_fileName
        // holds; the plain getter reads the stack's own field instead.
        name = ZKValueRetain(stack.mainStack()->m_fileName.get());
    }
    static void setFileName(ZKStack& stack, ZKExecutionContext& context, ZKStringRef name)
    {
        // A substack is refused before anything is changed.
        if (stack.isSubstack())
            return context.raiseError(ZKExecError::StackStackNotMainStack);
        // The comparison is exact, so a change of case alone, such as "Tools" to "tools", is
        // stored. An equal text leaves the held string in place.
        if (!ZKStringIsEqualTo(name, stack.m_fileName, kZKStringOptionCompareExact))
            stack.m_fileName = ZKRetain(name);
    }
    // Paired with ignoreBool for SaveCompressed: a script may set the property to false without an
    // error, and it still reads back as true.
    static bool getAlwaysTrue(ZKStack&) { return true; }
    static void ignoreBool(ZKStack&, bool) {}

    static void setCantModify(ZKStack& stack, ZKExecutionContext& context, bool on)
    {
        // changeFlag has already written the new value when the test is made, and its result tells
        // whether that altered anything. A closed stack keeps the new flag and goes no further,
        // since the remaining steps deal with an open window.
        if (!stack.changeFlag(ZKStackFlag::CantModify, on) || !stack.isOpen())
            return;
        if (!stack.isScriptReadable()) {
            // Puts the flag back before the error is raised. This point is reached only when the
            // value really changed, so the old value must be !on: a refused change to true sets
            // the flag to false again.
            stack.setFlag(ZKStackFlag::CantModify, !on);
            return context.raiseError(ZKExecError::StackStackPasswordProtected);
        }
        // Only a top-level window moves between the locked and unlocked modes; a stack shown in
        // another mode keeps that mode and has just its flag changed.
        if (ZKWindowModeIsTopLevel(stack.m_mode))
            stack.m_mode = on ? ZKWindowMode::TopLevelLocked : ZKWindowMode::TopLevel;
        // Group editing ends whichever way the flag went. The calls from here on come after the
        // flag and m_mode are settled, so whatever they read of the stack is its new state.
        stack.stopEditingGroup();
        stack.invalidateTitle();
        stack.getToolCursor(false);
        gZKOpenStacks.moveToFront(&stack);
    }

    // One body serves two rows: RecentNames asks for short names and RecentCards for long ids. The
    // history is a single global list, and passing the stack asks it for that stack's part.
    template <ZKNameForm form>
    static void getRecent(ZKStack& stack, ZKExecutionContext& context, ZKStringRef& list)
    {
        if (!gZKRecentCards.getList(&stack, form, list))
            context.fail();
    }

    static void getMainStack(ZKStack& stack, ZKStringRef& name)
    {
        name = ZKValueRetain(ZKNameGetString(stack.mainStack()->name()));
    }
    static void setMainStack(ZKStack& stack, ZKExecutionContext& context, ZKStringRef name);

    static ZKLines<ZKRef<ZKStringRef>> getSubstacks(ZKStack& stack)
    {
        // Names follow the order of m_substacks, and a stack without substacks gives an empty
        // list. Each entry holds its own reference, so the list stays valid if a substack is later
        // renamed.
        ZKLines<ZKRef<ZKStringRef>> names;
        for (ZKStack* substack : stack.m_substacks)
            names.push_back(ZKRetain(ZKNameGetString(substack->name())));
        return names;
    }
    static void setSubstacks(ZKStack& stack, ZKExecutionContext& context, ZKStringRef names)
    {
        if (stack.isSubstack())
            return context.raiseError(ZKExecError::StackStackNotMainStack);
        // Only the check for a main stack is made here; the list of names is handled by
        // ZKStack::setSubstacks, which gets the context so that it can report errors itself.
        stack.setSubstacks(context, names);
    }

    // The shared walk behind the four group rows. With sharedOnly true it keeps groups that answer
    // isShared, otherwise those that answer isBackground. The pointers are borrowed from the
    // stack, so use the result at once and do not store it.
    template <bool sharedOnly>
    static std::vector<ZKGroup*> groupsOf(ZKStack& stack)
    {
        std::vector<ZKGroup*> groups;
        for (ZKControl* control : stack.permanentControls()) {
            // Controls of other types give null here, which the next test drops before either
            // question is asked of the group.
            ZKGroup* group = ZKAsGroup(control);
            if (group && (sharedOnly ? group->isShared() : group->isBackground()))
                groups.push_back(group);
        }
        return groups;
    }
    template <bool sharedOnly>
    static ZKLines<ZKRef<ZKStringRef>> getGroupNames(ZKStack& stack)
    {
        ZKLines<ZKRef<ZKStringRef>> names;
        for (ZKGroup* group : groupsOf<sharedOnly>(stack))
            names.push_back(ZKRetain(ZKNameGetString(group->name())));
        return names;
    }
    // Uses the same walk as getGroupNames, so with the stack unchanged between the two reads, the
    // third id belongs to the group with the third name. Keep both on groupsOf to preserve that
    // match.
    template <bool sharedOnly>
    static ZKLines<uint32_t> getGroupIds(ZKStack& stack)
    {
        ZKLines<uint32_t> ids;
        for (ZKGroup* group : groupsOf<sharedOnly>(stack))
            ids.push_back(group->id());
        return ids;
    }
    static ZKLines<uint32_t> getCardIds(ZKStack& stack)
    {
        ZKLines<uint32_t> ids;
        for (ZKCard* card : stack.permanentCards())
            ids.push_back(card->id());
        return ids;
    }
    // Goes through permanentCards in the same order as getCardIds, so names and ids can be matched
    // by position. formatName supplies the text, where the group names are taken directly from the
    // name.
    static ZKLines<ZKRef<ZKStringRef>> getCardNames(ZKStack& stack)
    {
        ZKLines<ZKRef<ZKStringRef>> names;
        for (ZKCard* card : stack.permanentCards())
            names.push_back(card->formatName(ZKNameForm::ShortName));
        return names;
    }

    static bool getEditBackground(ZKStack& stack) { return stack.isEditingGroup(); }
    static void setEditBackground(ZKStack& stack, ZKExecutionContext& context, bool on)
    {
        // Group editing needs an open stack. The request fails here through the context, for
        // turning editing off as well as on, and without a specific error code.
        if (!stack.isOpen()) {
            context.fail();
            return;
        }
        if (!on) {
            stack.stopEditingGroup();
        } else {
            // Prefers the group that "this" resolves to and falls back to group number 1. If the
            // stack has neither, editing does not start and no error is raised.
            ZKGroup* group = stack.resolveGroup(ZKOrdinal::This);
            if (!group)
                group = stack.findGroupByNumber(1);
            if (group)
                stack.startEditingGroup(group);
        }
        // Reached for both values, and also when no group was found to edit.
        stack.invalidateTitle();
    }

    static void getExternals(ZKStack& stack, ZKStringRef& text) { text = ZKValueRetain(stack.m_externals.get()); }
    static void setExternals(ZKStack& stack, ZKStringRef text)
    {
        // Replaces the text alone. The handler list in m_externalHandlers, which the external
        // getters below read, is not touched by this setter.
        if (!ZKStringIsEqualTo(text, stack.m_externals, kZKStringOptionCompareExact))
            stack.m_externals = ZKRetain(text);
    }
    // Empty until the stack's window has been shown, and for a stack whose externals bring no handler.
    static void getExternalPackages(ZKStack& stack, ZKStringRef& text)
    {
        // The null test must come first, because the list is called in the second half. A false
        // result from listExternals is treated like a missing list, so text is set on both paths.
        if (!stack.m_externalHandlers || !stack.m_externalHandlers->listExternals(text))
            text = ZKValueRetain(kZKEmptyString);
    }
    // Kind chooses between the ExternalCommands and ExternalFunctions rows; a missing list or a
    // false result again reads as empty.
    template <ZKExternalKind Kind>
    static void getExternalHandlers(ZKStack& stack, ZKStringRef& text)
    {
        if (!stack.m_externalHandlers || !stack.m_externalHandlers->listHandlers(Kind, text))
            text = ZKValueRetain(kZKEmptyString);
    }

    static int16_t getMode(ZKStack& stack) { return static_cast<int16_t>(stack.getMode()); }
    // The desktop's numbers for windows take all 32 bits.
    static uint32_t getWindowId(ZKStack& stack) { return stack.m_window ? gZKDisplay->getWindowId(stack.m_window) : 0; }
    // Serves both PixmapId and FreeSize, which read as 0 for any stack.
    static uint16_t getZero(ZKStack&) { return 0; }
    static uint16_t getSize(ZKStack&) { return kFixedStackSize; }

    // The lock belongs to the redraw code and not to a stack, so the stack argument is ignored:
    // setting the property on one stack is seen when reading it from another.
    static bool getLockScreen(ZKStack&) { return ZKRedrawIsScreenLocked(); }
    static void setLockScreen(ZKStack&, bool on) { on ? ZKRedrawLockScreen() : ZKRedrawUnlockScreenWithEffect(); }

    static void getStackFiles(ZKStack& stack, ZKExecutionContext& context, ZKStringRef& text)
    {
        if (!stack.formatStackFiles(text))
            context.fail();
    }
    static void setStackFiles(ZKStack& stack, ZKStringRef text) { stack.setStackFiles(text); }

    // A main stack is held by the engine, which no script can name, so it has no owner; a substack's owner is its main
    // stack, named in full by the plain form.
    template <ZKNameForm form>
    static void getOwner(ZKStack& stack, ZKStringRef& name)
    {
        // Both tests matter. setMainStack gives a main stack the home stack as its owner, so
        // testing owner() alone would let that internal link show up in scripts.
        if (!stack.isSubstack() || !stack.owner())
            return void(name = ZKValueRetain(kZKEmptyString));
        // release() passes the reference made by formatName to the caller, so no further retain is
        // needed. The Name form is turned into LongId, while ShortName, for example, goes through
        // unchanged.
        name = stack.owner()->formatName(form == ZKNameForm::Name ? ZKNameForm::LongId : form).release();
    }

    static void getMenubar(ZKStack& stack, ZKStringRef& name)
    {
        name = ZKValueRetain(ZKNameGetString(stack.m_menubar));
    }
    static void setMenubar(ZKStack& stack, ZKStringRef text)
    {
        ZKRef<ZKNameRef> name = ZKNameFromString(text);
        // Case is ignored here, unlike in setFileName: with "Main" in place, setting "main" keeps
        // the old spelling and skips the refresh.
        if (ZKNameIsEqualToCaseless(name, stack.m_menubar))
            return;
        stack.m_menubar = name;
        // HasMenubar mirrors whether the name is non-empty, so the two must be changed together.
        // It is set before the window is updated, and also for a closed stack.
        stack.setFlag(ZKStackFlag::HasMenubar, !ZKNameIsEmpty(name));
        if (stack.isOpen()) {
            stack.updateMenubarScroll();
            stack.updateMenubar();
            stack.dirtyAll();
        }
    }
    static bool getEditMenus(ZKStack& stack) { return stack.hasState(ZKStackState::EditMenus); }
    static void setEditMenus(ZKStack& stack, bool on)
    {
        // The state is changed even on a closed stack; the window is brought up to date only if
        // the stack is open and the value differs from before.
        if (stack.changeState(ZKStackState::EditMenus, on) && stack.isOpen()) {
            stack.updateMenubarScroll();
            stack.updateMenubar();
        }
    }
    static int32_t getScroll(ZKStack& stack) { return stack.getScroll(); }
    static ZKStackCharset getCharset(ZKStack& stack)
    {
        // MacOS is the answer whenever the IsoCharset bit is clear.
        return stack.hasState(ZKStackState::IsoCharset) ? ZKStackCharset::ISO : ZKStackCharset::MacOS;
    }

    template <ZKLinkColor which>
    static ZKNamedColor getLinkColor(ZKStack& stack)
    {
        // A null m_linkAttributes means the stack has no link settings of its own, which the plain
        // form reports as an empty colour. The effective form asks getLinkAttributes instead and
        // so has a colour to give.
        return stack.m_linkAttributes ? (*stack.m_linkAttributes)[which] : ZKNamedColorMakeEmpty();
    }
    template <ZKLinkColor which>
    static ZKNamedColor getEffectiveLinkColor(ZKStack& stack)
    {
        return stack.getLinkAttributes()[which];
    }
    // A colour set to empty hands all four link settings back to the engine.
    template <ZKLinkColor which>
    static void setLinkColor(ZKStack& stack, const ZKNamedColor& color)
    {
        // The three colours and the underline setting live in one object. Emptying
        // LinkVisitedColor therefore also drops a hilite colour and an underline choice the stack
        // had set.
        if (ZKNamedColorIsEmpty(color))
            stack.m_linkAttributes.reset();
        else
            ownLinkAttributes(stack)[which] = color;
        stack.dirtyAll();
    }
    static std::optional<bool> getUnderlineLinks(ZKStack& stack)
    {
        // No value stands for "not set on this stack", which differs from an explicit false.
        // getEffectiveUnderlineLinks replaces it with the global appearance setting.
        return stack.m_linkAttributes ? std::optional(stack.m_linkAttributes->underline) : std::nullopt;
    }
    static bool getEffectiveUnderlineLinks(ZKStack& stack)
    {
        return stack.m_linkAttributes ? stack.m_linkAttributes->underline : gZKAppearance.underlineLinks;
    }
    static void setUnderlineLinks(ZKStack& stack, std::optional<bool> on)
    {
        // Setting no value discards the link colours along with the underline choice, just as an
        // empty colour does.
        if (!on)
            stack.m_linkAttributes.reset();
        else
            ownLinkAttributes(stack).underline = *on;
        stack.dirtyAll();
    }
    static ZKLinkAttributes& ownLinkAttributes(ZKStack& stack)
    {
        // The first own setting starts from a copy of what getLinkAttributes gives at that moment,
        // so the other three keep their look. After setting only LinkColor, for example,
        // UnderlineLinks reads the copied true or false and no longer follows the global setting.
        // The reference returned is good until m_linkAttributes is next reset.
        if (!stack.m_linkAttributes)
            stack.m_linkAttributes = std::make_unique<ZKLinkAttributes>(stack.getLinkAttributes());
        return *stack.m_linkAttributes;
    }

    static void getCurrentCard(ZKStack& stack, ZKStringRef& name)
    {
        ZKCard* card = stack.currentCard();
        // A stack without a current card reads as empty. Both branches yield a reference the
        // caller owns, one through release and one through the retain.
        name = card ? card->formatName(ZKNameForm::ShortName).release() : ZKValueRetain(kZKEmptyString);
    }
    static void setCurrentCard(ZKStack& stack, ZKStringRef text)
    {
        // Text that resolves to no card is ignored without an error. The move is kept out of the
        // recent cards, so setting this property leaves the history as it was.
        if (ZKCard* card = stack.resolveCard(ZKOrdinal::Expression, text))
            stack.gotoCard(card, {.addToRecentCards = false});
    }

    template <ZKStackExtraState bit>
    static bool getExtraState(ZKStack& stack)
    {
        return stack.hasStackState(bit);
    }
    template <ZKStackExtraState bit>
    static void setExtraState(ZKStack& stack, bool on)
    {
        // An unchanged bit ends the call here, so the platform window is told only of real
        // changes.
        if (!stack.changeStackState(bit, on))
            return;
        // The choice is made at compile time from the bit. A bit that needs a platform step must
        // get its own branch here; otherwise only the stored state changes.
        if constexpr (bit == ZKStackExtraState::ModifiedMark)
            stack.setPlatformModifiedMark();
        else if constexpr (bit == ZKStackExtraState::IgnoreMouseEvents)
            stack.setPlatformIgnoreMouse();
    }

    static bool getScriptOnly(ZKStack& stack) { return stack.m_isScriptOnly; }
    static void setScriptOnly(ZKStack& stack, bool on) { stack.m_isScriptOnly = on; }
    static void getDocumentFileName(ZKStack& stack, ZKStringRef& name)
    {
        name = ZKValueRetain(stack.m_documentFileName.get());
    }
    static void setDocumentFileName(ZKStack& stack, ZKExecutionContext& context, ZKStringRef name)
    {
        // Starts as the given text so that an empty name can be stored as it is, without path
        // resolution. A non-empty name is replaced by its resolved path, and if that fails the
        // error is raised before the stack's field is touched.
        ZKRef<ZKStringRef> resolved = ZKRetain(name);
        if (!ZKStringIsEmpty(name) && !ZKServicesResolvePath(name, resolved.out()))
            return context.raiseError(ZKExecError::DocumentFilenameBadFilename);
        stack.m_documentFileName = resolved;
        // Must follow the assignment, since the call takes no argument and the new name is held by
        // the stack.
        stack.setPlatformDocumentFilename();
    }
    static std::optional<bool> getShowInvisibles(ZKStack& stack)
    {
        // The stored setting has three states, but a script sees true, false or empty. Inherit
        // falls to the default branch and reads as empty.
        switch (stack.getShowInvisiblesSetting()) {
        case ZKShowInvisibles::On:
            return true;
        case ZKShowInvisibles::Off:
            return false;
        default:
            return std::nullopt;
        }
    }
    static bool getEffectiveShowInvisibles(ZKStack& stack) { return stack.getEffectiveShowInvisibles(); }
    static void setShowInvisibles(ZKStack& stack, std::optional<bool> on)
    {
        // The reverse of getShowInvisibles: no value becomes Inherit, true becomes On and false
        // becomes Off. The missing value has to be tested first, because *on may be read only when
        // there is one.
        stack.setShowInvisiblesSetting(!on   ? ZKShowInvisibles::Inherit
                                       : *on ? ZKShowInvisibles::On
                                             : ZKShowInvisibles::Off);
    }
};

// Moves a stack under another main stack or, when given its own name, makes it a main stack. All
// checks come before the first change, so a refused call leaves the stack where it was.
void ZKStackProperties::setMainStack(ZKStack& stack, ZKExecutionContext& context, ZKStringRef text)
{
    ZKRef<ZKNameRef> name = ZKNameFromString(text);
    // Without a dispatcher the target stays null and the call ends in the error just below, which
    // is why the later uses of gZKDispatch need no test of their own.
    ZKStack* target = gZKDispatch ? gZKDispatch->findStackByName(name) : nullptr;
    if (!target)
        return context.raiseError(ZKExecError::StackCantFindMainStack);
    // Substacks cannot have substacks, so the target must be a main stack. The stack itself is
    // exempt, as naming itself is how a substack becomes independent.
    if (target != &stack && target->isSubstack())
        return context.raiseError(ZKExecError::StackStackNotMainStack);
    bool isFirstMain = gZKDispatch->homeStack() == &stack;
    // Refuses a stack without an owner, the home stack, and a stack with substacks that would go
    // under another one, since that would nest substacks two deep. Naming itself is allowed even
    // with substacks.
    if (!stack.owner() || isFirstMain || (!stack.m_substacks.empty() && target != &stack))
        return context.raiseError(ZKExecError::StackCantSetMainStack);

    // Taken before the detach, because afterwards mainStack() no longer leads to the old main
    // stack. The reference keeps the name alive until the message is sent.
    ZKRef<ZKNameRef> previous = ZKRetain(stack.mainStack()->name());
    stack.detachFromOwner();
    if (target == &stack) {
        // A main stack is owned by the home stack and also listed with the dispatcher, so both
        // steps are needed after the detach.
        stack.setOwner(gZKDispatch->homeStack());
        gZKDispatch->appendStack(&stack);
    } else {
        target->addSubstack(&stack);
    }
    stack.dirtyAll();
    // Sent last, so that a handler finds the stack already in its new place. The arguments are the
    // old main stack's name, then the new one's; a substack "B" leaving "A" to stand alone sends
    // "A" and "B".
    stack.sendMessageWithArguments(kZKNameMainStackChanged, {previous.get(), target->name()});
}

namespace {

using Stack = ZKStackProperties;

// Each row ties a property code to its accessors. A property with an effective form takes two rows
// for one code, the plain one writable and the effective one read-only. Flags that need no further
// work use the ZKObject accessors directly, while CantModify has its own setter because an open
// window must follow. The withheld rows at the end name codes without giving any accessor.
constexpr auto kRows = joinRows(
    // clang-format off
    readOnly<Stack::getNumber>(Code::Number),
    readOnly<Stack::getLayer>(Code::Layer),
    readWrite<Stack::getFileName, Stack::setFileName>(Code::FileName).plain(),
    readOnly<Stack::getEffectiveFileName>(Code::FileName).effective(),
    readWrite<Stack::getAlwaysTrue, Stack::ignoreBool>(Code::SaveCompressed),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::CantAbort>,
        &ZKObject::setFlagProperty<ZKStackFlag::CantAbort>>(Code::CantAbort),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::CantDelete>,
        &ZKObject::setFlagProperty<ZKStackFlag::CantDelete>>(Code::CantDelete),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::CantModify>, Stack::setCantModify>(Code::CantModify),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::DestroyStack>,
        &ZKObject::setFlagProperty<ZKStackFlag::DestroyStack>>(Code::DestroyStack),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::DestroyWindow>,
        &ZKObject::setFlagProperty<ZKStackFlag::DestroyWindow>>(Code::DestroyWindow),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::DynamicPaths>,
        &ZKObject::setFlagProperty<ZKStackFlag::DynamicPaths>>(Code::DynamicPaths),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::AlwaysBuffer>,
        &ZKObject::setFlagProperty<ZKStackFlag::AlwaysBuffer>>(Code::AlwaysBuffer),
    readOnly<Stack::getRecent<ZKNameForm::ShortName>>(Code::RecentNames),
    readOnly<Stack::getRecent<ZKNameForm::LongId>>(Code::RecentCards),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::StartUpIconic>,
        &ZKObject::setFlagProperty<ZKStackFlag::StartUpIconic>>(Code::StartupIconic),
    readWrite<Stack::getMainStack, Stack::setMainStack>(Code::MainStack),
    readWrite<Stack::getSubstacks, Stack::setSubstacks>(Code::Substacks),
    readOnly<Stack::getGroupNames<false>>(Code::BackgroundNames),
    readOnly<Stack::getGroupIds<false>>(Code::BackgroundIds),
    readOnly<Stack::getGroupNames<true>>(Code::SharedGroupNames),
    readOnly<Stack::getGroupIds<true>>(Code::SharedGroupIds),
    readOnly<Stack::getCardIds>(Code::CardIds),
    readOnly<Stack::getCardNames>(Code::CardNames),
    readWrite<Stack::getEditBackground, Stack::setEditBackground>(Code::EditBackground),
    readWrite<Stack::getExternals, Stack::setExternals>(Code::Externals),
    readOnly<Stack::getExternalHandlers<ZKExternalKind::Command>>(Code::ExternalCommands),
    readOnly<Stack::getExternalHandlers<ZKExternalKind::Function>>(Code::ExternalFunctions),
    readOnly<Stack::getExternalPackages>(Code::ExternalPackages),
    readOnly<Stack::getMode>(Code::Mode),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::WindowManagerPlace>,
        &ZKObject::setFlagProperty<ZKStackFlag::WindowManagerPlace>>(Code::WindowManagerPlace),
    readOnly<Stack::getWindowId>(Code::WindowId),
    readOnly<Stack::getZero>(Code::PixmapId),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::HcAddressing>,
        &ZKObject::setFlagProperty<ZKStackFlag::HcAddressing>>(Code::HcAddressing),
    readOnly<&ZKObject::getFlagProperty<ZKStackFlag::HcStack>>(Code::HcStack),
    readOnly<Stack::getSize>(Code::Size),
    readOnly<Stack::getZero>(Code::FreeSize),
    readWrite<Stack::getLockScreen, Stack::setLockScreen>(Code::LockScreen),
    readWrite<Stack::getStackFiles, Stack::setStackFiles>(Code::StackFiles),
    readOnly<Stack::getOwner<ZKNameForm::Name>>(Code::Owner),
    readOnly<Stack::getOwner<ZKNameForm::ShortName>>(Code::ShortOwner),
    readOnly<Stack::getOwner<ZKNameForm::AbbreviatedName>>(Code::AbbreviatedOwner),
    readOnly<Stack::getOwner<ZKNameForm::LongName>>(Code::LongOwner),
    readWrite<Stack::getMenubar, Stack::setMenubar>(Code::Menubar),
    readWrite<Stack::getEditMenus, Stack::setEditMenus>(Code::EditMenus),
    readOnly<Stack::getScroll>(Code::VScroll),
    readOnly<Stack::getCharset>(Code::Charset),
    readWrite<&ZKObject::getFlagProperty<ZKStackFlag::FormatForPrinting>,
        &ZKObject::setFlagProperty<ZKStackFlag::FormatForPrinting>>(Code::FormatForPrinting),
    readWrite<Stack::getLinkColor<ZKLinkColor::Normal>, Stack::setLinkColor<ZKLinkColor::Normal>>(Code::LinkColor).plain(),
    readOnly<Stack::getEffectiveLinkColor<ZKLinkColor::Normal>>(Code::LinkColor).effective(),
    readWrite<Stack::getLinkColor<ZKLinkColor::Hilite>,
        Stack::setLinkColor<ZKLinkColor::Hilite>>(Code::LinkHiliteColor).plain(),
    readOnly<Stack::getEffectiveLinkColor<ZKLinkColor::Hilite>>(Code::LinkHiliteColor).effective(),
    readWrite<Stack::getLinkColor<ZKLinkColor::Visited>,
        Stack::setLinkColor<ZKLinkColor::Visited>>(Code::LinkVisitedColor).plain(),
    readOnly<Stack::getEffectiveLinkColor<ZKLinkColor::Visited>>(Code::LinkVisitedColor).effective(),
    readWrite<Stack::getUnderlineLinks, Stack::setUnderlineLinks>(Code::UnderlineLinks).plain(),
    readOnly<Stack::getEffectiveUnderlineLinks>(Code::UnderlineLinks).effective(),
    readWrite<Stack::getCurrentCard, Stack::setCurrentCard>(Code::CurrentCard),
    readWrite<Stack::getExtraState<ZKStackExtraState::ModifiedMark>,
        Stack::setExtraState<ZKStackExtraState::ModifiedMark>>(Code::ModifiedMark),
    readWrite<Stack::getExtraState<ZKStackExtraState::IgnoreMouseEvents>,
        Stack::setExtraState<ZKStackExtraState::IgnoreMouseEvents>>(Code::IgnoreMouseEvents),
    readWrite<Stack::getScriptOnly, Stack::setScriptOnly>(Code::ScriptOnly),
    readWrite<Stack::getDocumentFileName, Stack::setDocumentFileName>(Code::DocumentFilename),
    readWrite<Stack::getShowInvisibles, Stack::setShowInvisibles>(Code::ShowInvisibles).plain(),
    readOnly<Stack::getEffectiveShowInvisibles>(Code::ShowInvisibles).effective(),
    withheld(Code::ShowBorder),
    withheld(Code::BorderWidth),
    withheld(Code::Enabled),
    withheld(Code::Disabled),
    withheld(Code::ThreeD),
    withheld(Code::LockLoc),
    withheld(Code::Tooltip),
    withheld(Code::UnicodeTooltip)
    // clang-format on
);

} // namespace

// Joins these rows to the table of window properties. constinit makes the compiler reject the
// table unless it is initialised at compile time, so code running during start-up cannot find it
// half built.
constinit const ZKPropertyTable kZKStackPropertyTable = {&kZKStackWindowPropertyTable, kRows};

// One constant table serves all stacks, so the pointer stays valid for the whole run and the
// caller has nothing to free.
const ZKPropertyTable* ZKStack::getPropertyTable() const
{
    return &kZKStackPropertyTable;
}

namespace {

// The background groups that are not on the current card, in the order of the stack's list.
ZKLines<uint32_t> unplacedGroupIds(ZKStack& stack)
{
    ZKLines<uint32_t> ids;
    for (const ZKControl* control : stack.controls()) {
        // Goes by type and owner alone: a group owned by the current card counts as placed, and
        // one owned by anything else is listed. The walk uses controls(), where groupsOf uses
        // permanentControls().
        if (control->is(ZKObjectType::Group) && control->owner() != stack.currentCard())
            ids.push_back(control->id());
    }
    return ids;
}

// What the development environment's own stacks read of a stack, besides its ordinary properties.
constexpr ZKPropertyEntry kModeRows[] = {
    readWrite<&ZKStack::getIdeOverride, &ZKStack::setIdeOverride>(Code::IdeOverride),
    readOnly<&ZKStack::getReferringStack>(Code::ReferringStack),
    readOnly<unplacedGroupIds>(Code::UnplacedGroupIds),
};

// Built like the ordinary table but chained to the mode properties shared by objects. Its rows are
// not part of kRows and are reached through getModePropertyTable.
constinit const ZKPropertyTable kModeTable = {&kZKModeObjectPropertyTable, kModeRows};

} // namespace

const ZKPropertyTable* ZKStack::getModePropertyTable() const
{
    return &kModeTable;
}

void ZKStack::getIdeOverride(ZKExecutionContext&, bool& on)
{
    // Kept as an extra state bit, like ModifiedMark, but with accessors that are members of
    // ZKStack and take a context, which they do not use.
    on = hasStackState(ZKStackExtraState::IdeOverride);
}

void ZKStack::setIdeOverride(ZKExecutionContext&, bool on)
{
    // The result is ignored because no platform step depends on this bit.
    changeStackState(ZKStackExtraState::IdeOverride, on);
}

// No stack refers the environment to another.
void ZKStack::getReferringStack(ZKExecutionContext&, ZKStringRef& name)
{
    // Retained even though it is a constant, so that the caller can release this result like any
    // other string.
    name = ZKValueRetain(kZKEmptyString);
}
