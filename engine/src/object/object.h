// The base class of everything a stack is made of, and of the dispatch root: identity, appearance, script, behaviour,
// custom properties, and the interface through which the engine reaches any object.
#pragma once

#include "foundation/base.h"
#include "foundation/ref.h"
#include "lang/exec_status.h"
#include "object/deletion_pool.h"
#include "object/named_color.h"
#include "object/object_handle.h"
#include "object/object_type.h"
#include "object/object_visitor.h"
#include "support/geometry.h"
#include "support/io_status.h"
#include "text/text_style.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class ZKArgumentSlots;
class ZKCustomPropertySet;
class ZKExecValue;
class ZKExecutionContext;
class ZKFont;
class ZKGraphicsContext;
class ZKHandler;
class ZKHandlerList;
class ZKIOHandle;
class ZKImage;
class ZKNativeLayer;
class ZKObjectReader;
class ZKObjectWriter;
class ZKParameter;
class ZKParentScriptUse;
class ZKPattern;
class ZKPlatformWindow;
struct ZKImageBitmap;
struct ZKPropertyTable;
struct ZKUndoRecord;
enum class ZKHandlerKind : uint8_t;
enum class ZKInk : uint8_t;
enum class ZKPropertyCode : uint16_t;
enum class ZKThemeControlType : uint32_t;
enum class ZKTool : uint8_t;

// What closing a popup menu does besides: give the keyboard back to where it was before the menu opened, unless a mouse
// button is still down, and disarm the button that opened it.
struct ZKMenuClosing {
    bool returnFocus = false;
    bool disarm = true;
};

// What the empty name of a custom property set stands for: the default set, whose name it is, or the current set.
enum class ZKEmptySetName : bool { MeansDefault, MeansCurrent };
// Whether an open menu also grabs the pointer for its object's window, or only has every event routed to it.
enum class ZKMenuPointer : bool { Grabbed, Routed };
// How a message goes to an object. `changeDefault` makes the object the target and its stack the default stack. `send`
// marks a delivery on behalf of a script, whose caller reports errors. `force` reaches even a disabled object.
struct ZKMessageDelivery {
    bool changeDefault = true;
    bool send = false;
    bool force = false;
};

// Whether a property is asked for as the object's own value or as its effective one, which may come from an owner.
enum class ZKPropertyForm : bool { Plain, Effective };

constexpr ZKPropertyForm ZKPropertyFormOf(bool effective)
{
    return effective ? ZKPropertyForm::Effective : ZKPropertyForm::Plain;
}

// Whether a stack file record carries its extended data section in any case (in files whose format has one), as a
// stack's own record does, or only when the object has something that only that section can keep.
enum class ZKExtendedData : bool { IfNeeded, Always };

constexpr ZKExtendedData ZKExtendedDataAlwaysIf(ZKExtendedData asked, bool needed)
{
    return needed ? ZKExtendedData::Always : asked;
}

// Which paint an object draws with for a purpose: the hilited one, the theme's for an opaque background, and the
// theme's alternate colour.
struct ZKPaintChoice {
    bool hilited = false;
    bool useTheme = false;
    bool alternate = false;
};

// Whether recomputing an object's fonts counts as a change only where a font differs, or in any case, so that what
// takes its font from the object is laid out again.
enum class ZKFontChange : bool { IfDifferent, Always };

// Whether a snapshot of a control takes in its bitmap effects and the area they reach, or only the control itself.
enum class ZKSnapshotEffects : bool { Omitted, Included };

// The effective font of an object. The name is borrowed.
struct ZKFontAttributes {
    ZKNameRef name = nullptr;
    uint16_t size = 0;
    uint16_t style = 0;
    uint8_t explicitMembers = 0; // The ZKFontFlag bits of the members that the object or an owner sets.
};

// What an object fills with: a pattern laid out from an origin, or else a colour.
struct ZKPaint {
    bool isPattern = false;
    ZKColor color{};
    ZKPattern* pattern = nullptr; // Null when the pattern's image cannot be found.
    ZKPoint patternOrigin{};
};

// The pixels that an object covers, for the intersection test.
struct ZKObjectShape {
    enum class Kind : uint8_t {
        None,
        Rectangle, // Every pixel that lies in both `bounds` and `rectangle`.
        Mask,      // The alpha of `mask`, laid at `origin`.
        Drawn,     // Whatever the object draws inside `bounds`.
    };

    Kind kind = Kind::None;
    ZKRectangle bounds{};
    ZKRectangle rectangle{};
    const ZKImageBitmap* mask = nullptr;
    float scale = 1;
    ZKPoint origin{};
};

// The values of the layer, shadow and encoding properties.
struct ZKLayerNumber {
    int32_t layer = 0;
};

struct ZKShadow {
    bool isBoolean = true;
    int16_t value = 0;
};

enum class ZKTextEncodingKind : uint32_t { Native, Unicode, Mixed };

// The places of a rectangle that are properties of their own.
enum class ZKEdge : uint8_t { Left, Top, Right, Bottom };
// What a change of an object's own colours, patterns, text attributes or theme touches.
enum class ZKAppearanceChange : uint8_t { Paint, Font };
enum class ZKAnchor : uint8_t { Center, TopLeft, TopRight, BottomLeft, BottomRight };
// Where a mouse button came up: inside the window that took the press, which sends mouseUp, or outside it (or the
// press was lost), which sends mouseRelease.
enum class ZKButtonRelease : bool { Inside, Outside };

class ZKObject {
public:
    ZKObject();
    // The copy is closed, unselected and without an id; its owner is the source's, or the default stack.
    ZKObject(const ZKObject& other);
    ZKObject& operator=(const ZKObject&) = delete;
    // By the time this runs only the base's own close is left, so a class that overrides close() closes itself first.
    virtual ~ZKObject();

    // Identity and place in the tree

    virtual ZKObjectType getType() const { return ZKObjectType::Undefined; }
    virtual const char* getTypeName() const { return "control"; }
    bool is(ZKObjectType type) const { return getType() == type; }
    bool isControl() const { return ZKObjectTypeIsControl(getType()); }

    uint32_t id() const { return m_id; }
    uint16_t altId() const { return m_altId; }
    ZKNameRef name() const { return m_name.get(); }
    ZKObject* owner() const { return m_owner; }
    // These replace the field and no more; the property setters make the checks and send the messages.
    void storeId(uint32_t id) { m_id = id; }
    void storeName(ZKNameRef name);
    void storeNameFromString(const char* name);
    void setOwner(ZKObject* owner);

    bool isNamed(ZKNameRef name) const;
    bool isUnnamed() const;
    ZKRef<ZKStringRef> formatName(ZKNameForm form) const;
    // The same by property code; false for a code that is no name form.
    bool getNameProperty(ZKPropertyCode code, ZKStringRef& text) const;

    // An object without an owner answers the default stack.
    virtual ZKStack* getStack() const;
    // The card of the object's stack with that id, or its current card for 0.
    ZKCard* getCard(uint32_t id = 0) const;
    ZKPlatformWindow* getWindow() const;
    // Whether `other` is this object, or lies inside this group.
    bool isOwnedBy(const ZKObject* other) const;
    // The tool in effect for this object in its stack.
    ZKTool currentTool() const;

    // A class that keeps a plain pointer to another object forgets it here.
    virtual void removeReferenceTo(ZKObject*) {}
    // Containers move a child just below `above`, or to the top for null.
    virtual void relayer(ZKControl* /*control*/, ZKControl* /*above*/) {}
    virtual void removeChild(ZKControl*) {}
    virtual void insertChild(ZKControl* /*control*/, ZKControl* /*above*/) {}

    // Bits. A test answers whether any of the bits is set. A change answers whether it did anything: it sets bits only
    // when all of them are clear.

    uint32_t flags() const { return m_flags; }
    void storeFlags(uint32_t flags) { m_flags = flags; }
    bool hasFlag(ZKBits bits) const { return (m_flags & bits.mask) != 0; }
    void setFlag(ZKBits bits, bool on) { assignBits(m_flags, bits, on); }
    bool changeFlag(ZKBits bits, bool on) { return changeBits(m_flags, bits, on); }

    uint32_t state() const { return m_state; }
    bool hasState(ZKBits bits) const { return (m_state & bits.mask) != 0; }
    void setState(ZKBits bits, bool on) { assignBits(m_state, bits, on); }
    bool changeState(ZKBits bits, bool on) { return changeBits(m_state, bits, on); }

    bool hasExtraFlag(ZKBits bits) const { return (m_extraFlags & bits.mask) != 0; }
    void setExtraFlag(ZKBits bits, bool on) { assignBits(m_extraFlags, bits, on); }

    bool hasFontFlag(ZKBits bits) const { return (m_fontFlags & bits.mask) != 0; }
    void setFontFlag(ZKBits bits, bool on) { assignBits(m_fontFlags, bits, on); }

    void setMessagesEnabled(bool on) { setState(ZKObjectState::NoMessages, !on); }
    bool isDisabled() const { return hasFlag(ZKObjectFlag::Disabled); }
    bool isSelected() const { return hasState(ZKObjectState::Selected); }
    // With `effective`, every group around the object has to be visible too.
    bool isVisible(bool effective = true) const;
    bool getShowInvisibles() const;
    // The object's own flag is set, or its stack shows invisible objects.
    bool isVisibleOrShown() const { return hasFlag(ZKObjectFlag::Visible) || getShowInvisibles(); }
    bool isSelectable(bool ownOnly = false) const;

    // Life

    // Opens are counted; the font, patterns and native layer are held from the first open to the last close.
    virtual void open();
    virtual void close();
    bool isOpen() const { return m_openCount != 0; }
    uint32_t openCount() const { return m_openCount; }

    virtual void select() { setState(ZKObjectState::Selected, true); }
    virtual void deselect() { setState(ZKObjectState::Selected, false); }
    // Takes the object out of its stack. When that succeeds the caller schedules its deletion, or keeps it for undo.
    virtual bool performDelete();
    // Hands the object to a deletion pool, unless it is destroyed together with its owner.
    virtual void scheduleDeletion(bool withOwner = false);
    // Its deletion, or that of one of its owners, has been scheduled: scripts no longer reach it.
    bool isDoomed() const;
    virtual void paste();
    // Takes the step back and turns the record into the opposite step.
    virtual void undo(ZKUndoRecord& record);
    virtual void freeUndoRecord(ZKUndoRecord&) {}

    virtual bool visit(ZKVisitOptions options, uint32_t part, ZKObjectVisitor& visitor);
    virtual bool visitSelf(ZKObjectVisitor& visitor) { return visitor.onObject(*this); }
    virtual bool visitChildren(ZKVisitOptions, uint32_t /*part*/, ZKObjectVisitor&) { return true; }
    virtual bool containsWidget();

    // Messages

    ZKExecStatus sendMessage(ZKNameRef name, ZKParameter* parameters = nullptr, ZKMessageDelivery delivery = {});
    ZKExecStatus sendMessageWithArguments(ZKNameRef name, std::initializer_list<ZKValueRef> arguments);
    ZKExecStatus sendMessageWithIntegers(ZKNameRef name, std::initializer_list<int64_t> arguments);
    ZKExecStatus sendMessageWithArgument(ZKNameRef name, ZKValueRef argument);
    ZKExecStatus sendMessageWithInteger(ZKNameRef name, int64_t argument);
    // Sends only when the object or one of its behaviours handles the message; answers "normal" otherwise.
    ZKExecStatus sendMessageIfHandled(ZKHandledMessage message, ZKNameRef name);
    // A null `passFrom` keeps the message from going on to the owner.
    virtual ZKExecStatus handleMessage(ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters, ZKObject* passFrom);
    // Whether a message that starts here and that a handler of this object's own script takes may run that handler
    // at once, as handleOwnMessage() does: there is no behaviour, and nothing to do before the script is searched.
    virtual bool takesOwnMessagesDirectly() const { return !m_parentScript; }
    // What handleMessage does with this object as `passFrom`, once the search of its script has found the handler: runs
    // it with what `arguments` gives, and sends on along the path what it passes. `Arguments` is where the arguments
    // come from: a list (ZKListedArguments), or values that a call binds straight into the frame; object_run.h says
    // what it answers, and holds the definition.
    template <typename Arguments>
    [[gnu::always_inline]] inline ZKExecStatus handleOwnMessage(ZKHandler& handler, ZKHandlerKind kind, ZKNameRef name,
                                                                Arguments& arguments);
    // What the object does before it takes any message. Mostly nothing has changed since the message before found the
    // object ready, which its rectangle and flags tell without a call.
    void readyForMessage(ZKNameRef name)
    {
        if (m_messageReadiness.holdsFor(m_rect, m_flags)) [[likely]] {
            assert(staysReadyForMessage());
            return;
        }
        prepareForMessage(name);
    }
    // The object's own script and its behaviours, with their "before" and "after" handlers.
    ZKExecStatus handleMessageLocally(ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters);
    ZKExecStatus handleMessageInBehaviors(ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters);
    ZKExecStatus executeHandler(ZKHandler& handler, ZKParameter* parameters);
    // The same for arguments that are all passed by value (see ZKHandler::exec), when the caller has pinned the object.
    // Its definition is in object/object_run.h, so that a call can run the handler without a call of its own between.
    [[gnu::always_inline]] inline ZKExecStatus executeHandler(ZKHandler& handler, ZKArgumentSlots& arguments);
    ZKExecStatus executeBehaviorHandler(ZKHandler& handler, ZKParameter* parameters, ZKParentScriptUse& use);
    // A pending message of the engine's own falls due.
    virtual void handleTimerMessage(ZKNameRef name, ZKParameter* parameters);
    // A message that a script sent for later falls due. If nobody handles it, `statement` is run instead.
    void handleScriptedTimerMessage(ZKNameRef name, ZKParameter* parameters, ZKStringRef statement);

    // While messages are watched: tells the object, by `report` (messageHandled or messageNotHandled), of a handler's
    // kind and name.
    void traceMessage(ZKNameRef report, ZKHandlerKind kind, ZKNameRef name);
    void sendErrorDialog();
    void sendHelp();
    void sendEditScript(ZKValueRef extra = nullptr);
    // Queues the next "idle" message after the idle rate.
    void scheduleIdleMessage();

    // Script and behaviour

    // The text as it is held, which is scrambled for a protected stack.
    ZKStringRef script() const { return m_script.get(); }
    void setScriptText(ZKStringRef text);
    bool isScriptScrambled() const { return m_isScriptScrambled; }
    void setScriptScrambled(bool scrambled) { m_isScriptScrambled = scrambled; }
    // Null until the script has been parsed, and for one that is empty or does not parse.
    ZKHandlerList* handlerList() const { return m_handlers.get(); }
    bool isRunningHandler() const { return m_runningHandlers != 0; }
    bool handles(ZKBits messages) const { return (m_handledMessages & messages.mask) != 0; }
    void setHandles(ZKBits messages, bool on) { assignBits(m_handledMessages, messages, on); }

    // With `report`, a failure is sent to the object as "scriptParsingError". A script that is parsed already, or
    // that failed to parse, is taken as it stands; reparsing parses it whatever came before.
    bool parseScript(bool report);
    bool reparseScript(bool report);
    ZKHandler* findHandler(ZKHandlerKind kind, ZKNameRef name);
    bool hasHandler(ZKHandlerKind kind, ZKNameRef name) { return findHandler(kind, name) != nullptr; }
    // Looks at the scripts of the object and its behaviours as far as they are parsed.
    bool handlesMessage(ZKNameRef name) const;
    // Runs the text as the body of a command handler. Errors are dropped. The body sees `parameters` as its own.
    bool executeStatements(ZKStringRef text, ZKParameter* parameters = nullptr);
    // The same, answering how the body ended; a text that does not parse ends in error.
    ZKExecStatus runStatements(ZKStringRef text, ZKParameter* parameters = nullptr);
    void evaluateExpression(ZKExecutionContext& context, ZKStringRef text, ZKValueRef& value);

    ZKParentScriptUse* getParentScriptUse() const { return m_parentScript.get(); }
    // Whether some object has this one as its behaviour.
    bool isUsedAsBehavior() const { return m_isBehavior; }
    void setUsedAsBehavior(bool used) { m_isBehavior = used; }
    virtual bool resolveParentScript();

    // Input

    virtual void gainKeyboardFocus() {}
    virtual void loseKeyboardFocus() {}
    // `fromEnd` makes a container start again at its first or last control.
    virtual bool takeFocusForward(bool fromEnd);
    virtual bool takeFocusBackward(bool fromEnd);
    // Each answers whether the event was used.
    virtual bool handleKeyDown(ZKStringRef text, uint32_t key);
    virtual bool handleKeyUp(ZKStringRef text, uint32_t key);
    virtual bool handleMouseMove(int16_t x, int16_t y);
    virtual bool handleMouseDown(uint16_t button);
    virtual bool handleMouseUp(uint16_t button, ZKButtonRelease release);
    virtual bool handleDoubleDown(uint16_t /*button*/) { return false; }
    virtual bool handleDoubleUp(uint16_t /*button*/) { return false; }
    virtual void takeMouseFocus(ZKControl* control);
    virtual void loseMouseFocus() {}
    virtual void handleDragStart();

    // Routes the input to a popup menu until it closes. False when a menu is open already.
    bool openMenu(ZKStack* menu, ZKMenuPointer pointer = ZKMenuPointer::Grabbed);
    virtual void closeMenu(ZKMenuClosing how = {});

    // Geometry

    const ZKRectangle& rect() const { return m_rect; }
    virtual ZKRectangle getRectangle(bool effective) const;
    virtual uint16_t getFocusBorderWidth() const { return 0; }
    virtual void setRect(const ZKRectangle& rect) { m_rect = rect; }
    // setRect, then geometryChanged. Nothing is redrawn.
    void applyRect(const ZKRectangle& rect);
    // What the geometry properties do: also redraws, refits the owning group and follows the mouse.
    void setRectangle(const ZKRectangle& rect, ZKPropertyForm form);
    void alignRect(const ZKRectangle& against, ZKPlacement horizontal, ZKPlacement vertical);
    // Refits the owning group, if it follows its contents; answers whether its bounds changed.
    bool updateOwnerGroupBounds();
    void afterVisibilityChange();

    virtual bool getShape(ZKObjectShape& shape);
    virtual void releaseShape(ZKObjectShape&) {}
    // Whether both objects have a pixel of at least that alpha in the same place; 0 compares their rectangles.
    bool intersects(ZKObject& other, uint32_t threshold);

    // Notifications

    virtual void inheritedPropertyChanged() {}
    // After the base setter of an appearance property. Cards and stacks redraw their whole window for it.
    virtual void ownAppearanceChanged(ZKAppearanceChange) {}
    virtual void toolChanged(ZKTool tool);
    virtual void layerChanged();
    virtual void visibilityChanged(bool visible);
    virtual void geometryChanged(const ZKRectangle& rect);
    virtual void viewportChanged(const ZKRectangle& viewport);
    virtual void attachNativeLayer();
    virtual void detachNativeLayer();
    // Answers whether the object still refers to the image.
    virtual bool imageChanged(ZKImage* /*image*/, bool /*deleting*/) { return false; }

    ZKNativeLayer* getNativeLayer() const { return m_nativeLayer.get(); }
    void setNativeLayer(std::unique_ptr<ZKNativeLayer> layer);
    void* exportNativeLayer() const;

    // Events are only marked while a development tool listens to the object.
    void setListenedTo(bool on) { m_isListenedTo = on; }
    void markForListeners(ZKListenerEvent event = ZKListenerEvent::PropertyChanged);
    uint8_t takeListenerEvents() { return std::exchange(m_listenerEvents, 0); }

    // Colours and patterns. A slot holds a colour or a pattern: storing one removes the other.

    const ZKNamedColor* ownColor(ZKColorSlot slot) const;
    void storeColor(ZKColorSlot slot, const ZKNamedColor& color);
    void removeColor(ZKColorSlot slot);
    std::optional<uint32_t> ownPatternId(ZKColorSlot slot) const;
    void storePattern(ZKColorSlot slot, uint32_t imageId);
    void removePattern(ZKColorSlot slot);
    bool setsColorOrPattern(ZKColorSlot slot) const { return ownColor(slot) || ownPatternId(slot); }
    bool setPatternByIndex(ZKColorSlot slot, ZKStringRef text);

    // The paint for a purpose: the object's own, an owner's, the theme's or the default.
    ZKPaint getColorOrPattern(ZKColorSlot purpose, bool inverted = false, bool useTheme = false,
                              bool alternate = false) const;
    // The colour that the effective colour properties read.
    ZKNamedColor getEffectiveColor(ZKColorSlot slot) const;
    // As 0xAARRGGBB, without asking the theme.
    std::optional<uint32_t> getEffectiveColorValue(ZKColorSlot slot) const;
    std::optional<ZKColor> getThemeColor(ZKColorSlot slot, bool alternate = false) const;
    void setForegroundForDrawing(ZKGraphicsContext& context, ZKColorSlot purpose, ZKPaintChoice choice = {}) const;

    uint8_t borderWidth() const { return m_borderWidth; }
    int8_t shadowOffset() const { return m_shadowOffset; }
    ZKInk ink() const { return m_ink; }
    // In per cent: 100 minus the blend level.
    uint8_t opacity() const { return m_opacity; }
    ZKTextAlign textAlign() const;
    ZKStringRef tooltip() const { return m_tooltip.get(); }

    // Looks in the stacks of the behaviours first, then in the object's own.
    ZKImage* resolveImage(ZKNameRef name, uint32_t id);
    ZKImage* resolveImageById(uint32_t id) { return resolveImage(nullptr, id); }
    ZKImage* resolveImageByName(ZKNameRef name) { return resolveImage(name, 0); }

    // Fonts and theme

    // Held while the object is open.
    ZKFont* font() const { return m_font; }
    ZKFontAttributes getFontAttributes() const;
    ZKNameRef getTextFont() const { return getFontAttributes().name; }
    uint16_t getTextSize() const { return getFontAttributes().size; }
    uint16_t getTextStyle() const { return getFontAttributes().style; }
    uint16_t getTextHeight() const;
    bool hasFontAttributes() const { return hasFontFlag(kZKOwnFontFlags); }
    // Stores the members that `members` (ZKFontFlag bits) selects; an empty name or a 0 makes one inherited again.
    void setFontAttributes(ZKBits members, ZKNameRef name, uint16_t size, uint16_t style);

    // Answers whether the object has a font of its own.
    bool recomputeFontsIfNeeded(bool inheritOnly = false);
    // Answers whether the font changed, which ZKFontChange::Always makes it claim in any case.
    virtual bool recomputeFonts(ZKFont* parentFont, ZKFontChange change = ZKFontChange::IfDifferent);
    bool inheritsParentFont() const;
    void releaseFont();
    // Works for a closed object too. The caller releases the font.
    ZKFont* copyFont();
    // The rectangle's origin is on the baseline.
    ZKRectangle measureText(ZKStringRef text);

    ZKObjectTheme getEffectiveTheme() const;
    virtual ZKThemeControlType getThemeControlType() const { return m_themeClass; }
    virtual uint32_t getThemePart() const { return 0; }
    virtual uint32_t getThemeState() const;

    // Drawing

    void drawShadow(ZKGraphicsContext& context, const ZKRectangle& rect, int16_t offset) const;
    void drawBorder(ZKGraphicsContext& context, const ZKRectangle& rect, ZKBorderStyle style, uint16_t width) const;
    void drawBorderOutline(ZKGraphicsContext& context, const ZKRectangle& rect, uint16_t width,
                           ZKColorSlot color = ZKColorSlot::Border) const;
    static void drawMarqueeRect(ZKGraphicsContext& context, const ZKRectangle& rect);
    static void drawDirectionalText(ZKGraphicsContext& context, int16_t x, int16_t y, ZKStringRef text, ZKFont* font);
    // `size` holds the width and height to scale the picture to. Null for a stack and for an empty area.
    std::unique_ptr<ZKImageBitmap> snapshotToBitmap(const ZKRectangle* area, const ZKPoint* size,
                                                    ZKSnapshotEffects effects, float scale = 1);
    void redrawIfControl();
    // Repaints part of the window without rendering any cached tile again.
    void dirtyWindowRect(const ZKRectangle& rect);

    // Stack files. The class writes its tag, then calls these for the common record.

    virtual ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version);
    virtual ZKIOStatus load(ZKIOHandle& stream, uint32_t version);
    virtual ZKIOStatus saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version);
    virtual ZKIOStatus loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length);
    // The extended data of a class that has none of its own: an empty section, then the object's.
    ZKIOStatus saveRemainder(ZKObjectWriter& writer, uint32_t part, uint32_t version);
    ZKIOStatus loadRemainder(ZKObjectReader& reader, uint32_t version, uint32_t length);
    ZKIOStatus saveCustomPropertySets(ZKIOHandle& stream, uint32_t version) const;
    ZKIOStatus loadCustomPropertySets(ZKIOHandle& stream, uint32_t version);

    bool needsFontRecord() const;
    bool needsTextFlags() const;
    uint16_t getLogicalFontIndex() const;
    void applyLogicalFont(uint16_t index);

    // Custom property sets. The first is the current one; the default set has the empty name.

    ZKNameRef getCurrentCustomPropertySetName() const;
    ZKCustomPropertySet* findCustomPropertySet(ZKNameRef name, ZKEmptySetName empty) const;
    ZKCustomPropertySet& findOrCreateCustomPropertySet(ZKNameRef name, ZKEmptySetName empty);

    // Property access. A failure has been added to the execution error list.

    virtual const ZKPropertyTable* getPropertyTable() const;
    virtual const ZKPropertyTable* getModePropertyTable() const;
    virtual bool getProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, ZKNameRef key,
                             ZKPropertyForm form, ZKExecValue& value);
    virtual bool setProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, ZKNameRef key,
                             ZKPropertyForm form, ZKExecValue& value);
    // These send the getprop or setprop message first. `selector` is the rest of a path, which only widgets support.
    virtual bool getCustomProperty(ZKExecutionContext& context, ZKNameRef setName, ZKNameRef key,
                                   ZKProperListRef selector, ZKExecValue& value);
    virtual bool setCustomProperty(ZKExecutionContext& context, ZKNameRef setName, ZKNameRef key,
                                   ZKProperListRef selector, ZKExecValue& value);
    ZKExecStatus sendGetPropMessage(ZKExecutionContext& context, ZKNameRef setName, ZKNameRef key, ZKValueRef& value);
    ZKExecStatus sendSetPropMessage(ZKExecutionContext& context, ZKNameRef setName, ZKNameRef key, ZKValueRef value);

    // For the engine's own use, with (context, part, code, form, value). A failure also fails the context. A
    // property is read as int32_t, uint32_t, ZKStringRef (a new reference) or ZKValueRef (the same), and set from bool,
    // int32_t, uint32_t, ZKStringRef, ZKDataRef or ZKPoint.
    template <typename T>
    bool getPropertyAs(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, ZKPropertyForm form, T& value);
    template <typename T>
    bool setPropertyFrom(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, ZKPropertyForm form, T value);
    // In a context of its own.
    bool setPropertyFromString(ZKPropertyCode code, ZKStringRef text);

    // Property setters that subclasses react to. One setter serves all eight slots of each kind.

    virtual void setId(ZKExecutionContext& context, uint32_t id);
    virtual void rename(ZKExecutionContext& context, ZKStringRef name);
    virtual void setPixelProperty(ZKExecutionContext& context, ZKColorSlot slot, std::optional<uint32_t> pixel);
    virtual void setColorProperty(ZKExecutionContext& context, ZKColorSlot slot, const ZKNamedColor& color);
    virtual void setPatternProperty(ZKExecutionContext& context, ZKColorSlot slot, std::optional<uint32_t> pattern);
    virtual void setTextHeight(ZKExecutionContext& context, std::optional<uint16_t> height);
    virtual void setTextFont(ZKExecutionContext& context, ZKStringRef font);
    virtual void setTextSize(ZKExecutionContext& context, std::optional<uint16_t> size);
    virtual void setTextStyle(ZKExecutionContext& context, const ZKTextStyle& style);
    virtual void setShowBorder(ZKExecutionContext& context, bool on);
    virtual void setShowFocusBorder(ZKExecutionContext& context, bool on);
    virtual void setBorderWidth(ZKExecutionContext& context, uint16_t width);
    virtual void setOpaque(ZKExecutionContext& context, bool on);
    virtual void setShadow(ZKExecutionContext& context, const ZKShadow& shadow);
    virtual void setThreeD(ZKExecutionContext& context, bool on);
    virtual void setVisible(ZKExecutionContext& context, uint32_t part, bool on);
    virtual void setInvisible(ZKExecutionContext& context, uint32_t part, bool on);
    virtual void setEnabled(ZKExecutionContext& context, uint32_t part, bool on);
    virtual void setDisabled(ZKExecutionContext& context, uint32_t part, bool on);
    virtual void setInk(ZKExecutionContext& context, ZKInk ink);
    virtual void setCantSelect(ZKExecutionContext& context, bool on);
    virtual void setBlendLevel(ZKExecutionContext& context, uint16_t level);
    virtual void setWidth(ZKExecutionContext& context, uint16_t width);
    virtual void setEffectiveWidth(ZKExecutionContext& context, uint16_t width);
    virtual void setHeight(ZKExecutionContext& context, uint16_t height);
    virtual void setEffectiveHeight(ZKExecutionContext& context, uint16_t height);
    virtual void setRectProperty(ZKExecutionContext& context, ZKRectangle rect);
    virtual void setEffectiveRect(ZKExecutionContext& context, ZKRectangle rect);
    virtual void setTheme(ZKExecutionContext& context, ZKObjectTheme theme);

    // The other property getters and setters. The templates are defined in object_properties.h.

    void getId(ZKExecutionContext&, uint32_t&);
    template <ZKNameForm form>
    void getName(ZKExecutionContext&, ZKStringRef&);
    template <ZKNameForm form>
    void getOwner(ZKExecutionContext&, ZKStringRef&);
    void getAltId(ZKExecutionContext&, uint32_t&);
    void setAltId(ZKExecutionContext&, uint32_t);
    void getLayer(ZKExecutionContext&, uint32_t part, ZKLayerNumber&);
    void setLayer(ZKExecutionContext&, uint32_t part, const ZKLayerNumber&);
    void getNumber(ZKExecutionContext&, uint32_t part, uint32_t&);
    void getScript(ZKExecutionContext&, ZKStringRef&);
    void setScript(ZKExecutionContext&, ZKStringRef);
    void getBehavior(ZKExecutionContext&, ZKStringRef&);
    void setBehavior(ZKExecutionContext&, ZKStringRef);
    void getProperties(ZKExecutionContext&, uint32_t part, ZKArrayRef&);
    void getEffectiveProperties(ZKExecutionContext&, uint32_t part, ZKArrayRef&);
    void setProperties(ZKExecutionContext&, uint32_t part, ZKArrayRef);

    void getCustomPropertySet(ZKExecutionContext&, ZKStringRef&);
    void setCustomPropertySet(ZKExecutionContext&, ZKStringRef);
    void getCustomPropertySets(ZKExecutionContext&, ZKStringRef&);
    void setCustomPropertySets(ZKExecutionContext&, ZKStringRef);
    void getCustomKeys(ZKExecutionContext&, ZKStringRef&);
    void setCustomKeys(ZKExecutionContext&, ZKStringRef);
    void getCustomKeysOfSet(ZKExecutionContext&, ZKNameRef setName, ZKStringRef&);
    void setCustomKeysOfSet(ZKExecutionContext&, ZKNameRef setName, ZKStringRef);
    void getCustomProperties(ZKExecutionContext&, ZKValueRef&);
    void setCustomProperties(ZKExecutionContext&, ZKValueRef);
    void getCustomPropertiesOfSet(ZKExecutionContext&, ZKNameRef setName, ZKValueRef&);
    void setCustomPropertiesOfSet(ZKExecutionContext&, ZKNameRef setName, ZKValueRef);

    ZKNamedColor getColorProperty(ZKColorSlot slot, bool effective) const;
    uint32_t getPixelProperty(ZKColorSlot slot, bool effective) const;
    std::optional<uint32_t> getPatternProperty(ZKColorSlot slot, bool effective) const;
    template <ZKColorSlot slot, bool effective = false>
    void getColor(ZKExecutionContext&, ZKNamedColor&);
    template <ZKColorSlot slot>
    void setColor(ZKExecutionContext&, const ZKNamedColor&);
    template <ZKColorSlot slot, bool effective = false>
    void getPixel(ZKExecutionContext&, std::optional<uint32_t>&);
    template <ZKColorSlot slot>
    void setPixel(ZKExecutionContext&, std::optional<uint32_t>);
    template <ZKColorSlot slot, bool effective = false>
    void getPattern(ZKExecutionContext&, std::optional<uint32_t>&);
    template <ZKColorSlot slot>
    void setPattern(ZKExecutionContext&, std::optional<uint32_t>);
    void getPenBack(ZKExecutionContext&, ZKValueRef&);
    void setPenBack(ZKExecutionContext&, ZKValueRef);
    void getPenPattern(ZKExecutionContext&, std::optional<uint32_t>&);
    void getColors(ZKExecutionContext&, ZKStringRef&);
    void getEffectiveColors(ZKExecutionContext&, ZKStringRef&);
    void setColors(ZKExecutionContext&, ZKStringRef);
    void getPatterns(ZKExecutionContext&, ZKStringRef&);
    void getEffectivePatterns(ZKExecutionContext&, ZKStringRef&);
    void setPatterns(ZKExecutionContext&, ZKStringRef);

    void getOwnTextHeight(ZKExecutionContext&, std::optional<uint16_t>&);
    void getEffectiveTextHeight(ZKExecutionContext&, uint16_t&);
    void getTextAlign(ZKExecutionContext&, std::optional<ZKTextAlign>&);
    void setTextAlign(ZKExecutionContext&, std::optional<ZKTextAlign>);
    void getOwnTextFont(ZKExecutionContext&, ZKStringRef&);
    void getEffectiveTextFont(ZKExecutionContext&, ZKStringRef&);
    void getOwnTextSize(ZKExecutionContext&, std::optional<uint16_t>&);
    void getEffectiveTextSize(ZKExecutionContext&, uint16_t&);
    void getOwnTextStyle(ZKExecutionContext&, ZKTextStyle&);
    void getEffectiveTextStyle(ZKExecutionContext&, ZKTextStyle&);
    void getTextStyleElement(ZKExecutionContext&, ZKNameRef element, bool&);
    void setTextStyleElement(ZKExecutionContext&, ZKNameRef element, bool);
    void getEncoding(ZKExecutionContext&, ZKTextEncodingKind&);
    void getTheme(ZKExecutionContext&, ZKObjectTheme&);
    void getEffectiveThemeProperty(ZKExecutionContext&, ZKObjectTheme&);
    void getThemeClass(ZKExecutionContext&, ZKThemeControlType&);
    void getEffectiveThemeClass(ZKExecutionContext&, ZKThemeControlType&);
    void setThemeClass(ZKExecutionContext&, ZKThemeControlType);

    // The getter of any property that is one bit of the flag word, and a setter that redraws a control.
    template <auto flag>
    void getFlagProperty(ZKExecutionContext&, bool& on)
    {
        on = hasFlag(flag);
    }

    template <auto flag>
    void setFlagProperty(ZKExecutionContext&, bool on)
    {
        if (changeFlag(flag, on))
            redrawIfControl();
    }

    void getShowFocusBorder(ZKExecutionContext&, bool&);
    void getBorderWidth(ZKExecutionContext&, uint16_t&);
    void getShadow(ZKExecutionContext&, ZKShadow&);
    void getShadowOffset(ZKExecutionContext&, int16_t&);
    void setShadowOffset(ZKExecutionContext&, int16_t);
    void getVisible(ZKExecutionContext&, uint32_t part, bool&);
    void getEffectiveVisible(ZKExecutionContext&, uint32_t part, bool&);
    void getInvisible(ZKExecutionContext&, uint32_t part, bool&);
    void getEffectiveInvisible(ZKExecutionContext&, uint32_t part, bool&);
    void getEnabled(ZKExecutionContext&, uint32_t part, bool&);
    void getDisabled(ZKExecutionContext&, uint32_t part, bool&);
    void getSelected(ZKExecutionContext&, bool&);
    void setSelected(ZKExecutionContext&, bool);
    void setTraversalOn(ZKExecutionContext&, bool);
    void getInk(ZKExecutionContext&, ZKInk&);
    void getCantSelect(ZKExecutionContext&, bool&);
    void getEffectiveCantSelect(ZKExecutionContext&, bool&);
    void getBlendLevel(ZKExecutionContext&, uint16_t&);

    template <bool effective = false>
    void getRect(ZKExecutionContext&, ZKRectangle&);
    template <bool effective = false>
    void getWidth(ZKExecutionContext&, uint16_t&);
    template <bool effective = false>
    void getHeight(ZKExecutionContext&, uint16_t&);
    template <ZKEdge edge, bool effective = false>
    void getEdge(ZKExecutionContext&, int16_t&);
    template <ZKEdge edge, bool effective = false>
    void setEdge(ZKExecutionContext&, int16_t);
    template <ZKAnchor anchor, bool effective = false>
    void getAnchor(ZKExecutionContext&, ZKPoint&);
    template <ZKAnchor anchor, bool effective = false>
    void setAnchor(ZKExecutionContext&, ZKPoint);

protected:
    // What readyForMessage() does when the readiness does not hold. An object with nothing to do is ready as it is.
    virtual void prepareForMessage(ZKNameRef) { noteReadyForMessage(); }
    // Whether the object would have nothing to do for a message, for the check of a build with assertions.
    virtual bool staysReadyForMessage() const { return true; }
    // Until the rectangle or a flag changes, or the readiness is forgotten, the next message has nothing to do.
    void noteReadyForMessage() { m_messageReadiness = {m_rect, m_flags}; }
    // After a change of something else that readying depends on.
    void forgetReadyForMessage() { m_messageReadiness = {}; }

    uint32_t m_id = 0;
    uint32_t m_flags;
    uint32_t m_state = 0;
    uint32_t m_openCount = 0;
    ZKRectangle m_rect{};
    uint16_t m_textHeight = 0; // 0 derives it from the text size.
    uint16_t m_altId = 0;
    uint8_t m_borderWidth;
    int8_t m_shadowOffset;
    ZKInk m_ink;
    uint8_t m_opacity;
    ZKObjectTheme m_theme = ZKObjectTheme::Inherit;
    ZKThemeControlType m_themeClass{};
    ZKRef<ZKStringRef> m_tooltip;
    ZKFont* m_font = nullptr;

    // Takes the font again after a change to what it is made from: the font properties, or the control type whose
    // theme font an object without one of its own uses.
    void fontAttributesChanged(bool force);

private:
    friend class ZKObjectHandle;
    friend class ZKObjectRecord;

    // The rectangle and flags that the object had when a message last found it ready. Flags wider than any object's
    // stand for a readiness that no message has noted, so that one comparison tells both.
    struct MessageReadiness {
        static constexpr uint64_t kUnknown = UINT64_MAX;

        ZKRectangle rect{};
        uint64_t flags = kUnknown;

        bool holdsFor(const ZKRectangle& currentRect, uint32_t currentFlags) const
        {
            static_assert(sizeof(ZKRectangle) == sizeof(uint64_t));
            return std::bit_cast<uint64_t>(rect) == std::bit_cast<uint64_t>(currentRect) && flags == currentFlags;
        }
    };

    struct PaintSlot {
        std::optional<ZKNamedColor> color;
        std::optional<uint32_t> patternId;
        ZKPattern* pattern = nullptr; // Held while the object is open.
    };
    using PaintSlots = std::array<PaintSlot, kZKColorSlotCount>;

    template <typename Word>
    static void assignBits(Word& word, ZKBits bits, bool on)
    {
        word = static_cast<Word>(on ? word | bits.mask : word & ~bits.mask);
    }

    template <typename Word>
    static bool changeBits(Word& word, ZKBits bits, bool on)
    {
        if (((word & bits.mask) != 0) == on)
            return false;
        assignBits(word, bits, on);
        return true;
    }

    void invalidateHandles();
    void holdPatterns(bool hold);
    PaintSlot& paintSlot(ZKColorSlot slot);
    // The caller has pinned the object.
    [[gnu::always_inline]] ZKExecStatus runHandler(ZKHandler& handler, ZKParameter* parameters, ZKObject& scriptObject,
                                                   ZKParentScriptUse* use);
    // The same for a run that `run` makes in the context that it is given.
    template <typename Run>
    [[gnu::always_inline]] ZKExecStatus runHandler(ZKHandler& handler, ZKObject& scriptObject, ZKParentScriptUse* use,
                                                   Run run);
    // What executeHandler() does for values when something watches or limits the run.
    [[gnu::cold]] ZKExecStatus executeWatchedHandler(ZKHandler& handler, ZKArgumentSlots& arguments);
    // Names the object whose script failed in the execution errors.
    [[gnu::cold]] void noteFailedRun(ZKObject& scriptObject);
    void noteHandledMessages();
    void dropHandlers();
    void reportParseFailure();
    void resolveBehaviorChain(std::vector<ZKObject*>& chain);

    ZKObject* m_owner = nullptr;
    ZKRef<ZKNameRef> m_name;
    ZKRef<ZKStringRef> m_script;
    std::unique_ptr<ZKHandlerList> m_handlers;
    std::unique_ptr<ZKParentScriptUse> m_parentScript;
    std::vector<std::unique_ptr<ZKCustomPropertySet>> m_propertySets;
    std::unique_ptr<PaintSlots> m_paints; // Null until a colour or pattern is set.
    ZKRef<ZKNameRef> m_textFont;
    ZKObjectHandle::Cell* m_handleCell = nullptr;
    uint64_t m_birthPool = ZKDeletionPoolCurrent();
    std::unique_ptr<ZKNativeLayer> m_nativeLayer;
    uint32_t m_runningHandlers = 0;
    MessageReadiness m_messageReadiness;
    uint16_t m_textSize = 0;
    uint16_t m_textStyle = 0;
    uint8_t m_handledMessages = 0;
    uint8_t m_extraFlags = 0;
    uint8_t m_fontFlags = 0;
    uint8_t m_listenerEvents = 0;
    bool m_isListenedTo = false;
    bool m_isScriptScrambled = false;
    bool m_isBehavior = false;
    bool m_holdsPatterns = false;
    bool m_isDoomed = false; // Its deletion, or that of its owner, has been scheduled.
};

// Whether the reference is the name, or the type's word followed by the name in quotes.
bool ZKObjectNameMatches(ZKNameRef name, ZKObjectType type, ZKNameRef reference);

// Copies the system's colours into the engine's drawing colours.
void ZKObjectUpdateDisplayMetrics();

// A run without a user interface says on standard error where a script failed to parse, and so remembers that it
// has reported a script error.
// `errors` is the list of parse errors that the report describes.
void ZKObjectPrintParseError(ZKObject&, ZKStringRef errors, uint16_t line, uint16_t column);
