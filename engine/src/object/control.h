// The base class of everything that sits on a card: margins, bitmap effects, a layer in the renderer, and the default
// behaviour under the mouse and the keyboard, the editing gestures included.
#pragma once

#include "object/object.h"

class ZKFieldData;
class ZKScrollbar;
struct ZKBitmapEffects;

// The bits of the state word that controls share.
enum class ZKControlState : uint32_t {
    Dirty = 1u << 1, // Survives the first open; its meaning is the class's.
    Creating = 1u << 2,
    Moving = 1u << 7,
    ResizingLeft = 1u << 8,
    ResizingRight = 1u << 9,
    ResizingTop = 1u << 10,
    ResizingBottom = 1u << 11,
    TrackingHScrollbar = 1u << 14,
    TrackingVScrollbar = 1u << 15,
    AcceptsDrop = 1u << 20, // Fields.
    KeepsLayer = 1u << 29,
    Grabbed = 1u << 30,
};

inline constexpr ZKBits kZKResizingStates{ZKControlState::ResizingLeft, ZKControlState::ResizingRight,
                                          ZKControlState::ResizingTop, ZKControlState::ResizingBottom};
inline constexpr ZKBits kZKMoveOrResizeStates = kZKResizingStates | ZKControlState::Moving;

inline constexpr int16_t kZKDefaultMargin = 4;

enum class ZKLayerMode : uint8_t { Static, Dynamic, Scrolling, Container };

// How the renderer treats a control. All but the requested mode is derived, and computed again when stale.
struct ZKLayerState {
    uint32_t id = 0; // The tile cache's number for the layer; 0 for none yet.
    ZKLayerMode requestedMode = ZKLayerMode::Static;
    ZKLayerMode effectiveMode = ZKLayerMode::Static;
    bool stale = true;
    bool opaque = false;
    bool direct = false; // An unadorned image or button that is a sprite.
    bool unadorned = false;
    bool sprite = false;
};

// The value of the margins property, which reads as one number when all four are equal.
struct ZKMargins {
    int16_t left = kZKDefaultMargin;
    int16_t top = kZKDefaultMargin;
    int16_t right = kZKDefaultMargin;
    int16_t bottom = kZKDefaultMargin;

    bool operator==(const ZKMargins&) const = default;
};

enum class ZKArrowDirection : uint8_t { Up, Down, Left, Right };
// How an arrow of a control is drawn: in a box of its own, and as pressed.
struct ZKArrowLook {
    bool framed = false;
    bool pressed = false;
};
// Which way the keyboard focus moves through the layers: towards the top, as the tab key takes it, or back.
enum class ZKFocusOrder : bool { Backward, Forward };
// Whether what a control shows has changed along with its rectangle, so that it is drawn again even where the
// rectangle stays.
enum class ZKContentChange : bool { Unchanged, Changed };

constexpr ZKContentChange ZKContentChangeOf(bool changed)
{
    return changed ? ZKContentChange::Changed : ZKContentChange::Unchanged;
}

// Whether a control's data for a card is copied into a list, as when a card is copied, or taken out of the control.
enum class ZKCardDataTransfer : bool { TakeOut, Copy };
// Whether a control's redraw marks the card's picture dirty as well as the control's layer, as it does for a control
// that is seen.
enum class ZKCardRedraw : bool { Untouched, Dirtied };
// Whether a card or group that gives up a control forgets that the control had its focus or its mouse, or keeps that,
// as it does for a control that only moves to another layer.
enum class ZKChildReferences : bool { Kept, Forgotten };
// Whether looking a control up by id also takes its alternate id, which a control keeps from a HyperCard stack.
enum class ZKIdMatch : bool { IdOnly, AlsoAltId };
// Who owns a copy of a control: the caller, or the card or group it is placed on, which sends its "new" message.
enum class ZKCloneOwner : bool { Caller, Card };
// What the pointer tool's press is on: a control that is being created, or one that is there, which the press may
// move or resize with an undo step.
enum class ZKEditGesture : bool { Creation, Press };
// Whether a control placed with its owner keeps its own visibility or is hidden, as "invisible" in a create asks.
enum class ZKAttachVisibility : bool { Kept, Hidden };

constexpr ZKAttachVisibility ZKAttachVisibilityOf(bool invisible)
{
    return invisible ? ZKAttachVisibility::Hidden : ZKAttachVisibility::Kept;
}

// How a control is drawn: on its card, with its ink, opacity and effects; as a sprite, which leaves out the ink and
// the opacity; or isolated, which leaves out all three.
enum class ZKControlDrawing : uint8_t { OnCard, AsSprite, Isolated };
// What ends a move or a resize: the button coming up over the control, which sends mouseUp, or elsewhere, which sends
// mouseRelease; or nothing that the control is told of.
enum class ZKGestureEnd : uint8_t { Silently, MouseUp, MouseRelease };

constexpr ZKGestureEnd ZKGestureEndOfRelease(ZKButtonRelease release)
{
    return release == ZKButtonRelease::Outside ? ZKGestureEnd::MouseRelease : ZKGestureEnd::MouseUp;
}

// What a click in the help tool does to a control that takes the mouse as a whole: nothing, which leaves the click to
// others, or "help" on release.
enum class ZKHelpToolClick : bool { Ignored, SendsHelp };

// Which pass of looking for the control under the mouse this is: one that only considers the handles of selected
// controls, or one over the controls themselves.
enum class ZKFocusPass : bool { Controls, SelectionHandles };
// Whether a scroll redraws what moved, or leaves that to its caller, which redraws more.
enum class ZKScrollRedraw : bool { LeftToCaller, Now };
enum class ZKPressedState : uint8_t { Normal, Disabled, Pressed };

// The text of a field or the hilite of a button on one card, while it is out of its control.
using ZKCardDataList = std::vector<std::unique_ptr<ZKFieldData>>;

class ZKControl : public ZKObject {
public:
    ZKControl();
    ZKControl(const ZKControl& other);
    ~ZKControl() override;

    const ZKPropertyTable* getPropertyTable() const override;
    void open() override;
    void close() override;
    void gainKeyboardFocus() override;
    void loseKeyboardFocus() override;
    bool handleKeyDown(ZKStringRef text, uint32_t key) override;
    bool handleMouseMove(int16_t x, int16_t y) override;
    void loseMouseFocus() override;
    bool handleDoubleDown(uint16_t button) override;
    bool handleDoubleUp(uint16_t button) override;
    void handleTimerMessage(ZKNameRef name, ZKParameter* parameters) override;
    uint16_t getFocusBorderWidth() const override;
    void select() override;
    void deselect() override;
    bool performDelete() override;
    void paste() override;
    void undo(ZKUndoRecord& record) override;

    // Owned by its card, the copy is placed there and sent its "new" message; owned by the caller, it is not.
    virtual ZKControl* clone(ZKCloneOwner ownedBy, ZKPlacement placement = ZKPlacement::None,
                             ZKAttachVisibility visibility = ZKAttachVisibility::Kept);
    // Places a control that was just created, pasted or cloned with its owner, and sends its "new" message.
    void attach(ZKPlacement placement, ZKAttachVisibility visibility);
    void sendNewMessage();
    bool isInSharedGroup() const;
    // False for a control made for a moment, such as a player that plays one movie: stack files and copied cards
    // leave it out, since it would outlive its purpose there.
    virtual bool isKeptInFiles() const { return true; }
    // Sets the rectangle, redraws and refits the owning group.
    void moveTo(const ZKRectangle& rect);

    // Finding. Each is asked of the controls of a card or group in layer order.

    bool matchesType(ZKObjectType type) const { return type == ZKObjectType::AnyControl || type == getType(); }
    // Counts `counter` down for each match; the match that finds it at 0 is the answer.
    virtual ZKControl* findByNumber(ZKObjectType type, uint32_t& counter);
    virtual ZKControl* findByName(ZKObjectType type, ZKNameRef name);
    // A group looks through its children only for an image, unless the alternate ids count too.
    virtual ZKControl* findById(ZKObjectType type, uint32_t id, ZKIdMatch match);
    // Counts `counter` up for each match; answers whether `stop` has been met.
    virtual bool count(ZKObjectType type, const ZKObject* stop, uint32_t& counter);
    virtual bool intersectsRect(const ZKRectangle& rect);
    virtual ZKControl* findControlAt(int16_t x, int16_t y);
    virtual bool claimFocusFor(ZKControl* control) { return control == this; }

    // Buttons, and groups for their buttons, tell the stack of their accelerator keys.
    virtual void registerAccelerator(ZKStack*) {}
    virtual void unregisterAccelerator(ZKStack*) {}

    // Per-card data of fields and buttons; groups pass each call to their children.

    // Appends the data for that card to the list, copied or taken out of the control.
    virtual void getCardData(uint32_t /*cardId*/, ZKCardDataTransfer, ZKCardDataList&) {}
    // Takes the control's entry from the front of the list and makes it that card's.
    virtual void setCardData(ZKCardDataList&, uint32_t /*cardId*/) {}
    virtual void pruneCardData() {}
    virtual void collapseCardData() {}
    // The data kept for one card id is kept for another from now on. Data shared by all cards is left alone.
    virtual void changeCardDataId(uint32_t /*oldId*/, uint32_t /*newId*/) {}

    // Drawing

    virtual void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how) = 0;
    // Everything the control may paint: its rectangle with focus border, selection handles and effects.
    virtual ZKRectangle getDirtyRect() const;
    // Answers the state for the theme to draw.
    virtual ZKPressedState getPressedState() const;
    void drawWithinDirtyRect(ZKGraphicsContext& context, const ZKRectangle& dirty);
    void drawSelection(ZKGraphicsContext& context);
    void drawFocusBorder(ZKGraphicsContext& context, const ZKRectangle& dirty);
    void drawArrow(ZKGraphicsContext& context, int16_t x, int16_t y, uint16_t size, ZKArrowDirection direction,
                   ZKArrowLook look);

    const ZKMargins& margins() const { return m_margins; }
    ZKBitmapEffects* getBitmapEffects() const { return m_effects.get(); }
    void setBitmapEffects(std::unique_ptr<ZKBitmapEffects> effects);

    // Redraw requests and layers. They do nothing while the control is closed.

    ZKLayerState& layerState() { return m_layer; }
    const ZKLayerState& layerState() const { return m_layer; }
    void markLayerStale() { m_layer.stale = true; }
    void clearLayerState() { m_layer = {.requestedMode = m_layer.requestedMode}; }
    ZKLayerMode computeLayerMode(bool commit);
    ZKRectangle getLayerContentRect();

    void redrawIfOpen();
    void invalidateAll();
    void invalidateRect(const ZKRectangle& rect);
    void invalidateOutset(int32_t pixels);
    void invalidateDirtyRect();
    // After a change of the control's whole area, given the dirty rectangle it had before.
    void invalidateArea(const ZKRectangle& previousDirtyRect);
    void invalidateRectChange(const ZKRectangle& rect, ZKContentChange change);
    void setRectWithRedraw(const ZKRectangle& rect, ZKContentChange change = ZKContentChange::Unchanged);
    void visibilityRedraw(const ZKRectangle& previousDirtyRect);
    void redrawLayerRect(const ZKRectangle& rect, ZKCardRedraw card);
    void redrawScrolledContent(const ZKRectangle& rect, ZKCardRedraw card);
    void redrawRectChange(const ZKRectangle& previousDirtyRect, ZKContentChange change, ZKCardRedraw card);
    bool renderScenery(ZKGraphicsContext& context, const ZKRectangle& dirty);
    bool renderSprite(ZKGraphicsContext& context, const ZKRectangle& dirty);

    // Gestures

    // The control that the pointer is over, which is owed the leave message.
    static ZKControl* mouseControl();
    static void setMouseControl(ZKControl* control);
    ZKPoint mousePosition() const { return m_mousePosition; }
    void handleMouseEnter();
    static void sendMouseLeave();
    // The pointer tool's press, on a control that is there or on one that is being created.
    void beginEditGesture(ZKEditGesture gesture);
    // The press and release of a control that takes the mouse as a whole: the MouseDown state guards each, a button
    // other than the main one sends its message at once, the pointer tool moves and resizes, and the browse tool
    // sends the message with "1". Other tools answer false, and so does the help tool where it is `Ignored`.
    // `message` is what the release sends: "mouseUp", or "mouseRelease" for one outside.
    bool pressAsWhole(uint16_t button, ZKHelpToolClick help);
    bool releaseAsWhole(uint16_t button, ZKButtonRelease release, ZKNameRef message, ZKHelpToolClick help);
    void beginCreate(int16_t x, int16_t y);
    void trackResize(int16_t x, int16_t y);
    void finishMoveOrResize(ZKGestureEnd end);
    // The control follows the mouse until the button is released.
    void beginMoveTracking();
    // Row by row from the top left.
    void getSelectionHandleRects(std::span<ZKRectangle, 8> rects) const;
    // The resizing state bits for the handle under the point; 0 for none.
    uint32_t hitSelectionHandle(int16_t x, int16_t y);
    // A resize dragged an edge across the opposite one.
    virtual void flipHorizontalDuringResize() {}
    virtual void flipVerticalDuringResize() {}

    // Scrolling, for fields and groups, which own their scrollbars.

    // These redraw what moved.
    virtual bool hScroll(int32_t /*delta*/) { return true; }
    virtual bool vScroll(int32_t /*delta*/) { return true; }
    // Takes the scroll position from the scrollbars.
    virtual void readScrollbars() {}
    virtual void layoutScrollbars() {}
    // Sets the scrollbars from the scroll position.
    virtual void updateScrollbars(bool /*redraw*/) {}
    virtual void releaseScrollbar(ZKScrollbar*) {}

    // Each answers whether a scrollbar took the event. Either scrollbar may be null.
    bool scrollbarsMouseMove(int16_t x, int16_t y, ZKScrollbar* horizontal, ZKScrollbar* vertical);
    bool scrollbarsMouseDown(uint16_t button, ZKScrollbar* horizontal, ZKScrollbar* vertical);
    bool scrollbarsMouseUp(uint16_t button, ZKScrollbar* horizontal, ZKScrollbar* vertical);
    bool scrollbarsDoubleDown(uint16_t button, ZKScrollbar* horizontal, ZKScrollbar* vertical);
    bool scrollbarsDoubleUp(uint16_t button, ZKScrollbar* horizontal, ZKScrollbar* vertical);

    void setHScrollDelta(ZKExecutionContext& context, int32_t oldOffset, int32_t newOffset);
    void setVScrollDelta(ZKExecutionContext& context, int32_t oldOffset, int32_t newOffset);
    // Change the flag and make or delete the scrollbar to match; answer whether anything changed.
    bool setHScrollbarShown(bool shown, std::unique_ptr<ZKScrollbar>& slot, uint16_t& scrollbarWidth);
    bool setVScrollbarShown(bool shown, std::unique_ptr<ZKScrollbar>& slot, uint16_t& scrollbarWidth);
    void setScrollbarWidthAndLayout(uint16_t& scrollbarWidth, uint16_t width);
    void syncScrollbarStates(ZKScrollbar* horizontal, ZKScrollbar* vertical);

    // Properties

    void setShowBorder(ZKExecutionContext& context, bool on) override;
    void setShowFocusBorder(ZKExecutionContext& context, bool on) override;
    void setOpaque(ZKExecutionContext& context, bool on) override;
    void setShadow(ZKExecutionContext& context, const ZKShadow& shadow) override;
    void setInk(ZKExecutionContext& context, ZKInk ink) override;
    // Each side is set through setMargins, so that a class that reacts to margins needs only override that.
    virtual void setLeftMargin(ZKExecutionContext& context, int16_t margin);
    virtual void setRightMargin(ZKExecutionContext& context, int16_t margin);
    virtual void setTopMargin(ZKExecutionContext& context, int16_t margin);
    virtual void setBottomMargin(ZKExecutionContext& context, int16_t margin);
    virtual void setMargins(ZKExecutionContext& context, const ZKMargins& margins);

    void getLeftMargin(ZKExecutionContext&, int16_t&);
    void getRightMargin(ZKExecutionContext&, int16_t&);
    void getTopMargin(ZKExecutionContext&, int16_t&);
    void getBottomMargin(ZKExecutionContext&, int16_t&);
    void getMargins(ZKExecutionContext&, ZKMargins&);
    void getToolTip(ZKExecutionContext&, ZKStringRef&);
    void setToolTip(ZKExecutionContext&, ZKStringRef);
    void getUnicodeToolTip(ZKExecutionContext&, ZKDataRef&);
    void setUnicodeToolTip(ZKExecutionContext&, ZKDataRef);
    void getLayerMode(ZKExecutionContext&, ZKLayerMode&);
    void getEffectiveLayerModeProperty(ZKExecutionContext&, ZKLayerMode&);
    void setLayerMode(ZKExecutionContext&, ZKLayerMode);
    // `code` is one of the five bitmap effect properties, and a null key stands for the whole array.
    void getEffect(ZKExecutionContext&, ZKPropertyCode code, ZKNameRef key, ZKExecValue&);
    void setEffect(ZKExecutionContext&, ZKPropertyCode code, ZKNameRef key, ZKExecValue&);

protected:
    ZKPoint m_mousePosition{}; // Where the pointer was last seen, in card coordinates.
    ZKMargins m_margins;
    std::unique_ptr<ZKBitmapEffects> m_effects;
    ZKLayerState m_layer;

    // Whether the control is visible, or shown, and not disabled in the browse tool.
    bool takesMouse() const;

private:
    void setMargin(ZKExecutionContext& context, int16_t ZKMargins::*side, int16_t margin);
    bool takesDoubleClick(uint16_t button) const;
    bool selectForGesture(bool isOnHandle);
    void continueGesture(int16_t x, int16_t y);
};
