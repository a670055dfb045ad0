// Between pickled styled text, the form in which it lies on a clipboard, and the formats that scripts and other
// programs use. Each answers null on failure.
#pragma once

#include "foundation/ref.h"

ZKRef<ZKDataRef> ZKStyledTextPickleFromText(ZKStringRef text);
ZKRef<ZKDataRef> ZKStyledTextPickleFromArray(ZKArrayRef array);
ZKRef<ZKDataRef> ZKStyledTextPickleFromHTML(ZKDataRef html);
ZKRef<ZKDataRef> ZKStyledTextPickleFromRTF(ZKDataRef rtf);

// The plain text has the labels of lists.
ZKRef<ZKStringRef> ZKStyledTextPickleToText(ZKDataRef pickle);
ZKRef<ZKArrayRef> ZKStyledTextPickleToArray(ZKDataRef pickle);
ZKRef<ZKDataRef> ZKStyledTextPickleToHTML(ZKDataRef pickle);
ZKRef<ZKDataRef> ZKStyledTextPickleToRTF(ZKDataRef pickle);
