// The editing state that all fields share: there is one caret, one mouse selection and one input-method composition
// at a time.
#pragma once

#include "support/color.h"
#include "support/geometry.h"
#include "support/global.h"

#include <cstdint>
#include <optional>

class ZKField;

struct ZKFieldEditingGlobals {
    // The field whose caret is drawn, the caret's rectangle on its card, and the colour of the text at the caret when
    // it has one of its own.
    ZKField* caretField = nullptr;
    ZKRectangle caret;
    std::optional<ZKColor> caretColor;
    // Whether the blinking caret is in its visible phase.
    bool caretVisible = true;
    // Where a horizontal move last left the caret, in the text's coordinates: up and down keep to it.
    int32_t goalX = 0;

    // How the selection that the mouse is making grows, and the first selection that it made, which a selection by
    // words or by paragraphs never shrinks below.
    bool extend = false;
    bool byWords = false;
    bool byParagraphs = false;
    int32_t unitStart = 0;
    int32_t unitEnd = 0;

    // The text that an input method is composing, in the text of the field that has the selection. The caret and the
    // clause being converted count from its start.
    bool composing = false;
    int32_t compositionStart = 0;
    int32_t compositionLength = 0;
    int32_t compositionCaret = 0;
    int32_t conversionStart = 0;
    int32_t conversionLength = 0;
};
ZK_GLOBAL ZKFieldEditingGlobals gZKFieldEditing;
