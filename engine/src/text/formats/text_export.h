// A range of styled text in each of the forms that scripts and other programs read. Effective values come from the
// list's host. The plain text is ZKParagraphList::textOfRange. Null means that memory ran out.
#pragma once

#include "foundation/ref.h"
#include "text/text_model_types.h"

class ZKParagraphList;

// Which attributes an export writes: those that the text sets itself, or every one, with the value in effect.
enum class ZKAttributeValues : bool { Own, Effective };
// Whether a vertical tab ends each run after which the text of an open list wraps.
enum class ZKWrapMarks : bool { None, VerticalTabs };

// Each list paragraph begins with its label.
ZKRef<ZKStringRef> ZKExportTextWithListLabels(const ZKParagraphList& paragraphs, ZKTextRange range = kZKWholeText);
// The same, with a line feed wherever the text of an open list wraps.
ZKRef<ZKStringRef> ZKExportFormattedText(const ZKParagraphList& paragraphs, ZKTextRange range = kZKWholeText);

ZKRef<ZKDataRef> ZKExportHtmlText(const ZKParagraphList& paragraphs, ZKTextRange range = kZKWholeText,
                                  ZKAttributeValues values = ZKAttributeValues::Own);
ZKRef<ZKStringRef> ZKExportRtfText(const ZKParagraphList& paragraphs, ZKTextRange range = kZKWholeText);
ZKRef<ZKArrayRef> ZKExportStyledArray(const ZKParagraphList& paragraphs, ZKTextRange range = kZKWholeText,
                                      ZKAttributeValues values = ZKAttributeValues::Own,
                                      ZKWrapMarks marks = ZKWrapMarks::None);
