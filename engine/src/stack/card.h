// A card: one page of a stack. The stack owns the controls; a card lists the ones that appear on it, in layer order.
#pragma once

#include "object/control.h"
#include "stack/control_ref.h"
#include "stack/find_mode.h"
#include "stack/object_list.h"
#include "stack/ordinal.h"

#include <memory>
#include <unordered_map>
#include <vector>

enum class ZKCardFlag : uint32_t {
    CantDelete = 1u << 14,
    Marked = 1u << 15,
    DontSearch = 1u << 16,
};

enum class ZKCardState : uint32_t {
    Marquee = 0xFu << 8,
    HoldsControls = 1u << 14, // The card is out of its stack, and owns its controls.
    MouseInside = 1u << 15,
};

// What a copy of a card is: the caller's, or a new card after the default stack's current one, which shares that
// card's backgrounds (a new card) or takes copies of the source's own controls (a copied card).
enum class ZKCardCopy : uint8_t { Detached, WithBackgrounds, WithControls };

// Which of the messages that open a card's groups and controls a walk sends: preOpenBackground and preOpenControl,
// before the card is shown, or openBackground and openControl.
enum class ZKOpenMessage : bool { PreOpen, Open };

// What a part of ZKObjectType::Undefined stands for: both, or whatever HyperCard addressing makes the default.
enum class ZKUndefinedPart : bool { MeansBoth, MeansAddressingDefault };

// Wherever a lookup takes a `part`, ZKObjectType::Background means the background groups and what is in them,
// ZKObjectType::Card everything else, and ZKObjectType::Undefined both, or the default of HyperCard addressing.
class ZKCard final : public ZKObject {
public:
    ZKCard();
    // The copy refers to the same control ids; no control is copied.
    ZKCard(const ZKCard& other);
    ~ZKCard() override;

    ZKObjectType getType() const override { return ZKObjectType::Card; }
    const char* getTypeName() const override { return "card"; }
    const ZKPropertyTable* getPropertyTable() const override;
    ZKThemeControlType getThemeControlType() const override;

    // Life

    // A detached copy belongs to the caller; any other joins the default stack after its current card.
    ZKCard* clone(ZKCardCopy kind);
    void open() override;
    void close() override;
    bool performDelete() override;
    void paste() override;

    bool visit(ZKVisitOptions options, uint32_t part, ZKObjectVisitor& visitor) override;
    bool visitSelf(ZKObjectVisitor& visitor) override { return visitor.onCard(*this); }
    bool visitChildren(ZKVisitOptions options, uint32_t part, ZKObjectVisitor& visitor) override;

    // The text of fields and the hilites of buttons, on their way from one card id to another.
    void copyControlData(ZKCard& source);
    void restoreControlData(bool fromOtherStack);

    bool isMarked() const { return hasFlag(ZKCardFlag::Marked); }
    void setMarked(bool marked) { setFlag(ZKCardFlag::Marked, marked); }
    // A background id of 0 matches every card.
    bool matchesFilter(uint32_t backgroundId, bool markedOnly) const;
    bool matchesId(uint32_t id) const { return m_id == id || (m_altId != 0 && m_altId == id); }
    void setSize(uint16_t width, uint16_t height);
    // Sets the size and marks what the change exposes for redrawing: the new strips, or with a border all of it.
    void resizeWithRedraw(uint16_t width, uint16_t height);

    // Messages. The four walks answer false when a handler failed.

    ZKExecStatus handleMessage(ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters,
                               ZKObject* passFrom) override;
    // Its references are refreshed and its backgrounds offered the message on the way.
    bool takesOwnMessagesDirectly() const override { return false; }
    // Backgrounds that the other card places too are left out.
    bool openBackgrounds(ZKOpenMessage message, const ZKCard* previous);
    bool closeBackgrounds(const ZKCard* next);
    bool openControls(ZKOpenMessage message);
    bool closeControls();

    bool recomputeFonts(ZKFont* parentFont, ZKFontChange change = ZKFontChange::IfDifferent) override;
    void inheritedPropertyChanged() override;
    void toolChanged(ZKTool tool) override;
    void geometryChanged(const ZKRectangle& rect) override;
    void registerAccelerators(ZKStack* stack);
    void unregisterAccelerators(ZKStack* stack);

    // The list of controls

    // Bottom layer first; each entry converts to its ZKControl*. Walk ZKHandlesOf(controls()) to run scripts.
    const std::vector<ZKControlRef>& controls();
    // Those of them that are groups.
    const std::vector<ZKGroup*>& groups();
    // Finds the controls of a closed card again if any has left the stack, and drops those that are gone.
    void refreshReferences();

    // These two leave the stack's list of controls alone. Removing answers false for a control that is not placed.
    void addControl(ZKControl* control);
    bool removeControl(ZKControl* control, ZKChildReferences references = ZKChildReferences::Forgotten);
    // These two keep it in step, but neither open nor close the control.
    void insertChild(ZKControl* control, ZKControl* above) override;
    void removeChild(ZKControl* control) override;
    void relayer(ZKControl* control, ZKControl* above) override;
    // The layer counts every control from 1, those inside groups too.
    bool relayerControl(ZKControl* control, uint32_t layer);

    // The control's index in controls().
    std::optional<size_t> findControlNode(const ZKControl* control);
    bool placesId(uint32_t id) const;
    void changeReferenceId(uint32_t oldId, uint32_t newId);
    // The control no longer has the focus or the mouse, and is not told.
    void forgetControl(const ZKControl* control);

    // Finding controls. Each answers null when there is none.

    // The part a control lies in, Background or Card: its card-level control decides, so that the contents of a
    // plain group are card part.
    static ZKObjectType partOf(const ZKControl& control);

    // Answers whether `control` was met. `number` is its number or, if not, the count of all.
    bool countControls(ZKObjectType type, ZKObjectType part, const ZKObject* control, uint32_t& number,
                       ZKUndefinedPart undefined = ZKUndefinedPart::MeansAddressingDefault);
    uint32_t countControls(ZKObjectType type, ZKObjectType part = ZKObjectType::Undefined);
    ZKControl* findControlByNumber(uint32_t number, ZKObjectType type, ZKObjectType part = ZKObjectType::Undefined);
    ZKControl* getControlByOrdinal(ZKOrdinal ordinal, ZKObjectType type, ZKObjectType part = ZKObjectType::Undefined);
    ZKControl* getControlById(uint32_t id, ZKObjectType type, ZKObjectType part = ZKObjectType::Undefined);
    // A name that is a number picks by number.
    ZKControl* findControlByName(ZKNameRef name, ZKObjectType type, ZKObjectType part = ZKObjectType::Undefined);
    ZKControl* resolveControl(ZKOrdinal ordinal, ZKStringRef text, ZKObjectType type,
                              ZKObjectType part = ZKObjectType::Undefined);
    ZKControl* getControlByLayer(uint32_t layer);
    // The card itself where there is no control.
    ZKObject* getControlAtPoint(int16_t x, int16_t y);
    // "card button 3", "bkgnd button 1" or the empty string.
    bool getHilitedButtonOfFamily(uint16_t family, bool background, ZKStringRef& text);
    // With `resume`, from the text that was found last.
    bool findText(ZKExecutionContext& context, ZKFindMode mode, ZKStringRef pattern, bool resume, bool firstWord);

    // Input

    void gainKeyboardFocus() override;
    void loseKeyboardFocus() override;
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
    void handleTimerMessage(ZKNameRef name, ZKParameter* parameters) override;
    // Whether the card is showing a popup menu, which then takes the mouse.
    bool tracksMenu() const;

    void setFocus(ZKControl* control);
    // Looks for the control under the point.
    bool updateMouseFocus(int16_t x, int16_t y, ZKFocusPass pass);
    // These go down through groups.
    ZKControl* getFocusedControl() const;
    ZKControl* getMouseControl() const;
    static ZKControl* getGlobalMouseControl();
    // The button went down on the card and is still down.
    bool isMousePressed() const { return m_mousePressed; }
    void clearMousePressed() { m_mousePressed = false; }

    // Return clicks the active default button, or else the card's own, which is the active one when the card opened.
    ZKButton* defaultButton() const;
    ZKButton* activeDefaultButton() const;
    void setDefaultButton(ZKButton* button);
    void setActiveDefaultButton(ZKButton* button);
    void forgetButton(const ZKButton* button);

    // Drawing

    // The border lies along the whole card, so a change of it redraws the stack.
    void setShowBorder(ZKExecutionContext& context, bool on) override;
    void setBorderWidth(ZKExecutionContext& context, uint16_t width) override;
    void setThreeD(ZKExecutionContext& context, bool on) override;

    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty);
    void drawBackground(ZKGraphicsContext& context, const ZKRectangle& dirty);
    void drawBorder(ZKGraphicsContext& context, const ZKRectangle& dirty);
    void drawSelectionHandles(ZKGraphicsContext& context);
    void drawMarquee(ZKGraphicsContext& context);
    bool hasMarquee() const { return hasState(ZKCardState::Marquee); }
    ZKRectangle getControlsBounds();

    // The card's side of the tile cache. The neighbours may be null.

    void layerInserted(ZKControl* control, ZKControl* below, ZKControl* above);
    void layerRemoved(ZKControl* control, ZKControl* below, ZKControl* above);
    void selectionBoundsChanged(const ZKRectangle& oldRect, const ZKRectangle& newRect);
    void renderLayers();
    bool renderForeground(ZKGraphicsContext& context, const ZKRectangle& dirty);
    bool renderBackground(ZKGraphicsContext& context, const ZKRectangle& dirty);

    // Stack files, and the controls that follow a card in a pickle

    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version) override;
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version) override;
    ZKIOStatus saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version) override;
    ZKIOStatus loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length) override;
    ZKIOStatus saveControls(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version);
    // The card holds the controls until it is pasted.
    ZKIOStatus loadControls(ZKIOHandle& stream, uint32_t version);

    // Properties

    void ownAppearanceChanged(ZKAppearanceChange change) override;

private:
    friend class ZKStack;
    friend class ZKGroup;

    // The border of a card in a menu in the Macintosh look, whatever its own width.
    static constexpr uint16_t kMenuBorderWidth = 3;
    bool hasMenuLook() const;

    // The longer procedures, each in a file of its own.
    friend class ZKCardCloning;
    friend class ZKCardFocus;
    friend class ZKCardLayers;
    friend class ZKCardLookup;
    friend class ZKCardMouse;
    friend class ZKCardProperties;

    void giveUpControls();
    void noteReferencesChanged();
    // Answers whether any reference changed.
    bool resolveReferences(ZKStack& stack);
    void placeBackgroundsOf(ZKCard* card);
    void cloneControlsOf(ZKCard& source, ZKStack& stack);
    bool mayBeDeleted();
    bool sendDeletionMessages();
    void holdOwnControls(ZKStack& stack);
    void redrawIfCurrent();
    const std::vector<ZKControl*>& numbering(ZKObjectType type, ZKObjectType part);
    void placeAtLayer(ZKControl& control, ZKControl* anchor, uint32_t layer);
    void fontsChanged();
    ZKObjectType defaultPart(ZKObjectType type, ZKObjectType part) const;
    ZKControl* found(ZKControl* control);
    ZKControl* findByIdAmongControls(uint32_t id, ZKObjectType type, ZKObjectType part);
    static const ZKControl* cardLevelControlOf(const ZKControl& control);
    ZKExecStatus offerToBackgrounds(ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters,
                                    const ZKObject* passFrom, ZKExecStatus status);

    // What a walk over every card reads of each, side by side so that it spans few cache lines.
    std::vector<ZKControlRef> m_references;
    bool m_needsResolving = false; // Some reference holds only an id.
    uint64_t m_resolvedEpoch = 0;  // The stack's control epoch for which the references are good.
    mutable size_t m_position = 0; // Where the stack last saw the card in its list.

    std::vector<ZKGroup*> m_groups;
    // The controls of each type and part, in the order in which they are numbered; made on first use, and held apart
    // because most cards are never asked for a control by number.
    std::unique_ptr<std::unordered_map<uint32_t, std::vector<ZKControl*>>> m_numberings;
    uint64_t m_numberingEpoch = 0;

    // What the card owns while it is out of its stack.
    ZKObjectList<ZKControl> m_heldControls;
    ZKCardDataList m_controlData;

    // Controls directly on the card.
    ZKObjectHandle m_focused;
    ZKObjectHandle m_previousFocused;
    ZKObjectHandle m_mouseControl;
    ZKObjectHandle m_defaultButton;
    ZKObjectHandle m_activeDefaultButton;
    bool m_mousePressed = false;
    bool m_selectionStarted = false;

    // The tile cache's numbers for the layers of the selection handles and the background; 0 for none.
    uint32_t m_foregroundLayer = 0;
    uint32_t m_backgroundLayer = 0;
    // Where the handles of the last frame were, so that the next one can tell when they have moved.
    std::vector<ZKRectangle> m_handleRects;
};
