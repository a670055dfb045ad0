// A stack: the container of cards, controls, clips and substacks that a stack file holds, and the window in which its
// current card is shown.
#pragma once

#include "graphics/geometry/plane_geometry.h"
#include "graphics/graphics_ref.h"
#include "graphics/types.h"
#include "object/object.h"
#include "stack/cursor_globals.h"
#include "stack/find_mode.h"
#include "stack/menu_pick.h"
#include "stack/object_list.h"
#include "stack/ordinal.h"
#include "stack/stack_events.h"
#include "stack/stack_file_list.h"
#include "stack/stack_flags.h"
#include "stack/stack_globals.h"
#include "stack/stack_text_settings.h"
#include "stack/stack_view.h"
#include "stack/tool.h"
#include "stack/window_decorations.h"
#include "stack/window_mode.h"

#include <array>
#include <functional>

class ZKAudioClip;
class ZKChunk;
class ZKExpression;
class ZKExternalHandlerList;
class ZKObjectIdCache;
class ZKPlatformCursor;
class ZKPlatformWindowMask;
class ZKPlatformSurface;
class ZKTileCache;
class ZKVideoClip;
struct ZKStackView;
struct ZKStackViewInputs;
struct ZKEffectFrame;
struct ZKQueuedEffect;
enum class ZKEffectPicture : uint32_t;
enum class ZKCompositorType : uint32_t;
enum class ZKRecordTag : uint8_t;
enum class ZKSortWord : uint16_t;

// What going to a card does besides making it current: add it to the recent cards, and, for the go command, make it the
// card of a dynamic message path.
struct ZKCardVisit {
    bool addToRecentCards = true;
    bool byGoCommand = false;
};

enum class ZKArrowDirection : uint8_t;
enum class ZKScrollRedraw : bool;
enum class ZKTextForm : bool;

// Whether a lookup in a stack goes down into every group, or meets the groups' children only as the groups allow.
enum class ZKGroupDepth : bool { TopLevel, Nested };

// Stacks are made by ZKStackCreate and ZKStackCreateCopy.
class ZKStack : public ZKObject {
public:
    ZKStack();
    // The copy has the source's cards and controls with their ids, but no substacks, file name or window.
    ZKStack(const ZKStack& other);
    ~ZKStack() override;

    ZKObjectType getType() const final { return ZKObjectType::Stack; }
    const char* getTypeName() const final { return "stack"; }
    ZKStack* getStack() const final { return const_cast<ZKStack*>(this); }
    const ZKPropertyTable* getPropertyTable() const override;
    const ZKPropertyTable* getModePropertyTable() const override;

    // Life

    // Makes this a script-only stack with that script and one card. The script starts on that line of its file.
    void initialiseNew(ZKStringRef script, uint16_t scriptFileLine = 0);
    // A new main stack, which has been sent "newStack" but is not open.
    ZKStack* clone();
    bool performDelete() override;
    void paste() override;
    // Queues the main stack for destruction if it has destroyStack set and nothing of it is open.
    void scheduleDestroyIfUnused();
    // A main stack holds its font and patterns for as long as it has substacks, which inherit them.
    void runOpenStepOnce(bool force = false);
    void runCloseStepOnce(bool force = false);
    // Drops the per-card data of cards that no longer exist, here and in the substacks.
    void compact();

    ZKExecStatus handleMessage(ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters,
                               ZKObject* passFrom) override;
    // The dynamic path may lead elsewhere.
    bool takesOwnMessagesDirectly() const override;
    // The view is ready for the handlers, but a window is only made when the stack is shown.
    void prepareForMessage(ZKNameRef name) override;
    bool staysReadyForMessage() const override;
    void handleTimerMessage(ZKNameRef name, ZKParameter* parameters) override;
    void scheduleIdle(ZKStackIdleCallback callback);
    // Reports a script that does not parse on standard error. Answers false for that, and for a script without
    // handlers, which is no script at all.
    bool setScriptChecked(ZKStringRef script);
    // Resolves the behaviours of the stack, its cards and controls, and its substacks.
    bool resolveAllParentScripts();

    bool visitSelf(ZKObjectVisitor& visitor) override { return visitor.onStack(*this); }
    bool visitChildren(ZKVisitOptions options, uint32_t part, ZKObjectVisitor& visitor) override;
    // These go on until the function answers false.
    bool forEachStack(const std::function<bool(ZKStack&)>& function);
    bool forEachAttachedSubstack(const std::function<bool(ZKStack&)>& function);
    bool containsWidget() override;

    bool addListener(void* context, ZKStackListener listener);
    void removeListener(void* context, ZKStackListener listener);
    void notifyListeners(ZKStackEvent event);

    // Settings

    bool hasStackState(ZKBits bits) const { return (m_stackState & bits.mask) != 0; }
    // Answers whether anything changed.
    bool changeStackState(ZKBits bits, bool on);

    ZKStackStyle getStyle() const { return static_cast<ZKStackStyle>(m_flags & ZKBits(ZKStackFlag::Style).mask); }
    bool usesHyperCardAddressing() const { return hasFlag(ZKStackFlag::HcAddressing); }
    bool isHyperCardStack() const { return hasFlag(ZKStackFlag::HcStack); }
    bool isCantModify() const { return hasFlag(ZKStackFlag::CantModify); }
    bool isIconic() const { return hasState(ZKStackState::Iconic); }
    bool isActive() const { return hasState(ZKObjectState::Focused); }
    bool holdsBehaviors() const { return hasStackState(ZKStackExtraState::HoldsBehaviors); }
    bool isScriptOnly() const { return m_isScriptOnly; }
    // For a script-only stack read from the file that it still names, the file's line on which the script begins; 0
    // otherwise. A start-up script's file, which the stack does not name, counts too.
    uint16_t scriptFileLine() const;
    // The file of scriptFileLine(), for the reports of the script's errors; null when there is none.
    ZKStringRef scriptFile() const;
    // A script that is the whole of a file which is no stack is reported as that file's.
    void setStartupScriptFile(ZKStringRef file);
    bool isMenu() const { return m_isMenu; }
    // False while the stack has the default decorations.
    bool hasDecoration(ZKBits bits) const;
    ZKStringRef title() const { return m_title; }
    ZKStringRef externals() const { return m_externals; }
    // The handlers of the externals that the stack loaded when its window was first shown; null when it has none.
    ZKExternalHandlerList* externalHandlers() const { return m_externalHandlers.get(); }
    // The stack's own, or else the engine's.
    ZKLinkAttributes getLinkAttributes() const;
    ZKShowInvisibles getShowInvisiblesSetting() const { return m_showInvisibles; }
    void setShowInvisiblesSetting(ZKShowInvisibles setting);
    bool getEffectiveShowInvisibles() const;

    bool recomputeFonts(ZKFont* parentFont, ZKFontChange change = ZKFontChange::IfDifferent) override;
    void recomputeFontsAndRedraw();
    void inheritedPropertyChanged() override;
    void toolChanged(ZKTool tool) override;
    ZKThemeControlType getThemeControlType() const override;

    // Files

    // Empty for a substack and for a stack that was never saved.
    ZKStringRef fileName() const { return m_fileName; }
    void setFileName(ZKStringRef path);
    // Against the folder of the stack's file; false when there is none.
    bool resolveRelativePath(ZKStringRef path, ZKStringRef& resolved) const;

    static std::vector<ZKStackFile> parseStackFiles(ZKStringRef text);
    void setStackFiles(ZKStringRef text);
    bool formatStackFiles(ZKStringRef& text) const;
    // Empty when the name is not listed.
    ZKRef<ZKStringRef> getStackFilePath(ZKStringRef name) const;

    // Sends "saveStackRequest" and, unless that is stopped, saves the main stack.
    ZKIOStatus save(ZKStringRef path, std::optional<uint32_t> version = std::nullopt);
    // Readies the stack, then calls saveHeader and saveBody.
    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version) override;
    // A stack is read by loadStackRecord; this only fails.
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version) override;
    ZKIOStatus saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version) override;
    ZKIOStatus loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length) override;
    // The caller has read the tag.
    virtual ZKIOStatus loadStackRecord(ZKIOHandle& stream, uint32_t version, ZKRecordTag tag);
    virtual ZKIOStatus loadSubstacks(ZKIOHandle& stream, uint32_t version);
    // Marks the groups that are not placed on exactly one card as shared.
    void markSharedGroups();
    // Whether the records of a loaded stack agree with one another: its cards place only its controls, every control
    // but a group is on exactly one card, and no two objects share an id. A file whose records disagree was damaged.
    bool isWhole() const;

    // What a protected stack answers differently. The hooks bracket every use of an object's script.
    virtual bool hasPassword() const { return false; }
    virtual bool isScriptReadable() const { return true; }
    virtual void unscrambleScript(ZKObject&) {}
    virtual void scrambleScript(ZKObject&) {}

    // Contents. Adding an object takes it over, and removing it hands it back to the caller.

    // While a group is edited, these two hold its temporary card and its controls.
    const ZKObjectList<ZKCard>& cards() const { return m_cards; }
    const ZKObjectList<ZKControl>& controls() const { return m_controls; }
    // The real ones, even then.
    const ZKObjectList<ZKCard>& permanentCards() const { return m_editedGroup ? m_savedCards : m_cards; }
    const ZKObjectList<ZKControl>& permanentControls() const { return m_editedGroup ? m_savedControls : m_controls; }
    const ZKObjectList<ZKStack>& substacks() const { return m_substacks; }
    const ZKObjectList<ZKObject>& clips(ZKObjectType type) const;

    // Null only while the stack has no cards; ensureCard gives it one from the template.
    ZKCard* currentCard() const { return m_currentCard; }
    ZKCard* ensureCard();
    // The stack itself unless it is a substack.
    ZKStack* mainStack() const;
    bool isSubstack() const { return m_isSubstack; }

    uint32_t allocateId() { return ++m_id; }
    void addControl(ZKControl* control);
    void removeControl(ZKControl* control);
    // Changes whenever a control leaves the stack, and is different for every stack.
    uint64_t controlEpoch() const { return m_controlEpoch; }
    // Only links the substack; it sends no message.
    void addSubstack(ZKStack* substack);
    void removeSubstack(ZKStack* substack);
    // One name to a line. Changes nothing, and fails the context, if a line names no stack.
    bool setSubstacks(ZKExecutionContext& context, ZKStringRef names);

    // Cards

    // Normal also when a handler went elsewhere or closed the stack.
    ZKExecStatus gotoCard(ZKCard* card, ZKCardVisit visit = {});
    // Puts the card after the current one, goes to it and sends "newCard".
    ZKExecStatus addCard(ZKCard* card);
    // Puts it last, and does no more.
    void appendCard(ZKCard* card);
    void removeCard(ZKCard* card);
    // The position counts from 1.
    void moveCard(ZKCard* card, uint32_t position);
    // False when the user aborted it.
    bool showCards(uint32_t count);

    // The filters limit which cards are counted and found.
    void setMarkedFilter() { setState(ZKStackState::MarkedFilter, true); }
    void clearMarkedFilter() { setState(ZKStackState::MarkedFilter, false); }
    void setBackgroundFilter(const ZKGroup* group);
    void clearBackgroundFilter() { m_backgroundFilter = 0; }
    bool passesFilters(const ZKCard* card) const;

    void findText(ZKExecutionContext& context, ZKFindMode mode, ZKStringRef text, ZKChunk* field);
    void markCardsByFinding(ZKExecutionContext& context, ZKFindMode mode, ZKStringRef text, ZKChunk* field, bool mark);
    // A null condition holds for every card.
    void markCards(ZKExecutionContext& context, ZKExpression* condition, bool mark);
    // The key is evaluated on each card, made current without messages; false without a key.
    bool sortCards(ZKExecutionContext& context, bool ascending, ZKSortWord form, ZKExpression* key, bool markedOnly);
    static std::vector<ZKRef<ZKStringRef>> splitFindString(ZKStringRef text, ZKFindMode mode);
    // Whether a search of the current card goes on after the text found last, or begins afresh.
    enum class FindStart : bool { Afresh, AfterFound };
    bool findInCurrentCard(ZKExecutionContext& context, ZKFindMode mode, std::span<const ZKRef<ZKStringRef>> words,
                           ZKChunk* field, FindStart start);
    // Goes from `start` to the card made current by a find, keeping its found text.
    void showFoundCard(ZKCard* start);

    // Groups

    bool isEditingGroup() const { return m_editedGroup != nullptr; }
    ZKGroup* editedGroup() const { return m_editedGroup; }
    void startEditingGroup(ZKGroup* group);
    void stopEditingGroup();
    // Dissolves a group of the current card, and selects its controls.
    bool ungroup(ZKGroup* group);

    // Finding objects. Each answers null when there is none. `text` is only needed by the id and expression ordinals.

    // The number of children of that type or, given one of them, its number from 1.
    uint32_t countChildren(ZKObjectType type, const ZKObject* upTo = nullptr);
    ZKCard* resolveCard(ZKOrdinal ordinal, ZKStringRef text = nullptr);
    ZKCard* findCardById(uint32_t id);
    // Here and below, a name that is a number picks by position.
    ZKCard* findCardByName(ZKNameRef name);
    ZKCard* findCardByNumber(uint32_t number);
    // These two ignore the filters and alternate ids.
    ZKCard* findCardByIdCached(uint32_t id);
    ZKCard* findCardByIdInList(uint32_t id) const;

    ZKGroup* resolveGroup(ZKOrdinal ordinal, ZKStringRef text = nullptr);
    ZKGroup* resolveBackground(ZKOrdinal ordinal, ZKStringRef text = nullptr);
    ZKGroup* findBackgroundById(uint32_t id);
    ZKGroup* findBackgroundByName(ZKNameRef name);

    ZKObject* resolveClip(ZKObjectType type, ZKOrdinal ordinal, ZKStringRef text = nullptr);
    ZKObject* findClipById(ZKObjectType type, uint32_t id) const;
    ZKObject* findClipByName(ZKObjectType type, ZKNameRef name) const;
    // The stack takes the clip, which gets the stack's next id.
    void addAudioClip(ZKAudioClip* clip);
    void addVideoClip(ZKVideoClip* clip);
    // The clip stays alive, and is the caller's.
    void removeAudioClip(ZKAudioClip* clip);
    void removeVideoClip(ZKVideoClip* clip);

    // In this stack.
    ZKControl* findObjectById(ZKObjectType type, uint32_t id, ZKGroupDepth depth = ZKGroupDepth::TopLevel);
    ZKControl* findControlInList(ZKObjectType type, ZKNameRef name) const;
    // In the main stack and its substacks.
    ZKObject* findObjectOfTypeById(ZKObjectType type, uint32_t id);
    ZKObject* findObjectOfTypeByName(ZKObjectType type, ZKNameRef name);
    // In this stack, then in its file, then everywhere. The second takes an id or a name.
    ZKObject* getObjectById(ZKObjectType type, uint32_t id);
    ZKObject* findChildById(ZKObjectType type, ZKNameRef name);

    // Whether the name is this stack's, or that of its file.
    bool matchesName(ZKNameRef name) const;
    ZKStack* findSubstackByName(ZKNameRef name);
    ZKStack* findSubstackByAltId(uint32_t altId);
    // These go on to the other open stacks and, by name, to files.
    ZKStack* findStack(ZKNameRef name);
    ZKStack* findStackByNameString(ZKStringRef name);
    ZKStack* findStackByAltId(uint32_t altId);
    ZKStack* findStackOfWindow(const ZKPlatformWindow* window);
    // Loads the file that the stackFiles list under that name.
    ZKStack* findSubstackInFile(ZKNameRef name);

    // An entry lapses by itself when its object is deleted, changes its id or moves to another stack.
    void cacheObjectId(ZKObject* object);
    void uncacheObjectId(const ZKObject* object);
    ZKObject* lookupCachedObject(uint32_t id) const;

    // The window

    // Opens in the stack's own style.
    void open() override;
    void close() override;
    // Menus and dialogs are placed against `anchor`, in screen coordinates. A modal stack returns when it is closed.
    // False when a handler of the opening messages failed.
    bool openInMode(ZKRectangle anchor, ZKWindowMode mode, ZKStack* parent = nullptr,
                    ZKWindowPosition position = ZKWindowPosition::Default, ZKPlacement alignment = ZKPlacement::None);
    ZKWindowMode getMode() const;
    // The mode that the window is made for, even before the stack is open.
    ZKWindowMode windowMode() const { return m_mode; }
    // A window taken over from another stack is kept by the next opening, which goes in this mode.
    void keepWindowForMode(ZKWindowMode mode) { m_mode = mode; }
    // A modal dialog above the stack, or a sheet on it, keeps the user from closing its window.
    bool isBlocked() const;

    // A closed stack may keep its window, but getWindow only answers it while the stack is open.
    bool hasWindow() const { return m_window != nullptr; }
    ZKPlatformWindow* window() const { return m_window; }
    ZKPlatformWindow* getWindow() const { return isOpen() ? m_window : nullptr; }
    // The stack that a sheet or a drawer is attached to.
    ZKStack* getParentStack() const { return m_parentStack.getAs<ZKStack>(); }
    void setParentStack(ZKStack* stack) { m_parentStack = stack; }
    ZKPlatformWindow* getParentWindow() const;

    // Without a user interface no window is made.
    void realizeWindow();
    void destroyWindow();
    void recreateWindow();
    // Closes the other stack and takes over its window.
    bool reuseWindowOf(ZKStack* other);
    // Moves the other's window and everything that describes it to this stack.
    void takeWindowFrom(ZKStack& other);
    bool adoptWindow(ZKPlatformWindow* window);
    // Shows the window.
    void applyWindowOptions(bool isMenu);
    void applyWindowShape();
    void applyPaletteHiding();
    void raiseWindow();
    virtual bool isWindowOpaque() const { return true; }
    void handleWindowShown();
    void handleWindowDestroyed();

    void invalidateTitle();
    void updateWindowTitle();
    void setIconic(bool iconic);
    void handleIconify();
    void handleUniconify();

    void setRect(const ZKRectangle& rect) override;
    // The effective rectangle includes the window's frame.
    ZKRectangle getRectangle(bool effective) const override;
    bool getShape(ZKObjectShape& shape) override;
    // To the minimum and maximum sizes.
    void constrainSize(uint16_t& width, uint16_t& height) const;
    // As the maxWidth and maxHeight properties set it: a minimum above the new maximum comes down to it.
    void setMaximumSize(uint16_t width, uint16_t height);
    // Sends "resizeStack" if the card's size changes.
    void resizeCardToWindow(uint16_t oldWidth, uint16_t oldHeight);
    void updateCardRect();
    // The window was moved or resized from outside. With `send`, a move is sent as "moveStack".
    void handleWindowRectChange(bool send);
    void deriveViewFromWindow(const ZKRectangle& previous);
    ZKRectangle windowRectAsStack() const;
    void takeWindowRect(bool send);

    // The menu bar group is scrolled out of the top of the window.
    int32_t getScroll() const { return m_scroll; }
    int16_t getMenubarBottom();
    void updateMenubar();
    // The group that becomes the menu bar while the stack is active; null for none.
    ZKGroup* menubarGroup();
    void updateMenubarScroll();
    void updateMenubarOffset();
    void clearMenubarOffset();

    // The view, which maps the card into the window

    // Answers the rectangle that the stack gets, which in full screen is not the one asked for.
    ZKRectangle requestViewRect(const ZKRectangle& rect);
    // True when the view was calculated from this rectangle and the settings still in force.
    bool viewIsCurrentFor(const ZKRectangle& rect) const;
    ZKStackViewInputs viewInputsFor(const ZKRectangle& rect) const;
    ZKStackViewLayout calculateView(const ZKRectangle& requested) const;
    void computeView(bool keepOnDisplay = false);
    void setFullscreen(bool on);
    ZKFullscreenMode getFullscreenMode() const;
    void setFullscreenMode(ZKFullscreenMode mode);
    float getScaleFactor() const;
    void setScaleFactor(float factor);
    float getPixelScale() const;
    void setPixelScale(float scale);

    ZKRectangle getCardRect() const;
    ZKRectangle getWindowRect() const;
    // The part of the card that the window shows, after and before the scroll.
    ZKRectangle getVisibleRect() const;
    ZKRectangle getVisibleCardRect() const;

    // From card coordinates to those of the window, the screen and the window's pixels.
    ZKGAffineTransform getViewTransform() const;
    ZKGAffineTransform getGlobalTransform() const;
    ZKGAffineTransform getDeviceTransform() const;

    ZKPoint cardToWindowPoint(ZKPoint point) const;
    ZKPoint windowToCardPoint(ZKPoint point) const;
    ZKPoint cardToGlobalPoint(ZKPoint point) const;
    ZKPoint globalToCardPoint(ZKPoint point) const;
    ZKRectangle cardRectToGlobal(const ZKRectangle& rect) const;
    ZKPoint mapPointToStack(ZKPoint point, const ZKStack* other) const;

    // Drawing. The requests only mark; applyUpdates hands what is marked to the window.

    void dirtyRect(const ZKRectangle& cardRect);
    void dirtyAll();
    void dirtyWholeWindow();
    void addDirtyWindowRect(const ZKRectangle& windowRect);
    void clearUpdateRegion();
    void applyUpdates();
    void applyPendingRedraw();
    void applyPendingWindowRect();
    // Paints at once; the region is in window coordinates.
    void invalidatePlatformRegion(ZKGRegionRef windowRegion);

    // The platform's request to paint.
    void renderWindow(ZKPlatformSurface& surface, ZKGRegionRef region);
    void renderView(ZKGContextRef context, const ZKRectangle& windowRect);
    virtual void render(ZKGraphicsContext& context, const ZKRectangle& dirty);

    // Keeps the picture that the queued effects start from.
    void snapshotForEffect(const ZKRectangle& cardRect);
    // Plays and empties gZKQueuedEffects. False when the user aborted it.
    bool runVisualEffects(const ZKRectangle& cardRect);
    // Puts the starting picture, or one frame of an effect, on the window at once.
    void drawEffectStartFrame(ZKGImageRef start, const ZKRectangle& windowArea);
    void drawEffectFrame(const ZKEffectFrame& frame);

    // Null unless rendering is accelerated.
    ZKTileCache* tileCache() const;
    bool hasTileCache() const { return tileCache() != nullptr; }
    void setAcceleratedRendering(bool on);
    ZKCompositorType getCompositorType() const;
    void setCompositorType(ZKCompositorType type);
    uint32_t getCompositorTileSize() const;
    void setCompositorTileSize(uint32_t size);
    uint32_t getCompositorCacheLimit() const;
    void setCompositorCacheLimit(uint32_t bytes);
    static bool isValidTileSize(uint32_t size);
    void flushTileCache();
    void resizeTileCache();
    void renderTiles();

    // Input

    void gainKeyboardFocus() override;
    void loseKeyboardFocus() override;
    // Queues "idle" for the stack and its card, where their scripts handle it.
    void queueIdleTimers();
    bool takeFocusForward(bool fromEnd) override;
    bool takeFocusBackward(bool fromEnd) override;
    bool handleKeyDown(ZKStringRef text, uint32_t key) override;
    bool handleKeyUp(ZKStringRef text, uint32_t key) override;
    bool handleMouseMove(int16_t x, int16_t y) override;
    bool handleMouseDown(uint16_t button) override;
    bool handleMouseUp(uint16_t button, ZKButtonRelease release) override;
    bool handleDoubleDown(uint16_t button) override;
    bool handleDoubleUp(uint16_t button) override;
    void takeMouseFocus(ZKControl* control) override;
    void loseMouseFocus() override;
    void handleDragStart() override;
    void handleMouseEnter();
    // Null takes the focus away from the active field.
    void changeFocus(ZKControl* control);

    // The tool in effect for the object, or for the stack itself.
    ZKTool getCurrentTool(const ZKObject* object = nullptr) const;
    // The cursor of the tool in effect, and showing it.
    ZKPlatformCursor* getToolCursorIndex() const;
    void getToolCursor(bool force = false);
    // The busy cursor, and one that a script has set, take precedence.
    void setCursor(ZKPlatformCursor* cursor, ZKCursorRefresh refresh = ZKCursorRefresh::IfChanged);
    void setCursor(ZKStandardCursor cursor, ZKCursorRefresh refresh = ZKCursorRefresh::IfChanged);
    ZKPlatformCursor* windowCursor() const { return m_windowCursor; }
    void forgetCursor();
    void resetCursor();
    // While the cursor is held, moving the mouse does not bring the tool's cursor back.
    void setCursorHeld(bool held) { m_isCursorHeld = held; }

    void addMnemonic(ZKButton* button, uint32_t key);
    void removeMnemonic(const ZKButton* button);
    ZKButton* findMnemonicButton(uint32_t key) const;
    // Registers the accelerators of this stack's current card for another stack.
    void registerAccelerators(ZKStack* stack);
    void unregisterAccelerators(ZKStack* stack);

    // A stack shown as a menu

    // Takes over the items, which are buttons or one list field.
    void setupAsMenu(std::vector<ZKControl*> items, uint16_t width, uint16_t height);
    // An owner is told through removeReferenceTo when the stack is destroyed.
    void registerMenuOwner(ZKButton* button);
    void unregisterMenuOwner(const ZKButton* button);
    // The item of that id, or else that height on the card, is lined up with an option menu's button.
    void setMenuItemAnchor(uint32_t itemId, int16_t fallback);
    // These also give the release, or the key, to the card.
    bool getMenuPickUnderMouse(uint16_t button, ZKMenuPick& pick);
    bool getMenuPickForKey(ZKStringRef text, uint32_t key, ZKMenuPick& pick);
    // The path through cascades of the item with that accelerator; empty when there is none.
    ZKRef<ZKStringRef> getMenuPath(uint32_t key, bool& disabled);
    void scrollMenu(int32_t amount, ZKScrollRedraw redraw);
    void rescrollMenu();
    // A menu taller than the screen was fitted to it and may have scrolled since.
    bool menuScrolls() const { return m_menuHeight != 0 && (m_rect.height != m_menuHeight || m_menuScroll != 0); }
    // Puts a fitted menu back as it was before it was shown.
    void unfitMenu();
    // Near the top or the bottom of a menu that scrolls, the items scroll by themselves; the point then hovers none.
    void trackMenuScroll(int16_t& x, int16_t& y);
    void stepMenuScroll();
    // Cuts the strips of the marks out of `dirty`. The context may be null.
    void drawMenuScrollMarks(ZKGraphicsContext* context, ZKRectangle& dirty);
    // A mark that points up or down.
    void drawScrollMark(ZKGraphicsContext& context, int32_t top, ZKArrowDirection direction);

    // Properties

    void setId(ZKExecutionContext&, uint32_t) override;
    // A stack's name holds no comma, which would split the lists of stack files, and is never empty.
    static bool nameFromText(ZKStringRef text, ZKStringRef& name);
    void rename(ZKExecutionContext&, ZKStringRef) override;
    void ownAppearanceChanged(ZKAppearanceChange change) override;
    void setVisible(ZKExecutionContext&, uint32_t part, bool) override;
    void setBlendLevel(ZKExecutionContext&, uint16_t) override;

    // The development environment's properties.
    void getIdeOverride(ZKExecutionContext&, bool&);
    void setIdeOverride(ZKExecutionContext&, bool);
    void getReferringStack(ZKExecutionContext&, ZKStringRef&);

protected:
    // The tag, the object record and the two key strings; then the stack's own fields and everything in it.
    virtual ZKIOStatus saveHeader(ZKIOHandle& stream, uint32_t part, uint32_t version);
    ZKIOStatus saveBody(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version);
    ZKIOStatus loadBody(ZKIOHandle& stream, uint32_t version);
    ZKIOStatus loadWindowFields(ZKIOHandle& stream, uint32_t version);
    ZKIOStatus loadTitle(ZKIOHandle& stream, uint32_t version);
    ZKIOStatus saveTitle(ZKIOHandle& stream, uint32_t version) const;
    ZKIOStatus loadFontAndLists(ZKIOHandle& stream, uint32_t version);
    ZKIOStatus loadChildren(ZKIOHandle& stream, uint32_t version);
    ZKIOStatus saveLists(ZKIOHandle& stream, ZKTextForm form);

    // Makes the size the only one that the window can have.
    void fixSize(uint16_t width, uint16_t height);
    void keepMenuInPlace(const ZKRectangle& old);
    void setMinimumSize(uint16_t width, uint16_t height);
    // The desktop's window for the stack, made from its mode and decorations.
    void createPlatformWindow();
    // The stack's own keys; each answers whether it took the key.
    bool clickDefaultButton(uint32_t key);
    bool goByArrow(uint32_t key);
    bool clickMnemonic(uint32_t key);
    // Moves the window now, or once the screen is unlocked.
    void setWindowRect(const ZKRectangle& rect);
    void setPlatformWindowFrame(const ZKRectangle& rect);
    // These hand the stack's settings to its window. The level is from 0 to 255.
    void setPlatformWindowOpacity(uint8_t level);
    // The desktop keeps the window's size limits, which the user's resizing follows: it is told when they change.
    void macWindowOptionsChanged();
    // Visual effects. The area is in window coordinates, the pictures at the window's pixel scale.
    ZKRectangle effectArea(const ZKRectangle& cardRect) const;
    ZKGOwnedImage createEffectPicture(const ZKRectangle& area, ZKEffectPicture picture);
    // False when the user aborted it.
    bool playEffect(const ZKQueuedEffect& effect, const ZKRectangle& area, ZKGOwnedImage& start);
    bool animateEffect(const ZKEffectFrame& frame);
    void renderEffectFrame(ZKPlatformSurface& surface, ZKGRegionRef region, const ZKEffectFrame& frame);
    void setPlatformModifiedMark();
    void setPlatformIgnoreMouse();
    void setPlatformDocumentFilename();

private:
    // After a change of the view, its scale or the largest size: the next message looks at the view again.
    void forgetViewCheck() { forgetReadyForMessage(); }
    // The two halves of isWhole.
    bool cardsPlaceOwnControls() const;
    bool idsAreDistinct() const;

    // The longer procedures, and the accessors of the property table, each in a file of its own.
    friend class ZKStackOpening;
    friend class ZKStackClosing;
    friend class ZKStackWindow;
    friend class ZKStackRecord;
    friend class ZKStackProperties;
    friend class ZKStackWindowProperties;
    friend class ZKStackMenu;
    friend class ZKCardChange;
    friend class ZKCardWalk;
    friend class ZKEffectPlayer;
    friend class ZKCard;

    // Redraws the card and the title after group editing starts or stops.
    void showEditingChange();
    // Gives a control of a dissolved group a place on the card, and a new id when its own is taken.
    void placeUngroupedControl(ZKCard& card, ZKControl& control);

    struct Mnemonic {
        uint32_t key;
        ZKButton* button;
    };

    struct Listener {
        void* context;
        ZKStackListener callback;

        bool operator==(const Listener&) const = default;
    };

    enum class AutoScroll : uint8_t { None, Up, Down, UpFast, DownFast };

    void copyContentsOf(const ZKStack& other);
    void destroyContents();
    void leaveEngineRoles();
    void detachFromOwner();
    void noteControlsChanged();
    size_t indexOfCard(const ZKCard* card) const;
    ZKCard* cardAfter(const ZKCard* card) const;
    void arrangeCards(const std::vector<ZKObjectHandle>& cards, const std::vector<uint32_t>& order);
    ZKCard* nthFilteredCard(uint32_t number);
    ZKCard* stepFromCurrentCard(bool forward);
    ZKGroup* findGroupByNumber(uint32_t number);
    ZKGroup* stepFromFirstBackground(bool forward);
    ZKObject* findOwnObjectById(ZKObjectType type, uint32_t id);
    ZKObject* findOwnObjectByName(ZKObjectType type, ZKNameRef name);
    bool hasFilters() const { return m_backgroundFilter != 0 || hasState(ZKStackState::MarkedFilter); }
    bool takesInput() const { return isOpen() && m_currentCard && !hasState(ZKStackState::Closing); }

    ZKObjectList<ZKStack> m_substacks;
    ZKObjectList<ZKCard> m_cards;
    ZKObjectList<ZKControl> m_controls;
    ZKObjectList<ZKObject> m_audioClips;
    ZKObjectList<ZKObject> m_videoClips;
    ZKCard* m_currentCard = nullptr;
    std::unique_ptr<ZKObjectIdCache> m_idCache;
    std::unique_ptr<ZKExternalHandlerList> m_externalHandlers;
    uint64_t m_controlEpoch = 0;
    uint32_t m_backgroundFilter = 0;

    // What is put aside while a group is edited.
    ZKGroup* m_editedGroup = nullptr;
    ZKCard* m_savedCurrentCard = nullptr;
    ZKObjectList<ZKCard> m_savedCards;
    ZKObjectList<ZKControl> m_savedControls;

    ZKRef<ZKStringRef> m_title;
    ZKRef<ZKStringRef> m_externals;
    ZKRef<ZKStringRef> m_fileName;
    ZKRef<ZKStringRef> m_documentFileName;
    ZKRef<ZKNameRef> m_menubar;
    std::vector<ZKStackFile> m_stackFiles;
    std::unique_ptr<ZKLinkAttributes> m_linkAttributes;
    uint32_t m_stackState = 0;
    uint32_t m_icon = 0;
    ZKObjectHandle m_openedIcon; // The image of m_icon that the opening opened, for the closing to close.
    uint32_t m_windowShape = 0;
    // Made from the image of m_windowShape while the stack has a window.
    std::unique_ptr<ZKPlatformWindowMask, ZKWindowMaskRelease> m_windowMask;
    uint16_t m_minWidth = 0;
    uint16_t m_minHeight = 0;
    uint16_t m_maxWidth = UINT16_MAX;
    uint16_t m_maxHeight = UINT16_MAX;
    uint16_t m_decorations = 0;
    ZKShowInvisibles m_showInvisibles = ZKShowInvisibles::Inherit;
    bool m_isScriptOnly = false;
    uint16_t m_scriptFileLine = 0;
    ZKRef<ZKStringRef> m_startupScriptFile;
    bool m_isSubstack = false;
    bool m_defersScreenUpdates = false;

    std::unique_ptr<ZKStackView> m_view;
    ZKPlatformWindow* m_window = nullptr;
    ZKPlatformCursor* m_windowCursor = nullptr;
    ZKRef<ZKStringRef> m_windowTitle; // As last given to the window.
    ZKObjectHandle m_parentStack;
    ZKRectangle m_savedRect; // From before full screen.
    int32_t m_scroll = 0;
    // The mode of the last opening. It outlasts the closing, as the window does.
    ZKWindowMode m_mode = ZKWindowMode::Closed;
    ZKWindowPosition m_windowPosition = ZKWindowPosition::Default;
    ZKPlacement m_windowAlignment = ZKPlacement::None;
    bool m_isRealized = false;
    bool m_isCursorHeld = false;

    std::vector<Listener> m_listeners;
    std::vector<Mnemonic> m_mnemonics;
    ZKStackIdleCallback m_idleCallback = nullptr;

    std::vector<ZKButton*> m_menuOwners;
    int16_t m_menuItemAnchor = 0;
    int16_t m_menuScroll = 0;  // 0 or less.
    uint16_t m_menuHeight = 0; // Of all the items, which may be more than the window shows.
    AutoScroll m_autoScroll = AutoScroll::None;
    bool m_isMenu = false;
};
