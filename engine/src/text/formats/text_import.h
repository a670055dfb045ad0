// Paragraphs from each of the forms that scripts and other programs write. The lists are closed and have no host.
// Nothing in the input is an error: what cannot be understood is passed over.
#pragma once

#include "text/paragraph_list.h"

// One paragraph for each line. These three give at least one.
ZKParagraphList ZKTextToParagraphs(ZKStringRef text);
// The value is a string, a name or data; anything else reads as empty.
ZKParagraphList ZKImportHtmlText(ZKValueRef value);
ZKParagraphList ZKRtfToParagraphs(ZKStringRef rtf);

// Empty when the value is not a sequence, or holds no paragraph.
ZKParagraphList ZKStyledArrayToParagraphs(ZKValueRef value);
