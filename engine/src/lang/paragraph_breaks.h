// A paragraph of a plain text ends at a line feed or at Unicode's paragraph separator.
#pragma once

#include "foundation/text/text_view.h"
#include "text/text_model_types.h"

// The offset of the next break, or else the length.
inline uint32_t ZKStringsFindEndOfParagraph(ZKTextView text, uint32_t position)
{
    while (position < text.length() && text[position] != '\n' && text[position] != kZKParagraphSeparator)
        ++position;
    return position;
}
