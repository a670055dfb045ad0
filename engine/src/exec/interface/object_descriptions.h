// The texts by which the interface functions name the objects they answer: "field 2", "card field 2", "control 4",
// and the formatting that they share.
#pragma once

#include "foundation/ref.h"

class ZKControl;
class ZKObject;
class ZKExecutionContext;
class ZKField;
struct ZKObjectReference;

// Formats into the result; a failure fails the context.
bool ZKInterfaceFormat(ZKExecutionContext& context, ZKStringRef& result, const char* format, ...);

// Whether a field in the card part of a stack that uses HyperCard addressing is named "card field %d", as the click,
// selection and find functions name it, or "field %d" as every other field is.
enum class ZKFieldReferenceForm : bool { Plain, HyperCard };

// "field %d" with the field's number, or "card field %d" where `form` asks for it.
ZKRef<ZKStringRef> ZKInterfaceFormatFieldReference(ZKExecutionContext& context, ZKField& field,
                                                   ZKFieldReferenceForm form);
// "control %d" with the control's layer.
ZKRef<ZKStringRef> ZKInterfaceFormatControlReference(ZKExecutionContext& context, ZKControl& control);

// Reads the text as a script reads an object reference, with errors suppressed; answers whether it named an object.
bool ZKInterfaceResolveObjectFromText(ZKExecutionContext& context, ZKStringRef text, ZKObjectReference& result);
