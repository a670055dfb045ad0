// Colouring the script text of a field: each paragraph is split into tokens, and how each paragraph changes the
// nesting of "/*" comments is remembered per field, so that an edit that opens or closes a comment recolours the
// paragraphs after it until the comment state is what it was.
#pragma once

#include "ide/script_tokens.h"

#include <functional>
#include <span>
#include <vector>

class ZKField;
class ZKParagraph;

enum class ZKIdeRangeUnit : uint8_t { Lines = 60, Characters = 67 };

// Receives the tokens of one paragraph at a time.
using ZKIdeColorizeCallback = std::function<void(ZKParagraph&, std::span<const ZKIdeToken>)>;

struct ZKIdeColorizeRange {
    ZKIdeRangeUnit unit;
    // From 1; 0 counts as 1.
    int32_t start;
    int32_t end;
};

// What a field remembers between two colourings: entry k is the comment depth at the end of paragraph k (from 1)
// less that at its start.
struct ZKIdeFieldState {
    std::vector<int8_t> depthChanges;
    // How many paragraphs the field had when it was last coloured; 0 before the first colouring.
    uint32_t paragraphCount = 0;

    int32_t changeOf(uint32_t paragraph) const;
    void setChange(uint32_t paragraph, int32_t change);
    // The paragraphs from `first` (from 1) that were `oldCount` are now `newCount`. Their changes are summed into the
    // first, so that the paragraphs after them keep the depth that they begin with.
    void replaceParagraphs(uint32_t first, uint32_t oldCount, uint32_t newCount);
    // Brings the changes in step with a field that `count` paragraphs now, when lines were added or removed since it
    // was last coloured other than through a replace. The edit is taken to lie in the paragraphs from `first` to
    // `last`, which are about to be coloured: an editor colours the lines that it changed.
    void followParagraphCount(uint32_t first, uint32_t last, uint32_t count);
};

// Made on first use. A field's state is dropped when the field is destroyed, or forgotten on request.
ZKIdeFieldState& ZKIdeFieldStateFind(ZKField& field);
void ZKIdeFieldStateRemove(ZKField& field);
// How many fields have a state; for tests.
size_t ZKIdeFieldStateCount();

// Whether colouring stops at the end of the range, or goes on after it while the comment depth differs from before.
enum class ZKIdeColorizeReach : bool { RangeOnly, UntilDepthAgrees };

void ZKIdeColorizeField(ZKField& field, ZKIdeFieldState& state, ZKIdeColorizeRange range,
                        const ZKIdeColorizeCallback& callback, ZKIdeColorizeReach reach);
