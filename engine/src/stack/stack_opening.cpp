// Opening a stack in a window mode, with its pre-open and open messages, and closing it with its close messages.
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "lang/mode_hooks.h"
#include "object/dispatch.h"
#include "object/menu_state.h"
#include "object/message_state.h"
#include "render/appearance_globals.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "runloop/execution_state.h"
#include "runloop/input_globals.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/recent_cards.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/stack_list.h"
#include "support/names.h"
#include "system/system_globals.h"

using enum ZKExecStatus;

namespace {

constexpr double kModalWaitSeconds = 10;
constexpr int16_t kMenuMargin = 8;
constexpr int16_t kCascadeOffset = 4;
// A submenu cut short by the display lines up with its item's row to this much.
constexpr int16_t kCascadeRowGap = 2;
// How far a drawer stands off the edge of its parent's rectangle, which leaves out the parent's frame: below and
// above it the title bar, beside it the border.
constexpr int16_t kDrawerGapVertical = 25;
constexpr int16_t kDrawerGapHorizontal = 18;

// The rectangle against which a menu is placed, and how.
struct Placement {
    ZKPlacement horizontal;
    ZKPlacement vertical;
};

} // namespace

class ZKStackOpening {
public:
    ZKStackOpening(ZKStack& stack, ZKRectangle anchor, ZKWindowMode mode, ZKStack* parent, ZKWindowPosition position,
                   ZKPlacement alignment)
        : m_stack(stack), m_handle(&stack), m_anchor(anchor), m_mode(mode), m_parent(parent), m_position(position),
          m_alignment(alignment), m_savedLock(gZKMessages.lockMessages)
    {}

    bool run();

private:
    ZKWindowMode chooseMode(ZKWindowMode mode) const;
    bool bringForward();
    // False when closing deleted the stack.
    bool closeToReopen();
    // Opens the card with the running state saved, and restores it afterwards for the modes that need it.
    bool openKeepingState();
    void constrainRect();
    void constrainToDisplay(ZKRectangle& rect) const;
    bool openCard();
    void chooseParent();
    void prepareWindow();
    void place();
    void placeMenuBelow();
    void placeDrawer();
    void fitMenu();
    void placeCascadeLeft(ZKRectangle& rect);
    void keepCascadeOnItsRow(ZKRectangle& rect, const ZKRectangle& usable) const;
    void fitDialog();
    bool fitMenuVertically(ZKRectangle& rect, const ZKRectangle& usable) const;
    void flipMenu(ZKRectangle& rect, const ZKRectangle& usable) const;
    void showCard();
    bool sendPreOpenMessages(ZKCard& card);
    bool sendOpenMessages(ZKCard& current, ZKCard& card);
    void failPreOpen();
    void redrawCard();
    void updateMenubarScroll();
    void rememberCard(ZKCard& card);
    void openIcon();
    void showWindow();
    void runModalLoop();
    bool isStillOn(const ZKCard& card) const { return m_handle && m_stack.m_currentCard == &card; }
    void releaseLock();

    ZKStack& m_stack;
    ZKObjectHandle m_handle;
    ZKRectangle m_anchor;
    ZKWindowMode m_mode;
    ZKStack* m_parent;
    ZKWindowPosition m_position;
    ZKPlacement m_alignment;
    bool m_savedLock;
    bool m_wasClosed = false;
    bool m_holdsLock = false;
};

ZKWindowMode ZKStackOpening::chooseMode(ZKWindowMode mode) const
{
    if (mode == ZKWindowMode::OwnStyle)
        mode = m_stack.isOpen() ? m_stack.getMode() : ZKWindowModeOfStyle(m_stack.getStyle());
    bool isLocked = m_stack.isCantModify() || m_stack.hasStackState(ZKStackExtraState::IdeOverride) ||
                    (gZKDispatch && !gZKDispatch->isPermitted(true));
    if (mode == ZKWindowMode::TopLevel && isLocked)
        mode = ZKWindowMode::TopLevelLocked;
    return mode;
}

bool ZKStackOpening::run()
{
    if (m_stack.hasState({ZKStackState::Opening, ZKStackState::Closing, ZKStackState::Destroying}))
        return true;
    gZKStacksToDelete.remove(&m_stack);
    m_mode = chooseMode(m_mode);

    // A stack that was closed here gets its messages back however the opening ends.
    ZKScopeGuard restoreLock([this] {
        if (m_wasClosed)
            gZKMessages.lockMessages = m_savedLock;
    });
    if (m_stack.isOpen()) {
        if (m_mode == m_stack.getMode() && !m_parent)
            return bringForward();
        if (!closeToReopen())
            return true;
    }

    chooseParent();
    prepareWindow();
    place();
    m_stack.ensureCard();
    showCard();
    return openKeepingState();
}

bool ZKStackOpening::closeToReopen()
{
    gZKMessages.lockMessages = true;
    m_wasClosed = true;
    if (gZKMenus.popup.get() != &m_stack || !ZKWindowModeIsMenu(m_mode)) {
        m_stack.close();
        return m_handle.isValid();
    }
    // The object that is showing the stack as its menu has just started its menu mode: this close only changes the
    // stack's window mode, and the menu mode lasts until the menu itself closes.
    {
        ZKScopedValue showing(gZKMenus.popup, ZKObjectHandle());
        m_stack.close();
    }
    return m_handle.isValid();
}

bool ZKStackOpening::openKeepingState()
{
    ZKExecutionStateRecord saved;
    ZKSaveExecutionState(saved);
    int16_t lockCount;
    ZKRedrawSaveLockScreen(lockCount);
    bool restoresState = m_mode > ZKWindowMode::TopLevelLocked;
    // The saved count holds the opening's own lock, which goes however the opening ends.
    ZKScopeGuard restoreState([&] {
        if (restoresState) {
            ZKRestoreExecutionState(saved);
            ZKRedrawRestoreLockScreen(lockCount);
            m_holdsLock = true;
        }
        releaseLock();
    });
    if (restoresState) {
        ZKResetTransientState(ZKTransientReset::LocksAndInterface);
        ZKRedrawRestoreLockScreen(lockCount);
    }
    constrainRect();
    return openCard();
}

void ZKStackOpening::constrainRect()
{
    if (m_stack.hasFlag(ZKStackFlag::FormatForPrinting) || m_stack.hasState(ZKStackState::ExplicitRect))
        return;
    constrainToDisplay(m_stack.m_rect);
}

void ZKStackOpening::constrainToDisplay(ZKRectangle& rect) const
{
    bool hasTitleBar = !m_stack.hasFlag(ZKStackFlag::HasDecorations) || m_stack.hasDecoration(ZKDecoration::Title);
    gZKDisplay->constrainWindowRect(rect, hasTitleBar, m_mode, m_stack.hasFlag(ZKStackFlag::Resizable));
}

bool ZKStackOpening::openCard()
{
    m_stack.setState(ZKStackState::Opening, true);
    if (m_stack.hasFlag(ZKStackFlag::DynamicPaths))
        gZKMessages.dynamicPathCard = m_stack.m_currentCard;
    ZKCard& card = *m_stack.m_currentCard;
    ZKObjectHandle cardHandle(&card);
    if (!sendPreOpenMessages(card) && cardHandle && isStillOn(card)) {
        failPreOpen();
        return false;
    }
    if (!m_handle)
        return true;
    fitMenu();
    fitDialog();
    updateMenubarScroll();
    releaseLock();
    // The window shows whichever card is current: one that a pre-open handler went to as well.
    if (cardHandle && isStillOn(card))
        rememberCard(card);
    openIcon();
    const bool wasOpen = m_stack.isOpen();
    showWindow();
    if (!m_handle)
        return true;
    // A window that is closed as it shows, such as a sheet on a window that already has one, closes the stack, and
    // the opening ends there: it heard its close messages and hears no open messages after them.
    if (wasOpen && !m_stack.isOpen()) {
        m_stack.setState(ZKStackState::Opening, false);
        return true;
    }

    bool opened = !m_stack.m_currentCard || sendOpenMessages(*m_stack.m_currentCard, card);
    if (m_handle)
        m_stack.setState(ZKStackState::Opening, false);
    if (!opened && cardHandle && isStillOn(card))
        return false;
    // A window that takes the focus queues the first "idle"; without a user interface none ever does.
    if (m_handle && gZKSystem.noUserInterface)
        m_stack.queueIdleTimers();

    if (m_handle && ZKWindowModeIsModal(m_mode))
        runModalLoop();
    return true;
}

bool ZKStackOpening::bringForward()
{
    if (m_stack.isIconic()) {
        gZKDisplay->uniconifyWindow(m_stack.m_window);
        m_stack.setIconic(false);
        gZKOpenStacks.moveToFront(&m_stack);
    } else if (ZKRedrawIsScreenLocked()) {
        m_stack.setState(ZKStackState::NeedsReopen, true);
        ZKRedrawScheduleUpdate();
        gZKOpenStacks.moveToFront(&m_stack);
    } else {
        gZKOpenStacks.moveToFront(&m_stack);
        gZKDisplay->raiseWindow(m_stack.m_window);
        bool takesFocus = m_mode <= ZKWindowMode::Sheet && m_mode != ZKWindowMode::Palette &&
                          m_stack.isVisible(false) && !m_stack.isActive() &&
                          !m_stack.hasState({ZKStackState::Opening, ZKStackState::Closing});
        if (takesFocus)
            gZKDisplay->setInputFocus(m_stack.m_window);
    }
    if (m_stack.hasFlag(ZKStackFlag::DynamicPaths))
        gZKMessages.dynamicPathCard = m_stack.m_currentCard;
    return true;
}

// A sheet hangs from a window that can take it; failing that, it is a dialog.
void ZKStackOpening::chooseParent()
{
    if (m_mode != ZKWindowMode::Sheet)
        return;
    auto openWithWindow = [](ZKStack* stack) {
        return stack && stack->isOpen() && stack->hasWindow() ? stack : nullptr;
    };
    if (!m_parent)
        m_parent = openWithWindow(gZKStacks.defaultStack);
    if (!m_parent)
        m_parent = openWithWindow(gZKStacks.topStack);
    if (!m_parent || !m_parent->isOpen() || !m_parent->hasWindow() || gZKSystem.noUserInterface) {
        m_mode = ZKWindowMode::Modal;
        m_parent = nullptr;
    }
}

void ZKStackOpening::prepareWindow()
{
    bool isAdopted = m_stack.hasState(ZKStackState::AdoptedWindow);
    if (!isAdopted && (m_parent || m_mode != m_stack.m_mode) && m_stack.m_window) {
        m_stack.destroyWindow();
        m_stack.m_windowTitle = ZKRetain(kZKEmptyString);
    }
    m_stack.m_mode = m_mode;
    m_stack.m_windowPosition = m_position;
    m_stack.m_windowAlignment = m_alignment;
    if (m_parent && m_parent != &m_stack)
        m_stack.setParentStack(m_parent);
    else if (ZKStack* existing = m_stack.getParentStack())
        m_parent = existing;

    m_stack.requestViewRect(m_stack.m_rect);
    if (!m_stack.m_window)
        m_stack.realizeWindow();
    if (!m_stack.m_substacks.empty())
        ++m_stack.m_openCount;
    else
        m_stack.ZKObject::open();
}

void ZKStackOpening::place()
{
    switch (m_mode) {
    case ZKWindowMode::TopLevel:
    case ZKWindowMode::TopLevelLocked:
        gZKStacks.restingDefaultStack = &m_stack;
        break;
    case ZKWindowMode::Modal:
    case ZKWindowMode::Sheet:
    case ZKWindowMode::Centered:
        m_stack.alignRect(m_anchor, ZKPlacement::CenterHorizontally, ZKPlacement::CenterVertically);
        break;
    case ZKWindowMode::Pulldown:
    case ZKWindowMode::Combo:
    case ZKWindowMode::Tooltip:
        placeMenuBelow();
        break;
    case ZKWindowMode::Popup:
        if (m_position == ZKWindowPosition::AsRect) {
            m_stack.m_rect = m_anchor;
        } else {
            ZKPoint mouse = gZKStacks.mouseStack ? gZKStacks.mouseStack->cardToGlobalPoint(gZKInput.mouse)
                                                 : gZKDisplay->queryMouse();
            m_stack.alignRect({mouse.x, mouse.y, 1, 1}, ZKPlacement::AlignLeft, ZKPlacement::AlignTop);
        }
        break;
    case ZKWindowMode::Option:
        if (gZKAppearance.lookAndFeel == ZKLookAndFeel::Windows95) {
            placeMenuBelow();
        } else {
            int16_t middle = static_cast<int16_t>(m_anchor.y + m_anchor.height / 2 - m_stack.m_menuItemAnchor);
            m_stack.alignRect({m_anchor.x, middle, m_anchor.width, 0}, ZKPlacement::CenterHorizontally,
                              ZKPlacement::AlignTop);
        }
        break;
    case ZKWindowMode::Cascade:
        m_stack.alignRect(ZKRectangleOffset(m_anchor, -kCascadeOffset, -kCascadeOffset), ZKPlacement::AfterRight,
                          ZKPlacement::AlignTop);
        break;
    case ZKWindowMode::Drawer:
        placeDrawer();
        break;
    default:
        break;
    }
}

// Below the rectangle, unless there is room only above it.
void ZKStackOpening::placeMenuBelow()
{
    const ZKDisplayInfo* display = gZKDisplay->getDisplayForRect(m_anchor);
    int32_t height = m_stack.m_rect.height;
    bool goesAbove =
        display &&
        m_anchor.y + m_anchor.height + height > display->workArea.y + display->workArea.height - kMenuMargin &&
        m_anchor.y - height > display->workArea.y + kMenuMargin;
    m_stack.alignRect(m_anchor, ZKPlacement::AlignLeft, goesAbove ? ZKPlacement::AboveTop : ZKPlacement::BelowBottom);
}

// The desktop attaches no drawer to its window: the engine places it against the parent's edge that it names, no
// longer or wider than the parent, the edge's middles together.
void ZKStackOpening::placeDrawer()
{
    if (!m_parent)
        return;
    ZKRectangle& rect = m_stack.m_rect;
    const ZKRectangle& parent = m_parent->rect();
    ZKRectangle anchor = m_anchor;
    switch (m_position) {
    case ZKWindowPosition::ParentBottom:
        rect.width = std::min(rect.width, parent.width);
        anchor.height = static_cast<uint16_t>(anchor.height + kDrawerGapVertical);
        return m_stack.alignRect(anchor, ZKPlacement::CenterHorizontally, ZKPlacement::BelowBottom);
    case ZKWindowPosition::ParentTop:
        rect.width = std::min(rect.width, parent.width);
        return m_stack.alignRect(ZKRectangleOffset(anchor, 0, -kDrawerGapVertical), ZKPlacement::CenterHorizontally,
                                 ZKPlacement::AboveTop);
    case ZKWindowPosition::ParentRight:
        rect.height = std::min(rect.height, parent.height);
        anchor.width = static_cast<uint16_t>(anchor.width + kDrawerGapHorizontal);
        return m_stack.alignRect(anchor, ZKPlacement::AfterRight, ZKPlacement::CenterVertically);
    default:
        return m_stack.alignRect(ZKRectangleOffset(anchor, -kDrawerGapHorizontal, 0), ZKPlacement::BeforeLeft,
                                 ZKPlacement::CenterVertically);
    }
}

// A menu stays on the display that it opens on, within a margin; one that is cut short scrolls its items.
void ZKStackOpening::fitMenu()
{
    bool fits = m_mode == ZKWindowMode::Pulldown || m_mode == ZKWindowMode::Popup || m_mode == ZKWindowMode::Cascade ||
                (m_mode == ZKWindowMode::Option && gZKAppearance.lookAndFeel != ZKLookAndFeel::Windows95);
    ZKRectangle& rect = m_stack.m_rect;
    const ZKDisplayInfo* display = fits ? gZKDisplay->getDisplayForRect(rect) : nullptr;
    if (!display)
        return;
    const ZKRectangle& usable = display->workArea;
    if (m_stack.m_menuHeight == 0)
        m_stack.m_menuHeight = rect.height;
    ZKRectangle placed = rect;
    bool clipped = fitMenuVertically(rect, usable);
    rect.x = static_cast<int16_t>(std::max<int32_t>(rect.x, usable.x + kMenuMargin));
    rect.x = static_cast<int16_t>(std::min<int32_t>(rect.x, usable.x + usable.width - kMenuMargin - rect.width));
    if (clipped && m_mode != ZKWindowMode::Popup)
        flipMenu(rect, usable);
    if (m_mode == ZKWindowMode::Cascade && rect.x != placed.x)
        placeCascadeLeft(rect);
    if (m_mode == ZKWindowMode::Cascade && clipped)
        keepCascadeOnItsRow(rect, usable);
    m_stack.m_minHeight = m_stack.m_maxHeight = rect.height;
    m_stack.forgetViewCheck();
    m_stack.requestViewRect(rect);
    m_stack.updateCardRect();
}

// The engine centres a dialog on its anchor, and the dialog's pre-open handlers may lay it out to another size about
// that centre, as the answer dialog does: a small window near the edge of the display would then have it stand off
// the display, where no window manager may be there to move it back. Like a menu, it is kept on the display.
void ZKStackOpening::fitDialog()
{
    if ((m_mode != ZKWindowMode::Modal && m_mode != ZKWindowMode::Centered) ||
        m_stack.hasFlag(ZKStackFlag::FormatForPrinting))
        return;
    ZKRectangle rect = m_stack.m_rect;
    constrainToDisplay(rect);
    if (rect.x == m_stack.m_rect.x && rect.y == m_stack.m_rect.y && rect.width == m_stack.m_rect.width &&
        rect.height == m_stack.m_rect.height)
        return;
    m_stack.setRect(rect);
}

// A submenu with no room right of its item opens left of it, at the height that fitting it found.
void ZKStackOpening::placeCascadeLeft(ZKRectangle& rect)
{
    const int16_t top = rect.y;
    m_stack.alignRect(ZKRectangleOffset(m_anchor, kCascadeOffset, -kCascadeOffset), ZKPlacement::BeforeLeft,
                      ZKPlacement::AlignTop);
    rect.y = top;
}

// Flipping put a submenu that the display cuts short below or above its item, as it does a pulldown's menu; on
// either side of its item it keeps to the item's row instead, from just above the item in the upper half of the
// display, and down to just below it in the lower.
void ZKStackOpening::keepCascadeOnItsRow(ZKRectangle& rect, const ZKRectangle& usable) const
{
    const bool inUpperHalf = m_anchor.y < usable.y + usable.height / 2;
    rect.y =
        static_cast<int16_t>(inUpperHalf ? m_anchor.y - kCascadeRowGap : rect.y + m_anchor.height + kCascadeRowGap);
}

// True when the menu had to be cut or moved up to stay within the margins.
bool ZKStackOpening::fitMenuVertically(ZKRectangle& rect, const ZKRectangle& usable) const
{
    int32_t top = usable.y + kMenuMargin;
    int32_t bottom = usable.y + usable.height - kMenuMargin;
    bool clipped = rect.y < top;
    rect.y = static_cast<int16_t>(std::max<int32_t>(rect.y, top));
    if (rect.y + rect.height <= bottom)
        return clipped;
    if (rect.height > bottom - top) {
        rect.height = static_cast<uint16_t>(bottom - top);
        rect.y = static_cast<int16_t>(top);
    } else {
        rect.y = static_cast<int16_t>(bottom - rect.height);
    }
    return true;
}

// A menu that was cut short keeps to its button's side of the display: below it in the upper half, above it in the
// lower.
void ZKStackOpening::flipMenu(ZKRectangle& rect, const ZKRectangle& usable) const
{
    int32_t middle = usable.y + usable.height / 2;
    int32_t bottom = rect.y + rect.height;
    if (m_anchor.y < middle) {
        int32_t start = m_anchor.y + m_anchor.height;
        rect.y = static_cast<int16_t>(start);
        rect.height = static_cast<uint16_t>(std::max<int32_t>(bottom - start, 0));
        return;
    }
    int32_t top = std::max<int32_t>(m_anchor.y - rect.height, usable.y + kMenuMargin);
    rect.y = static_cast<int16_t>(top);
    rect.height = static_cast<uint16_t>(std::max<int32_t>(m_anchor.y - top, 0));
}

void ZKStackOpening::releaseLock()
{
    if (std::exchange(m_holdsLock, false))
        ZKRedrawUnlockScreen();
}

void ZKStackOpening::showCard()
{
    ZKRedrawLockScreen();
    m_holdsLock = true;
    gZKOpenStacks.add(&m_stack);
    gZKOpenStacks.moveToFront(&m_stack);
    m_stack.m_currentCard->open();
    m_stack.updateMenubarOffset();
    m_stack.updateCardRect();
}

bool ZKStackOpening::sendPreOpenMessages(ZKCard& card)
{
    ZKObjectHandle handle(&card);
    auto goesOn = [&](bool answer) { return answer && handle && isStillOn(card); };
    return goesOn(card.sendMessage(kZKNamePreOpenStack) != Error) &&
           goesOn(card.openBackgrounds(ZKOpenMessage::PreOpen, nullptr)) &&
           goesOn(card.sendMessage(kZKNamePreOpenCard) != Error) && goesOn(card.openControls(ZKOpenMessage::PreOpen));
}

// "openStack" goes to the card that is current now; the rest only to the card that the pre-open messages went to,
// and only while it stays current: a handler that went elsewhere has had that card's own open messages sent.
bool ZKStackOpening::sendOpenMessages(ZKCard& current, ZKCard& card)
{
    ZKObjectHandle handle(&card);
    auto goesOn = [&](bool answer) { return answer && handle && isStillOn(card); };
    return goesOn(current.sendMessage(kZKNameOpenStack) != Error) &&
           goesOn(card.openBackgrounds(ZKOpenMessage::Open, nullptr)) &&
           goesOn(card.sendMessage(kZKNameOpenCard) != Error) && goesOn(card.openControls(ZKOpenMessage::Open));
}

void ZKStackOpening::failPreOpen()
{
    m_stack.updateMenubarScroll();
    m_stack.setState({ZKObjectState::Focused, ZKStackState::Opening}, false);
    redrawCard();
    releaseLock();
    m_stack.applyWindowOptions(ZKWindowModeIsMenu(m_mode));
}

void ZKStackOpening::redrawCard()
{
    if (m_stack.isOpen() && m_stack.isVisible(false))
        m_stack.dirtyAll();
}

// An opening recomputes the platform's menu-bar scroll with the stack's state saying so, both before and after the
// window shows.
void ZKStackOpening::updateMenubarScroll()
{
    m_stack.setState(ZKStackState::UpdatingScroll, true);
    m_stack.updateMenubarScroll();
    m_stack.setState(ZKStackState::UpdatingScroll, false);
}

void ZKStackOpening::rememberCard(ZKCard& card)
{
    if (ZKWindowModeIsTopLevel(m_mode) && !m_stack.hasStackState(ZKStackExtraState::IdeOverride))
        gZKRecentCards.addCard(&card);
    redrawCard();
    m_stack.invalidateTitle();
}

void ZKStackOpening::openIcon()
{
    if (m_stack.m_icon == 0 || m_stack.m_openedIcon)
        return;
    if (ZKControl* image = m_stack.findObjectById(ZKObjectType::Image, m_stack.m_icon, ZKGroupDepth::Nested)) {
        m_stack.m_openedIcon = ZKObjectHandle(image);
        image->open();
    }
}

void ZKStackOpening::showWindow()
{
    if (!m_handle || !m_stack.isOpen() || !m_stack.isVisible(false))
        return;
    redrawCard();
    m_stack.applyWindowOptions(m_mode > ZKWindowMode::Sheet);
    if (m_stack.hasState(ZKStackState::ExplicitRect))
        updateMenubarScroll();
    if (m_mode <= ZKWindowMode::Sheet)
        m_stack.handleWindowRectChange(false);
}

void ZKStackOpening::runModalLoop()
{
    while (m_handle && m_stack.isOpen() && ZKWindowModeIsModal(m_stack.m_mode) && !gZKRunLoop.quit &&
           ZKModeRunsModalLoop(&m_stack)) {
        ZKResetTransientState(ZKTransientReset::Locks);
        ZKProcessDeferredWork();
        ZKDeliverPendingSignals();
        gZKDisplay->wait(kModalWaitSeconds, {.dispatch = true, .anyEvent = true});
    }
    if (gZKRunLoop.quit)
        gZKRunLoop.interrupted = false;
    // A handler may have opened the stack again meanwhile.
    if (m_handle && !m_stack.isOpen())
        m_stack.m_mode = ZKWindowMode::Closed;
}

bool ZKStack::openInMode(ZKRectangle anchor, ZKWindowMode mode, ZKStack* parent, ZKWindowPosition position,
                         ZKPlacement alignment)
{
    ZKObjectPin pin(this);
    return ZKStackOpening(*this, anchor, mode, parent, position, alignment).run();
}

void ZKStack::open()
{
    openInMode(m_rect, ZKWindowMode::OwnStyle);
}

// Closing

class ZKStackClosing {
public:
    explicit ZKStackClosing(ZKStack& stack) : m_stack(stack), m_handle(&stack) {}

    void run();

private:
    void sendCloseMessages();
    void leaveMenuMode();
    void leaveEngineReferences();
    void hideWindow();
    void closeIcon();

    ZKStack& m_stack;
    ZKObjectHandle m_handle;
};

void ZKStackClosing::run()
{
    if (!m_stack.isOpen())
        return;
    ZKScopedScreenLock locked;
    if (m_stack.menuScrolls())
        m_stack.unfitMenu();
    // The outer close goes on; the bit stays set so that a third one returns here too.
    if (m_stack.hasState(ZKStackState::Closing))
        return;
    m_stack.stopEditingGroup();
    m_stack.setState(ZKStackState::Closing, true);

    sendCloseMessages();
    if (!m_handle)
        return;
    leaveMenuMode();
    m_stack.setState(ZKStackState::ResumeOwed, false);
    if (ZKCard* card = m_stack.m_currentCard)
        card->close();
    m_stack.clearMenubarOffset();
    leaveEngineReferences();
    gZKOpenStacks.remove(&m_stack);
    hideWindow();

    if (!m_stack.m_substacks.empty()) {
        if (m_stack.m_openCount != 0)
            --m_stack.m_openCount;
    } else {
        m_stack.ZKObject::close();
    }
    m_stack.setState({ZKObjectState::Focused, ZKStackState::Closing, ZKStackState::UpdatingScroll}, false);
}

void ZKStackClosing::sendCloseMessages()
{
    ZKCard* card = m_stack.m_currentCard;
    if (!card)
        return;
    ZKObjectHandle handle(card);
    card->closeControls();
    if (handle)
        card->sendMessage(kZKNameCloseCard);
    if (handle)
        card->closeBackgrounds(nullptr);
    if (handle)
        card->sendMessage(kZKNameCloseStack);
}

// A menu that a script closes ends the menu mode of the object that showed it, which would otherwise keep the
// pointer and every later menu.
void ZKStackClosing::leaveMenuMode()
{
    if (gZKMenus.popup.get() != &m_stack || !gZKDispatch)
        return;
    if (ZKObject* opener = gZKDispatch->menuObject())
        opener->closeMenu();
    gZKMenus.popup.reset();
}

void ZKStackClosing::leaveEngineReferences()
{
    m_stack.setIconic(false);
    if (gZKStacks.mouseStack == &m_stack)
        gZKStacks.mouseStack = nullptr;
    if (gZKStacks.clickStack == &m_stack)
        gZKStacks.clickStack = nullptr;
    if (gZKStacks.activeStack == &m_stack)
        gZKStacks.activeStack = nullptr;
}

void ZKStackClosing::hideWindow()
{
    closeIcon();
    if (!m_stack.m_window)
        return;
    if (!m_stack.hasState(ZKStackState::AdoptedWindow))
        gZKDisplay->closeWindow(m_stack.m_window);
    bool isHome = gZKDispatch && gZKDispatch->homeStack() == &m_stack;
    if (m_stack.hasFlag(ZKStackFlag::DestroyWindow) && !isHome) {
        m_stack.destroyWindow();
        m_stack.setState(ZKStackState::ExplicitRect, false);
    }
}

void ZKStackClosing::closeIcon()
{
    ZKObjectHandle icon = std::move(m_stack.m_openedIcon);
    m_stack.m_openedIcon.reset();
    if (icon)
        icon->close();
}

void ZKStack::close()
{
    ZKObjectPin pin(this);
    ZKStackClosing(*this).run();
}

void ZKStack::scheduleDestroyIfUnused()
{
    ZKStack* main = this;
    while (main->m_isSubstack && main->owner())
        main = static_cast<ZKStack*>(main->owner());
    if (gZKDispatch && (gZKDispatch->isInternalStack(main) || gZKDispatch->homeStack() == main))
        return;
    if (main->isOpen() || !main->hasFlag(ZKStackFlag::DestroyStack))
        return;
    for (ZKStack* substack : main->m_substacks) {
        if (substack->isOpen())
            return;
    }
    gZKStacksToDelete.remove(main);
    gZKStacksToDelete.add(main);
    gZKStacksToDelete.moveToFront(main);
}

void ZKStack::runOpenStepOnce(bool force)
{
    if (m_substacks.empty() && !force)
        return;
    changeStackState(ZKStackExtraState::HoldsOpenStep, true);
    ZKObject::open();
    --m_openCount;
}

void ZKStack::runCloseStepOnce(bool force)
{
    if ((m_substacks.empty() && !force) || !hasStackState(ZKStackExtraState::HoldsOpenStep))
        return;
    changeStackState(ZKStackExtraState::HoldsOpenStep, false);
    ++m_openCount;
    ZKObject::close();
}

ZKWindowMode ZKStack::getMode() const
{
    if (!isOpen())
        return ZKWindowMode::Closed;
    return isIconic() ? ZKWindowMode::Iconic : m_mode;
}

// By a modal dialog above the stack or a sheet on it; the open stacks are listed frontmost first.
bool ZKStack::isBlocked() const
{
    for (const ZKStack* above : gZKOpenStacks.stacks()) {
        if (above == this)
            return false;
        if (above->isOpen() && (above->m_mode == ZKWindowMode::Modal ||
                                (above->m_mode == ZKWindowMode::Sheet && above->getParentStack() == this)))
            return true;
    }
    return false;
}
