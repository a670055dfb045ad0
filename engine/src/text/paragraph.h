// One paragraph of styled text: its characters, the blocks that cover them, its attributes, its caret and selection,
// and its lines.
//
// Layout is lazy. An edit only marks the paragraph, and whatever needs lines lays them out first, from the host's
// defaults (the fixed line height among them). Layout never changes the blocks. Positions are relative to the
// paragraph's top-left corner. Indices beyond the text are taken as its end.
#pragma once

#include "support/geometry.h"
#include "support/io_status.h"
#include "text/block.h"
#include "text/paragraph_node.h"
#include "text/paragraph_style.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class ZKGraphicsContext;
class ZKIOHandle;
class ZKObjectVisitor;
class ZKParagraphLayout;
class ZKParagraphList;
struct ZKLine;
struct ZKParagraphMarks;
struct ZKTextDrawing;
struct ZKVisitOptions;

using ZKParagraphPtr = std::unique_ptr<ZKParagraph>;

struct ZKTextStyleRun {
    ZKTextRange range;
    ZKColor color;
    uint16_t textStyle;
};

// The width of a space in the host's font, as text is measured; 0 while the host is closed.
float ZKParagraphSpaceWidth(const ZKTextHost& host);

// The values are those of the field's key actions.
enum class ZKCaretMove : uint8_t {
    None = 0,
    Left = 23,
    BackwardChar = 24,
    LeftWord = 25,
    BackwardWord = 26,
    BackwardParagraph = 27,
    Right = 28,
    ForwardChar = 29,
    RightWord = 30,
    ForwardWord = 31,
    ForwardParagraph = 32,
    SentenceStart = 40,
    ParagraphStart = 41,
    SentenceEnd = 44,
    ParagraphEnd = 45,
};

enum class ZKKeyDeletion : uint8_t {
    BackwardChar = 1,
    BackwardAccent = 2,
    BackwardWord = 3,
    ForwardChar = 4,
    ForwardWord = 5,
    ToLineStart = 6,
    ToParagraphEnd = 9,
};

// Whether a paragraph's selection goes on across its start from the paragraph before, and across its end into the
// next, as one over several paragraphs or a list's hilited line does.
struct ZKSelectionEnds {
    bool fromStart = false;
    bool toEnd = false;
};

// Which block holds an index at the boundary of two: the later one, or the one the caret leans to there.
enum class ZKBoundaryBlock : bool { Later, CaretSide };
// Whether the caret moves left and right in the order of the screen, through runs of either direction, or only
// back and forth through the text.
enum class ZKCaretOrder : bool { Visual, Logical };

// Where an operation has to go on.
enum class ZKParagraphStep : int8_t { Previous = -1, Here = 0, Next = 1 };

// How a click or a drag is to change the selection.
struct ZKFocusRequest {
    bool extend = false;
    bool byWords = false;
    bool byParagraphs = false;
    // Whether the selection of a paragraph that the point lies outside of may be removed.
    bool toggleAllowed = true;
    bool shiftIsDown = false;
    // The answer that led to this paragraph.
    ZKParagraphStep direction = ZKParagraphStep::Here;
};

// Starts out covering nothing.
struct ZKHorizontalBounds {
    float left = std::numeric_limits<float>::infinity();
    float right = -std::numeric_limits<float>::infinity();

    bool isEmpty() const { return left > right; }
};

struct ZKCharLocation {
    float x = 0;
    int32_t y = 0;
};

struct ZKParagraphRects {
    ZKRectangle32 content;
    // The content with its padding, and that with its borders.
    ZKRectangle32 cell;
    ZKRectangle32 border;
};

class ZKParagraph : private ZKParagraphNode {
public:
    // The text must hold no line feed.
    explicit ZKParagraph(ZKStringRef text = nullptr);
    // The copy is closed, in no list, without a host and without a selection.
    ZKParagraph(const ZKParagraph& other);
    // A paragraph in a list is destroyed through the list.
    ~ZKParagraph();

    // Null at the ends of the list.
    ZKParagraph* next() const { return fromNode(m_next); }
    ZKParagraph* previous() const { return fromNode(m_previous); }

    // The detached host until a field gives itself. Joining a list gives a paragraph the list's host and open state.
    ZKTextHost& host() const { return *m_host; }
    bool isOpen() const { return m_isOpen; }
    // The metrics of the fonts have changed, or anything else that the list cannot see in the host's defaults.
    void invalidateLayout();
    // A paragraph that shows the image is laid out again; with `forget`, without the image.
    bool blocksShowImage(const ZKImage* image, bool forget);
    bool visit(ZKVisitOptions options, ZKObjectVisitor& visitor);

    // Text. The string is borrowed, and changes with the paragraph.

    ZKStringRef text() const { return m_text; }
    int32_t length() const { return static_cast<int32_t>(m_own.length - 1); }
    bool isEmpty() const { return length() == 0; }
    void setText(ZKStringRef text);
    void appendText(ZKStringRef text, const ZKCharacterStyle& style = {});
    void insertTextAtFocus(ZKStringRef text, ZKRange range = kZKRangeAll);
    // Starts a new paragraph after each line feed or U+2029, and answers the one that then holds the caret.
    ZKParagraph& insertTextWithBreaks(ZKStringRef text);
    // Does nothing when the range reaches beyond the text. The selection collapses to the caret.
    void deleteRange(ZKTextRange range, ZKDeletionMode mode = ZKDeletionMode::LeaveNothing);
    void deleteSelection();
    ZKParagraphPtr copyRange(ZKTextRange range) const;
    ZKParagraphPtr copySelection() const;

    // Splitting and joining. All but splitAtFocusAndTakeRest, like insertTextWithBreaks, need a paragraph in a list.

    // Answers the new paragraph, which follows this one.
    ZKParagraph& split(int32_t index);
    // Null when the caret is at the end.
    ZKParagraphPtr splitAtFocusAndTakeRest();
    // Destroys the next paragraph and leaves the caret at the joint. An empty paragraph takes the attributes of the
    // next unless it is to keep its own. False, and nothing changes, when there is none or the text would be too long.
    bool joinNext(bool keepOwnAttrs = false);
    // The paragraphs follow what precedes the range, and what comes after it follows them; nothing is joined. This
    // paragraph is destroyed when it is left empty and was alone.
    void replaceRangeWithParagraphs(ZKTextRange range, ZKParagraphList paragraphs);

    // Blocks. There is always at least one. References to them last until the next change of the paragraph.

    std::span<const ZKBlock> blocks() const { return m_blocks; }
    // At a boundary the later block, unless the caret is to decide and leans back.
    const ZKBlock& findBlockAt(int32_t index, ZKBoundaryBlock atBoundary = ZKBoundaryBlock::Later) const;
    // The block whose characters hold the start of the range (the last at the end), and those after it that begin
    // before its end.
    std::span<const ZKBlock> blocksOfRange(ZKTextRange range) const;
    // Splits blocks at the ends of the range and hands over each one inside, for a change of its style or its states.
    // An empty range gets an empty block.
    void applyToBlocks(ZKTextRange range, const std::function<void(ZKBlock&)>& change);
    void setForeColorOfCharRange(ZKTextRange range, std::optional<ZKColor> color);
    void setTextStyleOfCharRange(ZKTextRange range, uint16_t style);
    void setTextFontOfCharRange(ZKTextRange range, ZKStringRef font);
    void setTextSizeOfCharRange(ZKTextRange range, std::optional<uint16_t> size);
    // Gives each run its colour and text style (0 removes the run's own) in one pass over the blocks, as colouring
    // a whole paragraph needs. The runs are in text order and do not overlap; the text between them keeps its style.
    void setColorAndStyleOfRuns(std::span<const ZKTextStyleRun> runs);
    void joinBlocks();
    // Forgets the styles that wait for typing, unless that is the only block.
    void deleteEmptyBlocks();
    // The adjacent link blocks with the same link text; none when the block at the index is no link.
    std::optional<ZKTextRange> getLinkRange(int32_t index) const;
    // The runs of flagged characters, cut to the range.
    std::vector<ZKTextRange> getFlaggedRanges(ZKTextRange range) const;

    // Attributes. attrs() has the paragraph's own; the getters fall back to the host's defaults or to 0.

    const ZKParagraphStyle& attrs() const;
    bool hasAttrs() const { return m_attrs != nullptr; }
    void setAttrs(ZKParagraphStyle attrs);
    // paragraph.changeAttrs([&](ZKParagraphStyle& attrs) { attrs.leftIndent = indent; });
    template <typename Change>
    void changeAttrs(Change&& change)
    {
        ZKParagraphStyle changed = attrs();
        change(changed);
        setAttrs(std::move(changed));
    }

    ZKTextAlign getTextAlign() const;
    bool isHidden() const { return m_attrs && m_attrs->hidden; }
    bool getHGrid() const;
    // Whether the paragraph is a row of a table, which a list paragraph never is.
    bool getVGrid() const;
    bool getDontWrap() const;
    int32_t getEffectiveFirstIndent() const;
    int32_t getListIndent() const;
    // The room for the label, to the left of the text.
    int32_t getListLabelIndent() const;
    // Never empty: without any, there is one stop at the width of 8 spaces.
    std::vector<uint16_t> getTabStops() const;
    std::span<const ZKTabAlignment> getTabAlignments() const;
    // The width of a table row whose last two stops are equal; otherwise 0.
    int32_t getFixedCellWidth() const;

    // The room around the content.

    int32_t getLeftSpacing() const;
    int32_t getRightSpacing() const;
    int32_t getTopSpacing() const;
    int32_t getBottomSpacing() const;
    int32_t getTopBorderWidth() const;
    int32_t getBottomBorderWidth() const;
    int32_t getCellPadding() const;
    bool sharesTopLineWithPrevious() const;
    bool sharesBottomLineWithNext() const;
    // The widths that the first line and the others may take, never below 1.
    void getLineWidths(int32_t& first, int32_t& others) const;
    // The x of a line after the left spacing, for content of that width.
    int32_t getLineOffset(int32_t available, const ZKLine& line) const;

    // Caret and selection. The ends of the selection and its anchor are kZKNoTextIndex when there is none.

    int32_t focusIndex() const { return m_focus; }
    void setFocusIndex(int32_t index) { m_focus = clampIndex(index); }
    // Whether a caret at a boundary goes with the character before it.
    bool caretLeansBack() const { return m_caretLeansBack; }
    // Whether the selection comes in from the paragraph before, and goes on into the one after.
    bool isSelectedFromStart() const { return m_isSelectedFromStart; }
    bool isSelectedToEnd() const { return m_isSelectedToEnd; }
    bool isHilited() const { return m_isSelectedFromStart || m_isSelectedToEnd; }
    bool hasSelection() const { return m_selection.start != m_selection.end || isHilited(); }
    // Always within the text.
    ZKTextRange getSelectionOrCaret() const;
    // Selects the whole paragraph, as a line of a list, or nothing. Answers whether it was hilited before.
    bool setHilite(bool on);
    // The anchor goes to the start and the caret to the end.
    void setSelection(ZKTextRange range, ZKSelectionEnds ends = {});
    void clearSelection();
    ZKParagraphStep setFocusAtPoint(int32_t x, int32_t y, const ZKFocusRequest& request);

    // Keys

    // Answers None, or the move with which to go on in the neighbouring paragraph.
    ZKCaretMove moveFocus(ZKCaretMove move, ZKCaretOrder order = ZKCaretOrder::Visual);
    // Here when text was removed; otherwise the caret is at the end that the answer points to.
    ZKParagraphStep deleteByKey(ZKKeyDeletion kind, ZKParagraphPtr& removed);

    // Boundaries of characters and words; the ends of the text when there is no other.
    int32_t nextCharIndex(int32_t index) const;
    int32_t prevCharIndex(int32_t index) const;
    int32_t nextWordIndex(int32_t index) const;
    int32_t prevWordIndex(int32_t index) const;
    // False at the end of the text.
    bool isWhiteSpace(int32_t index) const;
    // A letter, digit or other part of a word.
    bool isWordCharacter(int32_t index) const;
    // Where a word move or a word deletion from `from` ends, backward and forward.
    int32_t wordStartBefore(int32_t from) const;
    int32_t wordEndAfter(int32_t from) const;

    // Geometry

    // Brings the lines up to date.
    const ZKParagraphLayout& layout() const;
    bool needsLayout() const { return m_needsLayout; }
    uint32_t getLineCount() const;
    // 0 for a hidden paragraph.
    int32_t getHeight() const;
    int32_t getWidth() const;
    ZKTextMetrics getMaxLineMetrics() const;
    // For the paragraph placed at (x, y).
    ZKParagraphRects computeRects(int32_t x, int32_t y) const;

    // An index at which the text wraps belongs to the later line. ZKLine is in text/layout/paragraph_layout.h.
    const ZKLine& getLineAt(int32_t index) const;
    // Where x 0 of the line's segments lies.
    int32_t getLineStartX(const ZKLine& line) const;
    // The y is that of the top of the line.
    ZKCharLocation getCharLocation(int32_t index) const;
    // The bottom of the first line that reaches the index; for an index beyond the text, that of the paragraph.
    int32_t getIndexY(int32_t index) const;
    // Widens the bounds by the part of the range that lies in this paragraph. The range may begin before it.
    void getRangeBounds(ZKTextRange range, ZKHorizontalBounds& bounds) const;
    // A negative index means the caret.
    ZKRectangle32 getCaretRect(int32_t index = -1, bool includeSpacing = false) const;
    // Half of the caret. The lower half leans the other way, so that the two part where the direction changes.
    ZKRectangle32 getCompositionRect(int32_t index, bool includeSpacing, bool upperHalf) const;
    // The character, or the word or link, under a point; {0, 0} when there is none.
    ZKTextRange locatePoint(int32_t x, int32_t y, bool wholeWords, bool onlyOnText) const;
    // Where a click at the point puts the caret: the nearest boundary on the line at that height, or on the last line.
    int32_t getIndexAtPoint(int32_t x, int32_t y) const;
    // Takes the heights of lines from `budget`, beginning with line number `line` (from 0). False when a line does not
    // fit, with `line` at that one; otherwise `line` becomes 0. The units of the lines that fit are added to `units`.
    bool findLineAtHeight(int32_t& budget, uint32_t& line, int32_t* units = nullptr) const;

    // Redrawing. New lines are marked, and so are those whose selection changes.

    void markLinesInRange(ZKTextRange range);
    // (x, y) is the paragraph's top-left corner on the card.
    void draw(ZKGraphicsContext& context, int32_t x, int32_t y, ZKTextDrawing& drawing,
              const ZKParagraphMarks& marks) const;

    // Stack files. `font` is that of the field, as it was put into the logical font table.

    ZKIOStatus save(ZKIOHandle& stream, uint32_t version, const ZKTextFont& font);
    // The tag has been read, and tells whether there are attributes.
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version, bool hasAttrs);

private:
    friend class ZKParagraphList;

    ZKParagraph* fromNode(ZKParagraphNode* node) const;
    ZKParagraphList& list();
    int32_t clampIndex(int32_t index) const;
    void setHost(ZKTextHost& host, bool open);
    // Called before the text changes, so that the list knows which part of its joined text stays the same.
    void willChangeText();
    void textChanged();
    void markNeighboursUnmeasured();

    void setContent(ZKStringRef text, std::vector<ZKBlock> blocks);
    ZKParagraphPtr takeRest(int32_t index);
    size_t blockIndexAt(int32_t index, bool leanBack = false) const;
    size_t prepareBlockForInsert(int32_t index);
    size_t splitBlockAt(int32_t index);
    // Answers where the blocks of the part after the index begin.
    size_t cutBlockForSplit(int32_t index);
    void resizeBlock(size_t block, int32_t change);
    void joinBlocksAround(size_t first, size_t end);
    // The block that a deletion leaves at its place, by the mode.
    ZKBlock markerForDeletion(int32_t index, ZKDeletionMode mode) const;
    void removeBlockRange(ZKTextRange range);
    void insertMarker(int32_t index, ZKBlock marker);
    void openImages(size_t first, size_t end);
    void drawSelectedStrips(ZKGraphicsContext& context, const ZKParagraphRects& rects,
                            const ZKTextDrawing& drawing) const;
    void drawBordersAndGrids(ZKGraphicsContext& context, const ZKParagraphRects& rects,
                             const ZKTextDrawing& drawing) const;
    void drawColumnLines(ZKGraphicsContext& context, const ZKParagraphRects& rects, const ZKTextDrawing& drawing) const;
    void dropSelection();
    void dropSelectionAndMark();

    ZKParagraphStep focusAbove(const ZKFocusRequest& request);
    ZKParagraphStep focusBelow(const ZKFocusRequest& request);
    void selectAtFocus(const ZKFocusRequest& request);
    void enterByDrag(ZKParagraphStep direction);
    void extendBeforeAnchor(const ZKFocusRequest& request);
    void extendAfterAnchor(const ZKFocusRequest& request);

    ZKCaretMove moveFocusVisually(ZKCaretMove move);
    ZKCaretMove moveFocusLogically(ZKCaretMove move);
    void decomposeCharBeforeFocus();

    ZKTextHost* m_host;
    ZKRef<ZKStringRef> m_text;
    std::vector<ZKBlock> m_blocks;
    // Null when no attribute is set; shared by the paragraphs that were split from one.
    std::shared_ptr<const ZKParagraphStyle> m_attrs;
    mutable std::unique_ptr<ZKParagraphLayout> m_layout;

    int32_t m_focus = 0;
    ZKTextRange m_selection = {kZKNoTextIndex, kZKNoTextIndex};
    int32_t m_anchor = kZKNoTextIndex;
    bool m_isSelectedFromStart = false;
    bool m_isSelectedToEnd = false;
    bool m_caretLeansBack = true;
    bool m_isOpen = false;
    mutable bool m_needsLayout = true;
};
