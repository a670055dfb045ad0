// The fonts that scripts can ask about: their names, sizes, styles and languages, and how wide text is in them.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

// The theme's font names, then the installed ones, one to a line.
void ZKTextEvalFontNames(ZKExecutionContext& context, ZKStringRef& result);
// A font name is used up to its first comma.
void ZKTextEvalFontSizes(ZKExecutionContext& context, ZKStringRef font, ZKStringRef& result);
void ZKTextEvalFontStyles(ZKExecutionContext& context, ZKStringRef font, int32_t size, ZKStringRef& result);
// The language of the character set that the display gives for the font: "ansi", "japanese" and the others.
void ZKTextEvalFontLanguage(ZKExecutionContext& context, ZKStringRef font, ZKNameRef& result);

class ZKObject;

// The text in the object's font: its width, with the mode "size" width and height, with "bounds" its rectangle from
// the left end of the baseline. Another mode fails. The unicode flag changes nothing: text is always Unicode.
void ZKTextEvalMeasureText(ZKExecutionContext& context, ZKObject& object, ZKStringRef text, ZKStringRef mode,
                           bool unicode, ZKStringRef& result);
