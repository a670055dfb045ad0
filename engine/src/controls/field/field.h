// The field control, which shows and edits styled text. It keeps a text for each card that shows it, and while it is
// open it lays out and draws the text of the card in front.
//
// Layout is lazy: an edit or a change of a property only marks the text, and whatever needs lines (a redraw, a
// scroll, a property of the laid-out text) lays out what changed first.
#pragma once

#include "controls/field/field_card_data.h"
#include "lang/enum_type.h"
#include "lang/property_entry.h"
#include "lang/property_types.h"
#include "object/control.h"
#include "object/undo_list.h"
#include "stack/find_mode.h"
#include "text/paragraph_list.h"

#include <functional>
#include <optional>
#include <vector>

class ZKExecValue;
class ZKExpression;
enum class ZKFieldAction : uint8_t;
enum class ZKSortWord : uint16_t;
enum class ZKSortedChunks : bool;
struct ZKTextDrawing;

// Bits of the flag word that only fields have. Set autoHilite means the property is false.
enum class ZKFieldFlag : uint32_t {
    VGrid = 1u << 0,
    HGrid = 1u << 1,
    AutoTab = 1u << 14,
    DontSearch = 1u << 15,
    DontWrap = 1u << 16,
    FixedLineHeight = 1u << 17,
    LockText = 1u << 18,
    ShowLines = 1u << 19,
    SharedText = 1u << 20,
    ListBehavior = 1u << 21,
    MultipleHilites = 1u << 24,
    NonContiguousHilites = 1u << 25,
    HasTabStops = 1u << 26,
    NoAutoHilite = 1u << 28,
    ToggleHilites = 1u << 29,
    ThreeDHilite = 1u << 30,
    AutoArm = 1u << 31,
};

// Bits of the state word that only fields have.
enum class ZKFieldState : uint32_t {
    // A script is replacing the text: styled text is being turned into paragraphs and put in place, and an import
    // may run scripts meanwhile.
    Busy = 1u << 1,
    ExtendingSelection = 1u << 13,
    TextCursor = 1u << 16,
    TextChanged = 1u << 17,
    PressedOnSelection = 1u << 21,
    MenuField = 1u << 24,
    FocusByClick = 1u << 25,
    SendingTextChanged = 1u << 26,
};

enum class ZKFieldStyle : uint8_t { Scrolling, Rectangle, Transparent, Shadow, Opaque };
enum class ZKCursorMovement : uint8_t { Default, Visual, Logical };

// The alignments of a field's tab columns, as the tabAlign property reads and sets them.
struct ZKFieldTabAlignments {
    std::vector<ZKTabAlignment> alignments;
};

// Character ranges, one a line, as "first,last", each counted from 1.
struct ZKFieldRanges {
    std::vector<std::pair<int32_t, int32_t>> ranges;
};

// What selecting a range of a field does besides: give the field the keyboard focus, and redraw it.
struct ZKSelectionEffects {
    bool takeFocus = false;
    bool redraw = false;
};

// How the range of a field's selection is asked for: grown to the paragraphs that it touches, taken from a field that
// is not the active one, and counted in characters rather than code units.
struct ZKSelectionQuery {
    bool wholeLines = false;
    bool evenIfInactive = false;
    bool inCharacters = false;
};

// Whether the found text is answered as it was found, or widened to the lines that it touches.
enum class ZKFoundReach : bool { Found, WholeLines };

// How plain text separates its paragraphs: by each line feed, or by empty lines, as formatted text does, with single
// line feeds within them reading as spaces.
enum class ZKParagraphBreaks : bool { LineFeeds, EmptyLines };

// Whether a change of a field's text keeps the undo steps recorded before it: editing does, a script's change does
// not. The steps are not yet cleared for the latter.
enum class ZKUndoSteps : bool { Clear, Keep };

// What a point in a field's text is taken to hit: the character there, or its word, or its whole line and, with
// `withLineBreak`, the break after it; the point is that of the last click or the mouse's now; with `onlyOnText` a
// point beside the text hits nothing.
struct ZKTextHit {
    bool wholeLine = false;
    bool wholeWord = false;
    bool atClick = false;
    bool onlyOnText = false;
    bool withLineBreak = false;
};

// What taking the selection away from a field does besides: stop it being the field that typing goes to, and give up
// the primary selection.
struct ZKUnselection {
    bool stopBeingActive = false;
    bool releasePrimary = false;
};

// What placing a field's caret does besides: scroll it into sight, and make its place the goal of moves up and down.
struct ZKCaretUpdate {
    bool scrollIntoView = false;
    bool setGoal = false;
};

// What ending a field's input-method composition does besides: keep the composed text, which is otherwise taken out
// again, and tell the platform's input method.
struct ZKCompositionEnd {
    bool keepText = false;
    bool tellPlatform = false;
};

class ZKField : public ZKControl, public ZKTextHost {
public:
    ZKField();
    // A copy has the text of every card, and copies of the scrollbars; it is closed and has no focus.
    ZKField(const ZKField& other);
    ~ZKField() override;

    ZKObjectType getType() const override { return ZKObjectType::Field; }
    const char* getTypeName() const override { return "field"; }
    const ZKPropertyTable* getPropertyTable() const override;
    ZKControl* clone(ZKCloneOwner ownedBy, ZKPlacement placement = ZKPlacement::None,
                     ZKAttachVisibility visibility = ZKAttachVisibility::Kept) override;
    bool visitSelf(ZKObjectVisitor& visitor) override;
    bool visitChildren(ZKVisitOptions options, uint32_t part, ZKObjectVisitor& visitor) override;
    void open() override;
    void close() override;
    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how) override;
    void setRect(const ZKRectangle& rect) override;
    uint16_t getFocusBorderWidth() const override;
    ZKThemeControlType getThemeControlType() const override;
    // The field's own scrollbars take the mouse first; the rest is the control's handling.
    bool handleMouseMove(int16_t x, int16_t y) override;
    bool handleMouseDown(uint16_t button) override;
    bool handleMouseUp(uint16_t button, ZKButtonRelease release) override;
    bool handleDoubleDown(uint16_t button) override;
    bool handleDoubleUp(uint16_t button) override;
    void loseMouseFocus() override;
    void handleDragStart() override;
    void handleTimerMessage(ZKNameRef name, ZKParameter* parameters) override;
    void inheritedPropertyChanged() override;
    bool recomputeFonts(ZKFont* parentFont, ZKFontChange change = ZKFontChange::IfDifferent) override;
    bool imageChanged(ZKImage* image, bool deleting) override;
    void removeReferenceTo(ZKObject* object) override;
    void select() override;

    // Stack files

    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version) override;
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version) override;
    ZKIOStatus saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version) override;
    ZKIOStatus loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length) override;

    // The text of each card

    void getCardData(uint32_t cardId, ZKCardDataTransfer transfer, ZKCardDataList& data) override;
    void setCardData(ZKCardDataList& data, uint32_t cardId) override;
    void pruneCardData() override;
    void collapseCardData() override;
    void changeCardDataId(uint32_t oldId, uint32_t newId) override;
    // The text shown, while open and the part is 0 or the text is shared; otherwise that card's text, which is made
    // when missing. A part is a card's id, 0 the current card.
    ZKParagraphList& getParagraphsOfPart(uint32_t part);
    bool isShowingPart(uint32_t part) const;
    // The text shown while open; empty while closed.
    ZKParagraphList& paragraphs() { return m_paragraphs; }
    // The text that editing works on: the one shown, or the current card's while closed.
    ZKParagraphList& text() { return getParagraphsOfPart(0); }

    // The text host

    ZKTextDefaults textDefaults() const override;
    ZKTextFont effectiveTextFont() const override;
    ZKColor effectiveTextColor() const override;
    ZKColor effectiveBorderColor() const override;
    ZKGAffineTransform textTransform() const override;
    std::unique_ptr<ZKTextImage> openTextImage(ZKStringRef source) override;
    void forgetParagraph(const ZKParagraph& paragraph) override;
    void setTextPaint(ZKGraphicsContext& context, ZKTextPaint paint) const override;
    void drawThreeDBox(ZKGraphicsContext& context, const ZKRectangle& rect) const override;
    void drawHiliteBorder(ZKGraphicsContext& context, const ZKRectangle& rect) const override;

    // Geometry of the text area, on the card

    int32_t getTextLeft() const;
    int32_t getTextTop() const;
    // 0 unless it is 1 to 65534.
    int32_t getContentWidth() const;
    // The width that lines wrap at, at least 1.
    int32_t getLayoutWidth() const;
    int32_t getTextAreaHeight() const;
    // The field less the band that a shadow of a positive offset takes along its bottom and right.
    ZKRectangle getBodyRect() const;
    ZKRectangle getTextRect() const;
    ZKRectangle getVisibleTextRect() const;

    // Layout and scrolling

    // Lays out what needs it, and sums up the sizes; a forced one lays out every paragraph again.
    void relayout(bool force = false);
    // Does only what has not been done since the last change.
    void ensureLayout();
    int32_t getVScrollOffset() const { return m_vScroll; }
    // Both answer true when the scroll did not change.
    bool setHScroll(int32_t delta, ZKScrollRedraw redraw);
    bool setVScroll(int32_t delta, ZKScrollRedraw redraw);
    bool hScroll(int32_t delta) override;
    bool vScroll(int32_t delta) override;
    void readScrollbars() override;
    void layoutScrollbars() override;
    void updateScrollbars(bool redraw) override;
    void releaseScrollbar(ZKScrollbar* scrollbar) override;
    // The y of a paragraph of the shown text, in the text's own coordinates: the top margin less the scroll above it.
    int32_t getParagraphY(const ZKParagraph& paragraph);
    // Resets the cached paragraphs, and the scroll, after the text was replaced.
    void reflow();

    // Code units and characters, across the paragraphs of a card's text.

    void unitRangeToCharRange(uint32_t part, int32_t& start, int32_t& end);

    // Text

    // Ranges count the code units of the text, and the end is not part of them.

    // Replaces a range of the text that the field has on that card. A start beyond the text means its end.
    // The mode says which style the new text takes.
    bool setRangeText(uint32_t part, int32_t start, int32_t end, ZKStringRef text,
                      ZKUndoSteps steps = ZKUndoSteps::Clear, ZKDeletionMode mode = ZKDeletionMode::LeaveNothing);
    // Puts the paragraphs in place of the range. The paragraphs take the field as host.
    void setParagraphs(uint32_t part, ZKParagraphList paragraphs, int32_t start = 0, int32_t end = kZKNoTextIndex);
    void setPlainText(uint32_t part, ZKStringRef text, ZKParagraphBreaks breaks = ZKParagraphBreaks::LineFeeds);
    // By lines, the paragraphs are reordered with their styles; by items, the plain text is sorted. Failure has failed
    // the context.
    bool sortText(ZKExecutionContext& context, uint32_t part, ZKSortedChunks chunkType, bool ascending, ZKSortWord form,
                  ZKExpression* key);
    // A button's combo box shows its text in a field of its own, which the button owns and names.
    void attachToButton(ZKObject& button, ZKStringRef text);
    // A button's list menu is a list field of its items. False when its scrollbar cannot be made.
    bool setupAsMenuField(ZKStringRef menuText, uint16_t lineHeight, bool withScrollbar);
    // After any change of the text shown: lays out later, and redraws.
    void textChangedLayout();

    // These three answer false when there is no such range.
    bool getSelectionRange(int32_t& start, int32_t& end, ZKSelectionQuery query = {});
    bool getFoundRange(ZKFoundReach reach, int32_t& start, int32_t& end);
    // Searches the text of a card (0 the current one) by the mode's rule; with `mark` the search goes on after the
    // text found last in this field, and a match becomes the found text.
    bool find(ZKExecutionContext& context, uint32_t cardId, ZKFindMode mode, ZKStringRef text, bool mark);
    void clearFound();
    // Brings the found text to the middle of the text area when it is out of sight, and redraws.
    void scrollToFound();
    bool hitTestMouse(ZKTextHit hit, int32_t& start, int32_t& end);

    bool isLocked() const { return hasFlag(ZKFieldFlag::LockText); }
    bool isList() const { return hasFlag(ZKFieldFlag::ListBehavior); }
    bool isCursorMovementVisual() const { return m_cursorMovement != ZKCursorMovement::Logical; }
    void sendTextChanged();
    void setSelectionRange(int32_t start, int32_t end, ZKSelectionEffects effects);
    void unselectText(ZKUnselection how);
    // A list under a moving pointer hilites the line the pointer is over, and no other.
    void trackListHilite(ZKPoint point);
    void hideCaret();
    // Shows the caret of the selection when the field may show one, keeping it in sight with `scrollIntoView`; with
    // `setGoal` up and down keys keep to its column from now on.
    void updateCaret(ZKCaretUpdate how);
    // The arrow over the selection, the I-beam elsewhere.
    void setCursorForPoint();
    // The end of the selection that moves: the caret when nothing is selected.
    int32_t caretIndex() const;
    // In card coordinates; a caret one pixel wide, as tall as its line.
    ZKRectangle caretRectOnCard(int32_t index);
    // The top left of the character at a field-wide index, on the card: where a location function puts it.
    ZKPoint charLocationOnCard(int32_t index);
    // Where a click at a point of the card would put the caret.
    int32_t indexAtCardPoint(int32_t x, int32_t y);
    int32_t indexAtCardPoint(ZKPoint point) { return indexAtCardPoint(point.x, point.y); }
    // Selecting with the mouse. The point is on the card; a selection by words or by paragraphs grows by whole units.
    enum class Unit : bool { Characters, Words };
    void selectByPoint(ZKPoint point, Unit unit);
    void extendSelectionByPoint(ZKPoint point);
    void endSelection();
    // Puts the selection on the clipboard as styled text, and takes it out of the text.
    void copyText();
    void cutText();
    // Takes the selection out of the text, leaving the clipboard alone.
    void deleteSelectedText();
    // The selection as pickled styled text; null when nothing is selected.
    ZKRef<ZKDataRef> pickleSelection();

    // Dragging and pasting text, which comes as a pickle of styled text. Each edit is one undo step.

    // The drag in progress began in this field's selected text.
    bool isDraggingText() const;
    void showDropCaret();
    // Whether pasted and dropped text may go in: not into a locked field, nor one of a stack that cannot be modified.
    bool takesDroppedText() const;
    // Moves the selected text, which the pickle holds, to that index.
    void dropText(ZKDataRef styledText, int32_t index);
    // Inserts at the selection; false when nothing went in.
    bool dropTextBody(ZKDataRef styledText);
    // Selects what the newest undo step inserted, if that is one of these two.
    void selectLastInsertion();
    void deleteRange(int32_t start, int32_t end);
    // The text of a drag that went elsewhere leaves the field; where it went, if into a field, is undone with it.
    void deleteDraggedRange(int32_t start, int32_t end);
    void undo(ZKUndoRecord& record) override;
    // An editing action that the desktop asks for by name; `extend` grows the selection as Shift does.
    void runEditingAction(ZKFieldAction action, bool extend);
    // Typing, deleting and moving the caret, once the scripts have let the key through.
    bool handleKeyDown(ZKStringRef text, uint32_t key) override;
    void gainKeyboardFocus() override;
    void loseKeyboardFocus() override;
    // Input-method composition. An index of -1 means the composition's caret.
    void startComposition();
    void stopComposition(ZKCompositionEnd end);
    void setCompositionCursor(uint32_t offset);
    // The range being composed; false while there is no composition.
    bool getCompositionRange(int32_t& start, int32_t& end) const;
    bool getCompositionRect(ZKRectangle& rect, int32_t index);
    void setCompositionConversion(int32_t start, int32_t length);
    // The rectangle on the card of the part of a range that lies on one line; the range is cut to that part.
    bool getRectOfRange(int32_t& start, int32_t& end, ZKRectangle& rect);
    void insertText(ZKStringRef text);
    // Inserts at the caret as though the characters were typed, sending keyDown and keyUp for a short text.
    void typeText(ZKStringRef text);

    // Properties of the whole field

    void getStyle(ZKExecutionContext&, ZKFieldStyle&);
    void setStyle(ZKExecutionContext&, ZKFieldStyle);
    void getAutoTab(ZKExecutionContext&, bool&);
    void setAutoTab(ZKExecutionContext&, bool);
    void getDontSearch(ZKExecutionContext&, bool&);
    void setDontSearch(ZKExecutionContext&, bool);
    void getDontWrap(ZKExecutionContext&, bool&);
    void setDontWrap(ZKExecutionContext&, bool);
    void getFixedLineHeight(ZKExecutionContext&, bool&);
    void setFixedLineHeight(ZKExecutionContext&, bool);
    void getLockText(ZKExecutionContext&, bool&);
    void setLockText(ZKExecutionContext&, bool);
    void getSharedText(ZKExecutionContext&, bool&);
    void setSharedText(ZKExecutionContext&, bool);
    void getShowLines(ZKExecutionContext&, bool&);
    void setShowLines(ZKExecutionContext&, bool);
    void getHGrid(ZKExecutionContext&, bool&);
    void setHGrid(ZKExecutionContext&, bool);
    void getVGrid(ZKExecutionContext&, bool&);
    void setVGrid(ZKExecutionContext&, bool);
    void getAutoHilite(ZKExecutionContext&, bool&);
    void setAutoHilite(ZKExecutionContext&, bool);
    void getAutoArm(ZKExecutionContext&, bool&);
    void setAutoArm(ZKExecutionContext&, bool);
    void getFirstIndent(ZKExecutionContext&, int16_t&);
    void setFirstIndent(ZKExecutionContext&, int16_t);
    void getWideMargins(ZKExecutionContext&, bool&);
    void setWideMargins(ZKExecutionContext&, bool);
    void getHScroll(ZKExecutionContext&, int32_t&);
    void setHScroll(ZKExecutionContext&, int32_t);
    void getVScroll(ZKExecutionContext&, int32_t&);
    void setVScroll(ZKExecutionContext&, int32_t);
    void getHScrollbar(ZKExecutionContext&, bool&);
    void setHScrollbar(ZKExecutionContext&, bool);
    void getVScrollbar(ZKExecutionContext&, bool&);
    void setVScrollbar(ZKExecutionContext&, bool);
    void getScrollbarWidth(ZKExecutionContext&, uint16_t&);
    void setScrollbarWidth(ZKExecutionContext&, uint16_t);
    void getFormattedWidth(ZKExecutionContext&, int32_t&);
    void getFormattedHeight(ZKExecutionContext&, int32_t&);
    void getListBehavior(ZKExecutionContext&, bool&);
    void setListBehavior(ZKExecutionContext&, bool);
    void getMultipleHilites(ZKExecutionContext&, bool&);
    void setMultipleHilites(ZKExecutionContext&, bool);
    void getNonContiguousHilites(ZKExecutionContext&, bool&);
    void setNonContiguousHilites(ZKExecutionContext&, bool);
    void getToggleHilites(ZKExecutionContext&, bool&);
    void setToggleHilites(ZKExecutionContext&, bool);
    void getThreeDHilite(ZKExecutionContext&, bool&);
    void setThreeDHilite(ZKExecutionContext&, bool);
    void getHilitedLines(ZKExecutionContext&, ZKItems<uint32_t>&);
    void setHilitedLines(ZKExecutionContext&, const ZKItems<uint32_t>&);
    void getFieldTextAlign(ZKExecutionContext&, std::optional<ZKTextAlign>&);
    void getEffectiveFieldTextAlign(ZKExecutionContext&, ZKTextAlign&);
    void setFieldTextAlign(ZKExecutionContext&, const std::optional<ZKTextAlign>&);
    void getCursorMovement(ZKExecutionContext&, ZKCursorMovement&);
    void setCursorMovement(ZKExecutionContext&, ZKCursorMovement);
    void getTextDirection(ZKExecutionContext&, ZKTextDirection&);
    void setTextDirection(ZKExecutionContext&, ZKTextDirection);
    void getLabel(ZKExecutionContext&, ZKStringRef&);
    void setLabel(ZKExecutionContext&, ZKStringRef);

    // Overridden setters, which lay the text out again.
    void ownAppearanceChanged(ZKAppearanceChange change) override;
    void setShowBorder(ZKExecutionContext& context, bool on) override;
    void setBorderWidth(ZKExecutionContext& context, uint16_t width) override;
    void setOpaque(ZKExecutionContext& context, bool on) override;
    void setShadow(ZKExecutionContext& context, const ZKShadow& shadow) override;
    void setThreeD(ZKExecutionContext& context, bool on) override;
    void setEnabled(ZKExecutionContext& context, uint32_t part, bool on) override;
    void setDisabled(ZKExecutionContext& context, uint32_t part, bool on) override;
    void setWidth(ZKExecutionContext& context, uint16_t width) override;
    void setEffectiveWidth(ZKExecutionContext& context, uint16_t width) override;
    void setHeight(ZKExecutionContext& context, uint16_t height) override;
    void setEffectiveHeight(ZKExecutionContext& context, uint16_t height) override;
    void setRectProperty(ZKExecutionContext& context, ZKRectangle rect) override;
    void setEffectiveRect(ZKExecutionContext& context, ZKRectangle rect) override;
    void setMargins(ZKExecutionContext& context, const ZKMargins& margins) override;

    // The text in its forms. A part is a card's id, 0 the current card.

    void getText(ZKExecutionContext&, uint32_t part, ZKStringRef&);
    void setText(ZKExecutionContext&, uint32_t part, ZKStringRef);
    void getUnicodeText(ZKExecutionContext&, uint32_t part, ZKDataRef&);
    void setUnicodeText(ZKExecutionContext&, uint32_t part, ZKDataRef);
    void getPlainText(ZKExecutionContext&, uint32_t part, ZKStringRef&);
    void getUnicodePlainText(ZKExecutionContext&, uint32_t part, ZKDataRef&);
    void getFormattedText(ZKExecutionContext&, uint32_t part, ZKStringRef&);
    void setFormattedText(ZKExecutionContext&, uint32_t part, ZKStringRef);
    void getUnicodeFormattedText(ZKExecutionContext&, uint32_t part, ZKDataRef&);
    void setUnicodeFormattedText(ZKExecutionContext&, uint32_t part, ZKDataRef);
    void getHtmlText(ZKExecutionContext&, uint32_t part, ZKExecValue&);
    void getEffectiveHtmlText(ZKExecutionContext&, uint32_t part, ZKExecValue&);
    void setHtmlText(ZKExecutionContext&, uint32_t part, const ZKExecValue&);
    void getRtfText(ZKExecutionContext&, uint32_t part, ZKStringRef&);
    void setRtfText(ZKExecutionContext&, uint32_t part, ZKStringRef);
    void getStyledText(ZKExecutionContext&, uint32_t part, ZKArrayRef&);
    void getEffectiveStyledText(ZKExecutionContext&, uint32_t part, ZKArrayRef&);
    void setStyledText(ZKExecutionContext&, uint32_t part, ZKArrayRef);
    void getFormattedStyledText(ZKExecutionContext&, uint32_t part, ZKArrayRef&);
    void getEffectiveFormattedStyledText(ZKExecutionContext&, uint32_t part, ZKArrayRef&);
    void getEncoding(ZKExecutionContext&, uint32_t part, ZKTextEncodingKind&);

    // The same for a range of the text.

    void getTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKStringRef&);
    void setTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKStringRef);
    void getUnicodeTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKDataRef&);
    void setUnicodeTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKDataRef);
    void getPlainTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKStringRef&);
    void getUnicodePlainTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKDataRef&);
    void getFormattedTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKStringRef&);
    void getUnicodeFormattedTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKDataRef&);
    void getHtmlTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKExecValue&);
    void getEffectiveHtmlTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKExecValue&);
    void setHtmlTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, const ZKExecValue&);
    void getRtfTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKStringRef&);
    void setRtfTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKStringRef);
    void getStyledTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKArrayRef&);
    void getEffectiveStyledTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKArrayRef&);
    void setStyledTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, const ZKExecValue&);
    void getFormattedStyledTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKArrayRef&);
    void getEffectiveFormattedStyledTextOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKArrayRef&);
    void getEncodingOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKTextEncodingKind&);
    void getCharIndexOfRange(ZKExecutionContext&, const ZKPropertyTarget&, uint32_t&);
    void getLineIndexOfRange(ZKExecutionContext&, const ZKPropertyTarget&, uint32_t&);

    // Tab stops, flagged ranges, pages and the geometry of ranges

    void getTabStops(ZKExecutionContext&, ZKItems<uint32_t>&);
    void setTabStops(ZKExecutionContext&, const ZKItems<uint32_t>&);
    void getTabWidths(ZKExecutionContext&, ZKItems<uint32_t>&);
    void setTabWidths(ZKExecutionContext&, const ZKItems<uint32_t>&);
    void getTabAlign(ZKExecutionContext&, ZKFieldTabAlignments&);
    // What a paragraph without tab stops of its own uses.
    const std::vector<uint16_t>& getOwnTabStops() const { return m_tabStops; }
    const std::vector<ZKTabAlignment>& getOwnTabAlignments() const { return m_tabAlignments; }
    void setTabAlign(ZKExecutionContext&, const ZKFieldTabAlignments&);
    void getFlaggedRanges(ZKExecutionContext&, uint32_t part, ZKFieldRanges&);
    void setFlaggedRanges(ZKExecutionContext&, uint32_t part, const ZKFieldRanges&);
    void getFlaggedRangesOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKFieldRanges&);
    void setFlaggedRangesOfRange(ZKExecutionContext&, const ZKPropertyTarget&, const ZKFieldRanges&);
    void getPageHeights(ZKExecutionContext&, ZKLines<uint32_t>&);
    void getPageRanges(ZKExecutionContext&, ZKFieldRanges&);
    void getFormattedTopOfRange(ZKExecutionContext&, const ZKPropertyTarget&, int32_t&);
    void getFormattedLeftOfRange(ZKExecutionContext&, const ZKPropertyTarget&, int32_t&);
    void getFormattedWidthOfRange(ZKExecutionContext&, const ZKPropertyTarget&, int32_t&);
    void getFormattedHeightOfRange(ZKExecutionContext&, const ZKPropertyTarget&, int32_t&);
    void getFormattedRectOfRange(ZKExecutionContext&, const ZKPropertyTarget&, ZKRectangle&);

private:
    // The three ways in which a change of a property reaches an open field.
    void relayoutKeepingScroll();
    // Marks the paragraphs that the range covers as selected or not, for drawing.
    enum class Marking : bool { Clear, Set };
    void markSelection(ZKTextRange range, Marking marking);
    // Puts the text in place of the range as one undo step, and leaves the caret after it.
    // Typing may join the step of the typing just before it, unless a new step is asked for; a step beside the earlier
    // ones leaves them to be undone with it.
    enum class UndoStep : uint8_t { MayJoin, New, BesideEarlier };
    void replaceRangeByEditing(ZKTextRange range, ZKStringRef text, ZKUndoKind kind, UndoStep step = UndoStep::MayJoin);
    void deleteRangeAsStep(ZKTextRange range, UndoStep step);
    bool editByKey(ZKStringRef text, uint32_t key);
    // Return and Enter go to the script as returnInField and enterInField before they break the line.
    bool handleLineBreakKey(ZKStringRef text, uint32_t key);
    // The field has the live selection, so that keys edit it.
    bool hasEditingFocus() const;
    void placeCaretAfterReplacement(uint32_t part, int32_t index);
    void runKeyAction(ZKFieldAction action);
    void tabKeyAction();
    void returnKeyAction();
    bool fitsAnotherLine();
    void centerCaret();
    void scrollByKey(ZKFieldAction action);
    void moveByKey(ZKFieldAction action);
    void moveListByKey(ZKFieldAction action);
    std::optional<int32_t> listTargetY(ZKFieldAction action);
    int32_t targetOfMove(ZKFieldAction action);
    enum class LineBound : bool { Start, End };
    int32_t lineBoundOf(int32_t index, LineBound bound);
    int32_t moveThroughParagraphs(int32_t index, ZKCaretMove move);
    int32_t keyLineHeight();
    void placeCaret(int32_t index);
    void extendSelectionTo(int32_t index);
    void deleteByKey(ZKKeyDeletion kind);
    void recordKeyDeletion(int32_t start, ZKParagraphPtr removed);
    void replaceRangeWithParagraphs(ZKTextRange range, ZKParagraphList paragraphs, ZKUndoKind kind);
    void moveRange(ZKTextRange range, ZKParagraphList paragraphs, int32_t index);
    ZKTextRange selectionUnitAt(int32_t index);
    void selectFromUnitTo(int32_t index);
    void turnAnchorForShiftClick(ZKPoint point);
    bool pressIsOnSelection();
    void selectLineAt(int32_t index);
    void extendListTo(int32_t index);
    void clickListLine(int32_t index);
    // The hilited lines from the first one to the first line after it that is not hilited.
    std::optional<ZKTextRange> firstHilitedRun();
    void publishPrimarySelection();
    void emptyPrimarySelection();
    void pastePrimarySelection();
    void pressLink();
    bool releaseLink();
    // The pressed link shows pressed while the mouse is over it.
    void trackLinkPress();
    void showLinkPressed(bool pressed);
    void dropLinkPress();
    void changeLinkBlocks(const std::function<void(ZKBlock&)>& change);
    // Caret
    int32_t textYOfCardY(int32_t y) const;
    int32_t insertionIndex() const;
    void scrollIndexIntoView(int32_t index);
    void drawCaret(ZKGraphicsContext& context);
    bool showsListOutline() const;
    void drawListOutline(ZKGraphicsContext& context) const;
    ZKRectangle currentLineRect(int32_t index);
    std::optional<ZKColor> colorAtCaret(int32_t index);
    void blinkCaret();
    // Mouse
    bool isInScrollbarCorner(int16_t x, int16_t y) const;
    bool pressInBrowseTool(uint16_t button);
    bool holdsOneEmptyParagraph();
    bool clickIsBelowLastLine();
    bool releaseInBrowseTool(uint16_t button, ZKButtonRelease release);
    void autoScrollSelection();
    // Composition
    void deleteComposedText();
    void insertComposedText(ZKStringRef text);
    void fillCompositionMarks(const ZKParagraph& paragraph, ZKParagraphMarks& marks);
    void drawComposition(ZKGraphicsContext& context);
    void relayoutInPlace();
    void relayoutToTop();
    bool changeFieldFlag(ZKFieldFlag flag, bool on);

    void forgetGlobalReferences();
    ZKFieldTextData& findCardData(uint32_t cardId);
    // The text of a card without making it; null when the field has none for that card.
    ZKParagraphList* searchableText(uint32_t cardId);
    uint32_t recordIdForPart(uint32_t part) const;
    void openParagraphs(ZKFieldTextData& record);
    void storeScroll(uint32_t cardId);
    void restoreScroll(uint32_t cardId);
    void closeCurrentParagraphs();
    ZKParagraphList takeTextOfRange(uint32_t part, ZKTextRange range);
    void replaceText(uint32_t part, ZKParagraphList paragraphs, ZKTextRange range);
    ZKIOStatus loadCardData(ZKIOHandle& stream, uint32_t version);
    ZKIOStatus loadScrollbar(ZKIOHandle& stream, uint32_t version, bool& taken);

    // Drawing
    void drawFrame(ZKGraphicsContext& context);
    bool drawThemeFrame(ZKGraphicsContext& context, const ZKRectangle& frame);
    // The state bits of the theme's drawing record.
    uint32_t getWidgetState() const;
    void drawText(ZKGraphicsContext& context, const ZKRectangle& dirty);
    void setPatternOrigin(ZKGraphicsContext& context) const;
    void drawLineRules(ZKGraphicsContext& context, const ZKRectangle& area);
    // How far the text of a button's entry field moves down to stand in the middle.
    int32_t centringInButton(const ZKParagraph& first);
    void drawGrids(ZKGraphicsContext& context, const ZKRectangle& area, int32_t lastBottom, int32_t lastHeight);
    void fillTextDrawing(ZKTextDrawing& drawing) const;

    // Whether the range's parts are covered, and the union of their horizontal extents.
    bool rangeBounds(const ZKPropertyTarget& target, float& left, float& right);
    int32_t rangeTop(const ZKPropertyTarget& target);
    int32_t rangeHeight(const ZKPropertyTarget& target);

    // The text of every card that is not in front; while open, the record of the card in front has given its text to
    // m_paragraphs.
    std::vector<std::unique_ptr<ZKFieldTextData>> m_cardData;
    ZKFieldTextData* m_current = nullptr;
    // While open on a second card: the record and the text of the first.
    ZKFieldTextData* m_savedHead = nullptr;
    std::optional<ZKParagraphList> m_previous;
    // Each card's vertical scroll, by card id.
    std::vector<std::pair<uint32_t, int32_t>> m_scrollMemory;
    ZKParagraphList m_paragraphs;

    int32_t m_hScroll = 0;
    int32_t m_vScroll = 0;
    // Sums over the paragraphs, in 32 bits so that long texts do not wrap.
    int32_t m_textHeight = 0;
    int32_t m_textWidth = 0;
    int32_t m_maxAscent = 0;
    int32_t m_maxDescent = 0;
    int32_t m_fixedLineHeight = 0;
    int16_t m_firstIndent = 0;
    int32_t m_foundStart = 0;
    int32_t m_foundLength = 0;
    // In the text shown; none while the field has no selection or caret.
    std::optional<ZKTextRange> m_selection;
    // The end of the selection that stays put while Shift and an arrow move the other.
    int32_t m_anchor = 0;
    uint16_t m_scrollbarWidth;
    std::vector<uint16_t> m_tabStops;
    std::vector<ZKTabAlignment> m_tabAlignments;
    std::unique_ptr<ZKScrollbar> m_vScrollbar;
    std::unique_ptr<ZKScrollbar> m_hScrollbar;
    ZKRef<ZKStringRef> m_label;
    ZKTextDirection m_textDirection = ZKTextDirection::Auto;
    ZKCursorMovement m_cursorMovement = ZKCursorMovement::Default;
    // The run of link text that the mouse pressed, until the release.
    std::optional<ZKTextRange> m_linkPress;
    bool m_linkShowsPressed = false;
    bool m_pendingReflow = false;
    // The sizes above are out of date.
    bool m_layoutStale = true;
};

// The field that an object is, or null.
inline ZKField* ZKAsField(ZKObject* object)
{
    return object && object->getType() == ZKObjectType::Field ? static_cast<ZKField*>(object) : nullptr;
}

const ZKEnumTypeInfo& ZKEnumTypeOf(ZKFieldStyle);
const ZKEnumTypeInfo& ZKEnumTypeOf(ZKCursorMovement);
const ZKEnumTypeInfo& ZKEnumTypeOf(ZKTextDirection);
const ZKEnumTypeInfo& ZKEnumTypeOf(ZKListStyle);
bool ZKCustomParse(ZKExecutionContext& context, ZKStringRef text, ZKFieldTabAlignments& value);
void ZKCustomFormat(ZKExecutionContext& context, const ZKFieldTabAlignments& value, ZKRef<ZKStringRef>& text);
bool ZKCustomParse(ZKExecutionContext& context, ZKStringRef text, ZKFieldRanges& value);
void ZKCustomFormat(ZKExecutionContext& context, const ZKFieldRanges& value, ZKRef<ZKStringRef>& text);
