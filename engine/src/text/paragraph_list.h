// Styled text: a sequence of paragraphs, which it owns. Paragraphs stay at their addresses, also when the list is
// moved. Finding one by number, index or height, and the reverse, take logarithmic time, and so do edits.
//
// An edit lays nothing out. The geometry below brings up to date whatever has changed since it was last asked for, and
// notices by itself when the host's defaults are different.
#pragma once

#include "text/paragraph.h"

struct ZKTextPosition {
    ZKParagraph* paragraph = nullptr;
    int32_t index = 0;
};

// Like a span, a constant list still gives access to its paragraphs.
class ZKParagraphList : private ZKParagraphNode {
public:
    class Iterator {
    public:
        explicit Iterator(ZKParagraph* paragraph) : m_paragraph(paragraph) {}
        ZKParagraph& operator*() const { return *m_paragraph; }
        Iterator& operator++()
        {
            m_paragraph = m_paragraph->next();
            return *this;
        }
        bool operator==(const Iterator&) const = default;

    private:
        ZKParagraph* m_paragraph;
    };

    ZKParagraphList();
    explicit ZKParagraphList(ZKParagraphPtr paragraph);
    // The host and the open state move with the paragraphs. To replace the text of an open list, use assign().
    ZKParagraphList(ZKParagraphList&& other) noexcept;
    ZKParagraphList& operator=(ZKParagraphList&& other) noexcept;
    ~ZKParagraphList();

    // Closed and without a host.
    ZKParagraphList clone() const;

    // The host must outlive the list, or be replaced.
    ZKTextHost& host() const { return *m_host; }
    void setHost(ZKTextHost& host);
    // An open list holds the images that it shows. Closing drops them, the lines and the selection. Neither is counted.
    void open(ZKTextHost& host);
    void close();
    bool isOpen() const { return m_isOpen; }

    // Paragraphs. Pointers are null for an empty list, and numbers count from 0.

    bool empty() const { return m_left == nullptr; }
    uint32_t size() const { return total().count; }
    ZKParagraph* first() const;
    ZKParagraph* last() const;
    Iterator begin() const { return Iterator(first()); }
    Iterator end() const { return Iterator(nullptr); }
    // The last one for a number beyond it.
    ZKParagraph* at(uint32_t number) const;
    uint32_t numberOf(const ZKParagraph& paragraph) const;

    ZKParagraph& append(ZKParagraphPtr paragraph);
    // A null `previous` inserts at the front.
    ZKParagraph& insertAfter(ZKParagraph* previous, ZKParagraphPtr paragraph);
    void insertAfter(ZKParagraph* previous, ZKParagraphList paragraphs);
    // The paragraph keeps its host and open state, so that it can be put back elsewhere.
    ZKParagraphPtr take(ZKParagraph& paragraph);
    void erase(ZKParagraph& paragraph) { take(paragraph); }
    void clear();
    // Replaces the paragraphs, and keeps the host and the open state.
    void assign(ZKParagraphList paragraphs);

    // Text, by indices over all paragraphs. Ranges are cut to the text; the edits need a list that is not empty.

    // With the breaks between the paragraphs, and none after the last.
    int32_t length() const;
    int32_t startOf(const ZKParagraph& paragraph) const;
    // The index of a break is the end of its paragraph, and one beyond the text is the end of the last.
    ZKTextPosition findParagraphAt(int32_t index) const;
    // The paragraphs joined by line feeds. It is kept, and after an edit only the changed paragraphs are copied again.
    ZKRef<ZKStringRef> text() const;
    ZKRef<ZKStringRef> textOfRange(ZKTextRange range) const;
    // Closed and without a host. A range that ends with a break gives an empty last paragraph.
    ZKParagraphList copyRange(ZKTextRange range) const;
    // The paragraph in which the range starts remains. Answers the place of the deletion.
    ZKTextPosition deleteRange(ZKTextRange range, ZKDeletionMode mode = ZKDeletionMode::LeaveNothing);
    // Both answer the end of the new text. The first and last of the paragraphs are joined with the text around the
    // range; an empty paragraph before them takes the attributes of the first.
    ZKTextPosition replaceRange(ZKTextRange range, ZKStringRef text, ZKDeletionMode mode);
    ZKTextPosition replaceRange(ZKTextRange range, ZKParagraphList paragraphs);
    // The characters (grapheme clusters) of a range, each break counting as one.
    int32_t countChars(ZKTextRange range) const;
    // The index that lies so many characters after another, or before it for a negative count.
    int32_t moveByChars(int32_t index, int32_t count) const;

    // Geometry. Heights count from the top of the first paragraph.

    void layout();
    // Whether layout() has anything to do.
    bool needsLayout() const;
    // For the changes that the host's defaults do not show: loaded fonts, and the device transform.
    void invalidateLayout();
    int32_t height();
    // The largest width, ascent and descent of any paragraph.
    ZKTextMetrics metrics();
    int32_t yOf(const ZKParagraph& paragraph);
    // The first paragraph for a height above the text, and the last for one below it.
    ZKParagraph* atY(int32_t y);
    bool blocksShowImage(const ZKImage* image, bool forget);

    // Stack files

    bool visit(ZKVisitOptions options, ZKObjectVisitor& visitor) const;
    // `font` is that of the field, as it was put into the logical font table. Before version 7000, a paragraph of more
    // than 65,534 bytes fails.
    ZKIOStatus save(ZKIOHandle& stream, uint32_t version, const ZKTextFont& font) const;
    // Reads paragraph records up to the first other tag, which is put back. A failure leaves the list as it was.
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version);

private:
    friend class ZKParagraph;
    struct LayoutKey;

    // The text as it was last asked for, and how many units at either end have stayed the same since.
    struct TextCache {
        ZKRef<ZKStringRef> text;
        int64_t samePrefix = INT64_MAX;
        int64_t sameSuffix = INT64_MAX;
    };

    Extent total() const { return m_left ? m_left->m_subtree : Extent(); }
    // The paragraph in which the position lies, by count or by length; `position` becomes the offset in it.
    template <typename Measure>
    ZKParagraph* find(Measure Extent::*measure, int64_t& position) const;
    ZKTextRange clampRange(ZKTextRange range) const;
    void takeOver(ZKParagraphList& other);
    void noteTextChange(const ZKParagraph& paragraph);
    void updateTextCache() const;
    void measure(ZKParagraphNode* node);
    static void markAllUnmeasured(ZKParagraphNode* node);

    ZKTextHost* m_host;
    bool m_isOpen = false;
    mutable TextCache m_cache;
    // The defaults by which the paragraphs were laid out.
    std::unique_ptr<LayoutKey> m_layoutKey;
};
