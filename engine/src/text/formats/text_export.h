// A range of styled text in each of the forms that scripts and other programs read. Effective values come from the
// list's host. The plain text is ZKParagraphList::textOfRange. Null means that memory ran out.
#pragma once

#include "foundation/ref.h"
#include "text/text_model_types.h"

class ZKParagraphList;

// Each list paragraph begins with its label.
ZKRef<ZKStringRef> ZKExportTextWithListLabels(const ZKParagraphList& paragraphs, ZKTextRange range = kZKWholeText);
// The same, with a line feed wherever the text of an open list wraps.
ZKRef<ZKStringRef> ZKExportFormattedText(const ZKParagraphList& paragraphs, ZKTextRange range = kZKWholeText);

ZKRef<ZKDataRef> ZKExportHtmlText(const ZKParagraphList& paragraphs, ZKTextRange range = kZKWholeText,
                                  bool effective = false);
ZKRef<ZKStringRef> ZKExportRtfText(const ZKParagraphList& paragraphs, ZKTextRange range = kZKWholeText);
// When `formatted`, a vertical tab ends each run after which the text of an open list wraps.
ZKRef<ZKArrayRef> ZKExportStyledArray(const ZKParagraphList& paragraphs, ZKTextRange range = kZKWholeText,
                                      bool effective = false, bool formatted = false);
