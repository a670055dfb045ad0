// A group: the control that owns other controls. Placed on cards it can be their background; it can also frame, clip
// and scroll its children, and make its radio buttons exclusive.
#pragma once

#include "object/control.h"
#include "stack/object_list.h"
#include "stack/ordinal.h"

#include <functional>

enum class ZKScrollbarOrientation : uint8_t;

enum class ZKGroupFlag : uint32_t {
    RadioBehavior = 1u << 14,
    TabGroupBehavior = 1u << 15,
    CantDelete = 1u << 16,
    DontSearch = 1u << 17,
    ShowName = 1u << 18,
    HasMargins = 1u << 19,
    HasLabel = 1u << 21,
    NotBackground = 1u << 24,
    FixedBoundingRect = 1u << 25,
    NoSelectGroupedControls = 1u << 26,
    UnboundedHScroll = 1u << 28,
    UnboundedVScroll = 1u << 29,
    Shared = 1u << 30,
};

enum class ZKGroupState : uint32_t { MenuChanged = 1u << 13, SendingResize = 1u << 16 };
// Whether the children of a copied group keep their ids, or are left to be given new ones.
enum class ZKChildIds : bool { Fresh, Kept };

class ZKGroup final : public ZKControl {
public:
    ZKGroup();
    // Copies the children too. Their ids are kept only for a copy of the whole stack.
    ZKGroup(const ZKGroup& other, ZKChildIds ids = ZKChildIds::Fresh);
    ~ZKGroup() override;

    ZKObjectType getType() const override { return ZKObjectType::Group; }
    const char* getTypeName() const override { return "group"; }
    const ZKPropertyTable* getPropertyTable() const override;

    bool isBackground() const { return !hasFlag(ZKGroupFlag::NotBackground); }
    // Changes only the flag. Use this, not setFlag: cards number their controls by it.
    void setBackground(bool background);
    bool isShared() const { return hasFlag(ZKGroupFlag::Shared); }
    bool locksUpdates() const { return m_locksUpdates; }
    ZKStringRef label() const { return m_label; }

    // Life

    ZKControl* clone(ZKCloneOwner ownedBy, ZKPlacement placement = ZKPlacement::None,
                     ZKAttachVisibility visibility = ZKAttachVisibility::Kept) override;
    void open() override;
    void close() override;
    bool performDelete() override;
    bool resolveParentScript() override;
    bool visitSelf(ZKObjectVisitor& visitor) override { return visitor.onGroup(*this); }
    bool visitChildren(ZKVisitOptions options, uint32_t part, ZKObjectVisitor& visitor) override;

    bool recomputeFonts(ZKFont* parentFont, ZKFontChange change = ZKFontChange::IfDifferent) override;
    void inheritedPropertyChanged() override;
    void toolChanged(ZKTool tool) override;
    void geometryChanged(const ZKRectangle& rect) override;
    void viewportChanged(const ZKRectangle& viewport) override;
    void registerAccelerator(ZKStack* stack) override;
    void unregisterAccelerator(ZKStack* stack) override;

    void getCardData(uint32_t cardId, ZKCardDataTransfer transfer, ZKCardDataList& data) override;
    void setCardData(ZKCardDataList& data, uint32_t cardId) override;
    void pruneCardData() override;
    void collapseCardData() override;
    void changeCardDataId(uint32_t oldId, uint32_t newId) override;

    // The native layer that holds the views of the children that show one, which is made the first time it is
    // asked for; null when none can be made, as without a toolkit.
    ZKNativeLayer* ensureContainerLayer();

    // Children. Adding one takes it over, and removing it hands it back to the caller.

    // Bottom layer first.
    const ZKObjectList<ZKControl>& children() const { return m_children; }
    // These two open and close the child with the group.
    void addControl(ZKControl* control);
    void removeControl(ZKControl* control, ZKChildReferences references = ZKChildReferences::Forgotten);
    // These do not.
    void insertChild(ZKControl* control, ZKControl* above) override;
    void removeChild(ZKControl* control) override;
    void relayer(ZKControl* control, ZKControl* above) override;

    // Fills a new or spare group with closed controls, and places it with `owner`, a card or a group.
    void adoptControls(std::vector<ZKControl*> controls, ZKObject* owner);
    // Remembers the group's layer, to which adoptControls returns it.
    void recordLayer();
    // These two do no more than they say.
    [[nodiscard]] std::vector<ZKControl*> takeChildren();
    void setChildren(std::vector<ZKControl*> controls);
    void assignMissingIds();
    // Every child, and their children, each before its own.
    void forEachDescendant(const std::function<void(ZKControl&)>& function) const;

    // Finding. The first four look at the descendants; the overrides count the group itself too.

    ZKControl* resolveControl(ZKOrdinal ordinal, ZKObjectType type);
    ZKControl* findControlByNumber(uint32_t number, ZKObjectType type);
    ZKControl* findControlById(uint32_t id, ZKObjectType type);
    // A name that is a number picks by number.
    ZKControl* findControlByName(ZKNameRef name, ZKObjectType type);
    uint32_t countControls(ZKObjectType type);
    // The group or any descendant, by its real id.
    ZKControl* findByIdDescending(ZKObjectType type, uint32_t id);

    ZKControl* findByNumber(ZKObjectType type, uint32_t& counter) override;
    ZKControl* findByName(ZKObjectType type, ZKNameRef name) override;
    ZKControl* findById(ZKObjectType type, uint32_t id, ZKIdMatch match) override;
    // For the type of cards, counts those that place the group.
    bool count(ZKObjectType type, const ZKObject* stop, uint32_t& counter) override;
    bool intersectsRect(const ZKRectangle& rect) override;
    ZKControl* findControlAt(int16_t x, int16_t y) override;

    // Bounds and scrolling

    void setRect(const ZKRectangle& rect) override;
    // Fits the group to its children, and answers whether its rectangle changed. With `followMouse`, a group with a
    // fixed bounding rectangle scrolls towards the child that is being dragged.
    bool computeBounds(bool followMouse = false);
    // The content: the children with the margins and the border, or the rectangle that a script fixed.
    const ZKRectangle& boundingRect() const { return m_boundingRect; }
    // The rectangle less the label, the scrollbars and the border.
    ZKRectangle getContentArea() const;
    // What the groups around it leave of the rectangle.
    ZKRectangle getVisibleRect() const;
    ZKRectangle getDirtyRect() const override;

    bool hScroll(int32_t delta) override;
    bool vScroll(int32_t delta) override;
    void readScrollbars() override;
    void layoutScrollbars() override;
    void updateScrollbars(bool thumbsOnly) override;
    void releaseScrollbar(ZKScrollbar* scrollbar) override;

    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how) override;

    // Input

    void gainKeyboardFocus() override;
    void loseKeyboardFocus() override;
    bool takeFocusForward(bool fromEnd) override;
    bool takeFocusBackward(bool fromEnd) override;
    bool claimFocusFor(ZKControl* control) override;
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

    // Looks for the child under the point.
    bool updateMouseFocus(int16_t x, int16_t y, ZKFocusPass pass);
    ZKControl* focusedChild() const { return m_focusedChild.getAs<ZKControl>(); }
    ZKControl* mouseChild() const { return m_mouseChild.getAs<ZKControl>(); }
    // Ends a press that the group will not see the release of, as when a menu took it.
    void clearPressedState();

    // If `control` is a radio button that is hilited on that card, or being pressed, the others lose their hilites.
    void radioSelect(uint32_t cardId, ZKControl* control);
    ZKButton* getHilitedButton(uint32_t cardId) const;

    // Stack files

    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version) override;
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version) override;
    ZKIOStatus saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version) override;
    ZKIOStatus loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length) override;

    // Properties

    void setTextHeight(ZKExecutionContext&, std::optional<uint16_t>) override;
    void setTextSize(ZKExecutionContext&, std::optional<uint16_t>) override;
    void setShowBorder(ZKExecutionContext&, bool) override;
    void setBorderWidth(ZKExecutionContext&, uint16_t) override;
    void setEnabled(ZKExecutionContext&, uint32_t part, bool) override;
    void setDisabled(ZKExecutionContext&, uint32_t part, bool) override;
    void setMargins(ZKExecutionContext&, const ZKMargins&) override;

private:
    // The longer procedures, and the accessors of the property table, each in a file of its own.
    friend class ZKGroupChildren;
    friend class ZKGroupInput;
    friend class ZKGroupLayout;
    friend class ZKGroupProperties;
    friend class ZKGroupRecord;

    bool moveFocus(bool fromEdge, ZKFocusOrder order);
    bool acceptFocus(ZKControl& child);
    bool moveFocusByArrow(ZKFocusOrder order);
    // In the pointer tool: the group is moved and resized as a whole rather than its children.
    bool isEditedAsWhole() const;
    // The child under the mouse loses it, and the group forgets it.
    void dropMouseChild();
    // Hands a mouse-down or double-down to the child under the mouse.
    bool pressChild(bool (ZKControl::*press)(uint16_t), uint16_t button);
    // A move while the button is up, in a pointing tool.
    bool trackPointer(int16_t x, int16_t y);
    // Like computeBounds after a child was added, without looking at the others.
    bool growBounds(const ZKControl& child);
    ZKRectangle contentBounds() const;
    ZKRectangle withMarginsAndBorder(ZKRectangle bounds) const;
    ZKRectangle rectForBounds(ZKRectangle bounds) const;
    bool keepsRect() const;
    int32_t labelHeight() const;
    bool finishBoundsChange(const ZKRectangle& oldRect, const ZKRectangle& oldBounds);
    void followMouseInside();
    void moveContent(int32_t dx, int32_t dy);
    void startContentAtTopLeft();
    bool scrollBy(int32_t delta, ZKScrollbarOrientation axis, ZKScrollRedraw redraw);
    void sendResizeIfChanged(const ZKRectangle& old);
    void forgetChild(const ZKControl* control);
    ZKIOStatus loadOwnFields(ZKIOHandle& stream, uint32_t version);
    ZKIOStatus loadChildren(ZKIOHandle& stream, uint32_t version);
    bool takeAsScrollbar(std::unique_ptr<ZKControl>& child);
    void fitBoundsOfOriginalVersion();
    // Where the top edge of the border is left open for the label, from its left to its right, in card pixels.
    struct LabelGap {
        int32_t left;
        int32_t right;
    };
    void drawFrame(ZKGraphicsContext& context);
    void drawNamedFrame(ZKGraphicsContext& context, ZKStringRef label);
    void drawGappedOutline(ZKGraphicsContext& context, const ZKRectangle& outline, const LabelGap& gap,
                           ZKColorSlot color) const;

    // From the group's left, past its border, to where the gap for the label begins.
    static constexpr int16_t kLabelOffset = 6;
    // Between the ends of the gap and the label's text.
    static constexpr int16_t kLabelGapPadding = 2;

    ZKObjectList<ZKControl> m_children;
    std::unique_ptr<ZKScrollbar> m_hScrollbar;
    std::unique_ptr<ZKScrollbar> m_vScrollbar;
    ZKRef<ZKStringRef> m_label;

    ZKObjectHandle m_focusedChild;
    ZKObjectHandle m_lastFocusedChild;
    ZKObjectHandle m_pendingChild; // The child whose press or key is being handled.
    ZKObjectHandle m_mouseChild;

    ZKRectangle m_boundingRect;
    int32_t m_hScroll = 0;
    int32_t m_vScroll = 0;
    uint32_t m_layerOnCard = 0; // 0 when none is recorded.
    uint16_t m_scrollbarWidth = 0;
    bool m_boundsCoverChildren = false; // The bounding rectangle was computed from at least one child.
    bool m_mousePressed = false;
    bool m_locksUpdates = false;
    bool m_clipsToRect = false;
};

// The object as a group, or null if it is null or no group.
inline ZKGroup* ZKAsGroup(ZKObject* object)
{
    return object && object->is(ZKObjectType::Group) ? static_cast<ZKGroup*>(object) : nullptr;
}
