// The one walk over styled text that every export takes: it visits a range of a paragraph list and reports its
// paragraphs, its runs of equally styled text and the soft breaks of its lines. Each writer is a visitor of it.
#pragma once

#include "text/character_style.h"
#include "text/paragraph_style.h"

class ZKBlock;
class ZKParagraph;
class ZKParagraphList;
class ZKTextHost;

// What the walk reports, and what it fills in.
enum ZKFieldExportFlags : uint32_t {
    // A begin event before and an end event after every paragraph.
    kZKFieldExportParagraphs = 1u << 0,
    // Runs stop at the end of each laid-out line, and a line-break event follows every line but the last.
    kZKFieldExportLines = 1u << 1,
    kZKFieldExportRuns = 1u << 2,
    // Each paragraph entered at its start carries its running list number, as drawn.
    kZKFieldExportListNumbers = 1u << 3,
    kZKFieldExportParagraphStyles = 1u << 4,
    // Runs carry their style and split wherever it changes; without this a paragraph or line is one run.
    kZKFieldExportCharacterStyles = 1u << 5,
    // Styles hold the host's settings wherever the paragraph or block sets nothing.
    kZKFieldExportEffective = 1u << 6,
};

enum class ZKFieldExportEvent : uint8_t { BeginParagraph, EndParagraph, LineBreak, NativeRun, UnicodeRun };

// Filled afresh for every event.
struct ZKFieldExportRecord {
    // Valid for begin events; the flag says whether the paragraph sets attributes of its own.
    bool hasParagraphStyle = false;
    ZKParagraphStyle paragraphStyle;
    // Valid for runs; the flag says whether the run's first block sets attributes of its own.
    bool hasCharacterStyle = false;
    ZKCharacterStyle characterStyle;
    const ZKParagraph* paragraph = nullptr;
    // The paragraph's text, borrowed, and the run within it; for a begin event, the part of it that the walk covers.
    ZKStringRef text = nullptr;
    ZKTextRange range;
    // True until the first paragraph has ended.
    bool firstParagraph = true;
    bool lastParagraph = false;
    // 0 for a paragraph without a numbered style, or one that the range enters in its middle.
    int32_t listNumber = 0;
};

class ZKFieldExportVisitor {
public:
    // False stops the walk.
    virtual bool visit(ZKFieldExportEvent event, const ZKFieldExportRecord& record) = 0;

protected:
    ~ZKFieldExportVisitor() = default;
};

// False when the visitor stopped it. An empty range over a paragraph without attributes reports nothing. Lines are
// those of an open list; a closed one has a line for each paragraph.
bool ZKWalkParagraphs(const ZKParagraphList& paragraphs, ZKTextRange range, uint32_t flags,
                      ZKFieldExportVisitor& visitor);

// Whether two blocks belong in one run of an export.
bool ZKBlocksExportAlike(const ZKTextHost& host, const ZKBlock& first, const ZKBlock& other, bool effective);
// The block's own attributes over the host's settings.
ZKCharacterStyle ZKEffectiveCharacterStyle(const ZKTextHost& host, const ZKCharacterStyle& own);
