// A stack's life: construction, copying, destruction, and the small services that other parts of the engine ask of it.
#include "stack/stack.h"
#include "foundation/list.h"

#include "controls/audio_clip/audio_clip.h"
#include "controls/button/button.h"
#include "controls/video_clip/video_clip.h"
#include "externals/external_handler_list.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/handler_list.h"
#include "object/dispatch.h"
#include "object/editing_settings.h"
#include "object/message_state.h"
#include "object/parent_script.h"
#include "render/appearance_globals.h"
#include "runloop/event_queue.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/object_id_cache.h"
#include "stack/recent_cards.h"
#include "stack/stack_globals.h"
#include "stack/stack_list.h"
#include "stack/stack_view.h"
#include "stack_file/stack_protection.h"
#include "support/error_list.h"
#include "support/paths.h"
#include "support/text_bridge.h"
#include "system/services.h"
#include "system/system_globals.h"

#include <cstdio>
#include <ctime>

namespace {

// A new stack hands out ids from here on.
constexpr uint32_t kFirstStackId = 1001;
constexpr uint16_t kNewStackSize = 32 * kZKSizeUnit;

constexpr ZKBits kNewStackFlags{ZKObjectFlag::Opaque, ZKObjectFlag::Visible, ZKStackFlag::HasDecorations,
                                ZKStackFlag::Resizable};
constexpr uint16_t kNewStackDecorations =
    kZKStandardDecorations.mask | static_cast<uint16_t>(ZKDecoration::LiveResizing);

// Unnamed copies made within one second are told apart by a counter.
struct CopyNaming {
    time_t second = 0;
    uint32_t counter = 1;
};
// Shared by every stack that is copied, so that the names differ across stacks and not only among
// copies of one.
CopyNaming copyNaming;

ZKRef<ZKNameRef> nameForUnnamedCopy()
{
    time_t now = std::time(nullptr);
    ZKRef<ZKStringRef> text;
    // The first copy in second 1000 is "Stack 1000", and the next ones are "Stack 1000.2" and
    // "Stack 1000.3", because the counter starts at 1 and is raised before use. A new second
    // starts over without a suffix.
    if (now != copyNaming.second) {
        copyNaming = {now, 1};
        ZKStringFormat(text.out(), "Stack %lld", static_cast<long long>(now));
    } else {
        ZKStringFormat(text.out(), "Stack %lld.%u", static_cast<long long>(now), ++copyNaming.counter);
    }
    return ZKNameFromString(text);
}

// The folder of a path, with its last "/"; false when it has none.
bool folderOfPath(ZKStringRef path, ZKRef<ZKStringRef>& folder)
{
    uint32_t slash;
    if (ZKStringIsEmpty(path) ||
        !ZKStringLastIndexOfChar(path, '/', ZKStringGetLength(path), kZKStringOptionCompareExact, slash))
        return false;
    // The length is one more than the slash's index, so the slash is kept: "/a/b.txt" has its last
    // slash at 2 and gives "/a/".
    return ZKStringCopySubstring(path, {0, slash + 1}, folder.out());
}

// "./" and ".\" say the same as no prefix.
ZKRef<ZKStringRef> withoutDotPrefix(ZKStringRef path)
{
    ZKRef<ZKStringRef> rest = ZKRetain(path);
    // Only one prefix is taken off: "./img/x.png" becomes "img/x.png", but "././x" becomes "./x".
    if (ZKStringBeginsWithCString(path, "./", kZKStringOptionCompareExact) ||
        ZKStringBeginsWithCString(path, ".\\", kZKStringOptionCompareExact))
        ZKStringCopySubstring(path, {2, ZKStringGetLength(path) - 2}, rest.out());
    return rest;
}

} // namespace

// The stack starts without a card; ensureCard gives it one when it is first needed.
ZKStack::ZKStack() : m_view(std::make_unique<ZKStackView>())
{
    m_id = kFirstStackId;
    m_flags = kNewStackFlags.mask;
    m_rect = {0, 0, kNewStackSize, kNewStackSize};
    m_minWidth = kZKMinimumStackWidth;
    m_minHeight = kZKMinimumStackHeight;
    m_decorations = kNewStackDecorations;
    m_title = ZKRetain(kZKEmptyString);
    m_externals = ZKRetain(kZKEmptyString);
    m_fileName = ZKRetain(kZKEmptyString);
    m_documentFileName = ZKRetain(kZKEmptyString);
    m_menubar = ZKRetain(kZKEmptyName);
    m_windowTitle = ZKRetain(kZKEmptyString);
    noteControlsChanged();
}

// The copy gets the contents and settings but not the source's file names, window title, substacks
// or listeners. The state bits are cleared, as those of the source say nothing about a stack that
// has not been opened.
ZKStack::ZKStack(const ZKStack& other) : ZKObject(other), m_view(std::make_unique<ZKStackView>(*other.m_view))
{
    m_id = other.m_id;
    m_title = other.m_title;
    m_externals = other.m_externals;
    m_fileName = ZKRetain(kZKEmptyString);
    m_documentFileName = ZKRetain(kZKEmptyString);
    m_menubar = other.m_menubar;
    m_stackFiles = other.m_stackFiles;
    m_minWidth = other.m_minWidth;
    m_minHeight = other.m_minHeight;
    m_maxWidth = other.m_maxWidth;
    m_maxHeight = other.m_maxHeight;
    m_decorations = other.m_decorations;
    m_isScriptOnly = other.m_isScriptOnly;
    m_windowTitle = ZKRetain(kZKEmptyString);
    m_menuItemAnchor = other.m_menuItemAnchor;
    m_windowShape = other.m_windowShape;
    noteControlsChanged();
    m_state = 0;
    if (isUnnamed())
        storeName(nameForUnnamedCopy());
    // The attributes are duplicated, so that a later change to one stack's link colours does not
    // show in the other.
    if (other.m_linkAttributes)
        m_linkAttributes = std::make_unique<ZKLinkAttributes>(*other.m_linkAttributes);
    m_view->isAccelerated = false;
    // The source's scroll is added to the height: 400 with a scroll of 20 gives 420.
    m_rect.height = static_cast<uint16_t>(m_rect.height + other.m_scroll);
    copyContentsOf(other);
}

namespace {

// A copied clip keeps its id, as copied cards and controls do.
template <typename Clip>
void copyClipsOfType(const ZKObjectList<ZKObject>& from, ZKObjectList<ZKObject>& to, ZKStack* owner)
{
    // The cast is unchecked, so the list must hold clips of this one type.
    for (ZKObject* clip : from) {
        auto* copy = new Clip(static_cast<const Clip&>(*clip));
        copy->storeId(clip->id());
        copy->setOwner(owner);
        to.append(copy);
    }
}

} // namespace

void ZKStack::copyContentsOf(const ZKStack& other)
{
    for (ZKControl* control : other.permanentControls()) {
        ZKGroup* group = ZKAsGroup(control);
        // Groups are built directly so that their children keep their ids too. Any other control
        // is cloned, and one that yields no clone is left out of the copy.
        ZKControl* copy = group ? new ZKGroup(*group, ZKChildIds::Kept) : control->clone(ZKCloneOwner::Caller);
        if (!copy)
            continue;
        copy->storeId(control->id());
        copy->setOwner(this);
        m_controls.append(copy);
    }
    for (ZKCard* card : other.permanentCards()) {
        ZKCard* copy = card->clone(ZKCardCopy::Detached);
        copy->storeId(card->id());
        copy->setOwner(this);
        m_cards.append(copy);
    }
    // The copy begins on its first card, whichever card the source was showing, and has no current
    // card when no cards were copied.
    m_currentCard = m_cards.first();
    copyClipsOfType<ZKAudioClip>(other.m_audioClips, m_audioClips, this);
    copyClipsOfType<ZKVideoClip>(other.m_videoClips, m_videoClips, this);
}

// The order matters: the stack is closed while its contents still exist, menu buttons let go of
// it, and substacks and the window go before the cards and controls. Only then are the engine's
// pointers to it mended and its listeners told. Queued events are removed last, which also catches
// any that the earlier steps queued.
ZKStack::~ZKStack()
{
    setFlag(ZKStackFlag::DestroyStack, false);
    setState(ZKStackState::Destroying, true);
    if (isOpen()) {
        close();
        // A stack can be open more than once, so the base close is repeated until the count has
        // run out.
        while (isOpen())
            ZKObject::close();
    }
    runCloseStepOnce();

    // The walk goes over a copy, from the newest owner to the oldest, so a button may change the
    // list of owners while it lets go.
    for (ZKButton* owner : std::vector(m_menuOwners.rbegin(), m_menuOwners.rend()))
        owner->removeReferenceTo(this);
    m_menuOwners.clear();

    if (!m_substacks.empty()) {
        m_substacks.clear();
        // The count is raised so that the base close that follows has an opening to take back.
        ++m_openCount;
        ZKObject::close();
    }
    m_parentStack.reset();
    m_mnemonics.clear();
    // A window that the stack adopted is not its own to destroy.
    if (m_window && !hasState(ZKStackState::AdoptedWindow))
        destroyWindow();

    ZKSpareGroupsForgetStack(this);
    destroyContents();
    leaveEngineRoles();
    notifyListeners(ZKStackEvent::WindowDestroyed);
    m_listeners.clear();
    ZKEventQueueRemoveEventsForObject(this);
}

void ZKStack::destroyContents()
{
    m_idCache.reset();
    // Editing is ended while the group and its children still exist, so this must stay ahead of
    // clearing the controls.
    if (m_editedGroup)
        stopEditingGroup();
    m_controls.clear();
    m_audioClips.clear();
    m_videoClips.clear();
    // Both rings hold plain pointers to cards, so each card is taken out of them before any card
    // is deleted.
    for (ZKCard* card : m_cards) {
        gZKRecentCards.removeCard(card);
        gZKPushedCards.removeCard(card);
    }
    // The current card is forgotten first, so that nothing run by a card's destructor finds a
    // deleted card through it.
    m_currentCard = nullptr;
    m_cards.clear();
}

// The engine's references to the stack are mended, falling back on the top stack and then on the home stack.
void ZKStack::leaveEngineRoles()
{
    std::erase(gZKMessages.stacksInUse, this);
    gZKOpenStacks.remove(this);
    gZKStacksToDelete.remove(this);
    // These roles are emptied before the fallback is chosen, so topStack can no longer be this
    // stack when it is read below.
    for (ZKStack** role : {&gZKStacks.activeStack, &gZKStacks.mouseStack, &gZKStacks.clickStack,
                           &gZKStacks.messageBoxStack, &gZKStacks.topStack}) {
        if (*role == this)
            *role = nullptr;
    }

    ZKStack* home = gZKDispatch ? gZKDispatch->homeStack() : nullptr;
    // The home stack may be the one being destroyed, and then there is no fallback and the roles
    // become null.
    ZKStack* fallback = gZKStacks.topStack ? gZKStacks.topStack : (home != this ? home : nullptr);
    // The resting default is mended first because the default stack takes its value from it. If
    // this stack held both roles, both end up at the fallback.
    if (gZKStacks.restingDefaultStack == this)
        gZKStacks.restingDefaultStack = fallback;
    if (gZKStacks.defaultStack == this)
        gZKStacks.defaultStack = gZKStacks.restingDefaultStack;
}

void ZKStack::initialiseNew(ZKStringRef script, uint16_t scriptFileLine)
{
    ZKExecutionContext context(this);
    m_scriptFileLine = scriptFileLine;
    setScript(context, script);
    m_isScriptOnly = true;
    ensureCard();

    // The failure is not reported again when messages come, so it is reported here: on standard error without a user
    // interface, and otherwise in the error dialog, once loading is over. The setter has put the errors into the
    // result, so the script is parsed again for their place.
    if (!handles(ZKHandledMessage::ParseFailed))
        return;
    reparseScript(false);
    if (!gZKSystem.noUserInterface)
        return sendErrorDialog();
    uint16_t line = 0, column = 0;
    gZKParseErrors.getFirstLocation(line, column);
    // The text is taken before the errors are cleared, since printing still needs it.
    const ZKRef<ZKStringRef> errors = gZKParseErrors.text();
    gZKParseErrors.clear();
    ZKObjectPrintParseError(*this, errors, line, column);
}

uint16_t ZKStack::scriptFileLine() const
{
    return scriptFile() ? m_scriptFileLine : 0;
}

// A startup script file wins over the stack's own file name, which counts only when a script line
// is recorded. Null means that the script came from no file, and scriptFileLine then answers 0.
ZKStringRef ZKStack::scriptFile() const
{
    if (m_startupScriptFile)
        return m_startupScriptFile;
    return m_fileName && !ZKStringIsEmpty(m_fileName) && m_scriptFileLine != 0 ? m_fileName.get() : nullptr;
}

void ZKStack::setStartupScriptFile(ZKStringRef file)
{
    m_startupScriptFile = ZKRetain(file);
    // A line other than 0 is needed for scriptFileLine to give a place in the startup file.
    m_scriptFileLine = 1;
}

ZKCard* ZKStack::ensureCard()
{
    if (m_cards.empty()) {
        ZKCard* card = gZKStacks.templateCard->clone(ZKCardCopy::Detached);
        card->setOwner(this);
        card->storeId(allocateId());
        m_cards.append(card);
        // Clearing the current card makes the next step choose the card just added.
        m_currentCard = nullptr;
    }
    if (!m_currentCard)
        m_currentCard = m_cards.first();
    return m_currentCard;
}

ZKStack* ZKStack::mainStack() const
{
    // One step up is enough only while a substack's owner is itself a main stack. The cast also
    // requires that owner to be a stack.
    return m_isSubstack ? static_cast<ZKStack*>(owner()) : const_cast<ZKStack*>(this);
}

bool ZKStack::changeStackState(ZKBits bits, bool on)
{
    // The answer tells whether anything changed: turning on bit 1 in a state of 4 gives 5 and
    // true, and doing so again gives false.
    if (((m_stackState & bits.mask) != 0) == on)
        return false;
    m_stackState = on ? m_stackState | bits.mask : m_stackState & ~bits.mask;
    return true;
}

bool ZKStack::hasDecoration(ZKBits bits) const
{
    // The decorations count only while the flag says that the stack has its own, and any one of
    // the bits asked for is enough.
    return hasFlag(ZKStackFlag::HasDecorations) && (m_decorations & bits.mask) != 0;
}

ZKLinkAttributes ZKStack::getLinkAttributes() const
{
    if (m_linkAttributes)
        return *m_linkAttributes;
    // A stack that sets none shows the engine's.
    ZKLinkAttributes attributes;
    attributes[ZKLinkColor::Normal] = gZKAppearance.linkColor;
    attributes[ZKLinkColor::Hilite] = gZKAppearance.linkHiliteColor;
    attributes[ZKLinkColor::Visited] = gZKAppearance.linkVisitedColor;
    attributes.underline = gZKAppearance.underlineLinks;
    return attributes;
}

bool ZKStack::forEachStack(const std::function<bool(ZKStack&)>& function)
{
    // The stack comes before its substacks, and the first false ends the whole walk, at every
    // depth.
    if (!function(*this))
        return false;
    for (const ZKObjectHandle& substack : ZKHandlesOf(m_substacks)) {
        if (substack && !substack.getAs<ZKStack>()->forEachStack(function))
            return false;
    }
    return true;
}

bool ZKStack::forEachAttachedSubstack(const std::function<bool(ZKStack&)>& function)
{
    bool answer = true;
    for (const ZKObjectHandle& handle : ZKHandlesOf(m_substacks)) {
        ZKStack* substack = handle.getAs<ZKStack>();
        // Only direct substacks that have this stack as their parent are offered. The function's
        // answer is stored as it is tested, so the result stays true when no substack qualifies.
        if (substack && substack->getParentStack() == this && !(answer = function(*substack)))
            break;
    }
    return answer;
}

// Listeners

bool ZKStack::addListener(void* context, ZKStackListener listener)
{
    Listener record{context, listener};
    // A pair already listed is not added twice, and a new one goes to the front, so the latest
    // listener hears first. When the window already exists the listener is called at once, even if
    // it was listed before, because the creation event has passed.
    if (std::find(m_listeners.begin(), m_listeners.end(), record) == m_listeners.end())
        m_listeners.insert(m_listeners.begin(), record);
    if (m_window)
        listener(context, this, ZKStackEvent::WindowCreated);
    return true;
}

void ZKStack::removeListener(void* context, ZKStackListener listener)
{
    // Context and callback must both match, so one callback can serve several contexts.
    auto found = std::find(m_listeners.begin(), m_listeners.end(), Listener{context, listener});
    if (found != m_listeners.end())
        m_listeners.erase(found);
}

void ZKStack::notifyListeners(ZKStackEvent event)
{
    // A listener may remove itself.
    for (Listener listener : std::vector(m_listeners))
        listener.callback(listener.context, this, event);
}

// Files

void ZKStack::setFileName(ZKStringRef path)
{
    ZKRef<ZKStringRef> normalized;
    // A path that cannot be normalized is kept as given, and null becomes the empty string.
    if (!path || !ZKPathNormalize(path, normalized.out()))
        normalized = ZKRetain(path ? path : kZKEmptyString);
    m_fileName = normalized;
}

bool ZKStack::resolveRelativePath(ZKStringRef path, ZKStringRef& resolved) const
{
    if (ZKStringIsEmpty(path)) {
        resolved = ZKValueRetain(kZKEmptyString);
        return true;
    }
    ZKStringRef file = m_fileName;
    // A substack without a file of its own uses the file of the stack that owns it.
    if (ZKStringIsEmpty(file) && owner() && owner()->is(ZKObjectType::Stack))
        file = static_cast<const ZKStack*>(owner())->fileName();
    ZKRef<ZKStringRef> folder;
    if (!folderOfPath(file, folder))
        return false;
    // With the file "/a/b/main", the path "./img/x.png" gives "/a/b/img/x.png". The caller owns
    // the resulting string.
    return ZKStringFormat(resolved, "%@%@", folder.get(), withoutDotPrefix(path).get());
}

bool ZKStack::setScriptChecked(ZKStringRef script)
{
    setScriptText(script);
    if (!reparseScript(false)) {
        uint16_t line = 0, column = 0;
        gZKParseErrors.getFirstLocation(line, column);
        ZKObjectPrintParseError(*this, gZKParseErrors.text(), line, column);
        return false;
    }
    std::vector<ZKRef<ZKStringRef>> handlers;
    ZKExecutionContext context(this);
    if (handlerList())
        handlerList()->listHandlers(context, ZKHandlerListing::NamesOnly, handlers);
    // A script that parses but defines no handlers also counts as a failure, and is reported on
    // standard error.
    if (!handlers.empty())
        return true;
    const std::string program = ZKStringToStdUTF8(gZKSystem.programPath.getOr(kZKEmptyString));
    std::fprintf(stderr, "%s: Script has no handlers\n", program.c_str());
    return false;
}

bool ZKStack::resolveAllParentScripts()
{
    if (!resolveParentScript())
        return false;
    // Cards, controls and substacks are walked through handles, so one that goes away during the
    // walk is passed over. The first failure stops it.
    for (const ZKObjectHandle& card : ZKHandlesOf(m_cards)) {
        if (card && !card->resolveParentScript())
            return false;
    }
    for (const ZKObjectHandle& control : ZKHandlesOf(m_controls)) {
        if (control && !control->resolveParentScript())
            return false;
    }
    for (const ZKObjectHandle& substack : ZKHandlesOf(m_substacks)) {
        if (substack && !substack.getAs<ZKStack>()->resolveAllParentScripts())
            return false;
    }
    return true;
}

bool ZKStack::containsWidget()
{
    // The walk stops on false, so the step answers false when it finds a widget, and the result is
    // turned round.
    return !forEachStack([](ZKStack& stack) {
        for (ZKControl* control : stack.permanentControls()) {
            if (control->containsWidget())
                return false;
        }
        return true;
    });
}

// Show invisibles

void ZKStack::setShowInvisiblesSetting(ZKShowInvisibles setting)
{
    // The effective values are compared, not the settings: going from the engine's setting to On
    // redraws nothing if the engine already shows invisibles.
    bool before = getEffectiveShowInvisibles();
    m_showInvisibles = setting;
    if (before != getEffectiveShowInvisibles())
        dirtyWholeWindow();
}

bool ZKStack::getEffectiveShowInvisibles() const
{
    switch (m_showInvisibles) {
    case ZKShowInvisibles::On:
        return true;
    case ZKShowInvisibles::Off:
        return false;
    default:
        return gZKAppearance.showInvisibles;
    }
}
