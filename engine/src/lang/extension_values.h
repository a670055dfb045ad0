// The conversions between script values and the typed values of the builder language, both ways.
#pragma once

#include "foundation/ref.h"

class ZKExecutionContext;

// A script value as a value of the type. `converted` is false, with no error, for a value that has no such form.
bool ZKEngineConvertValueToTypeInfo(ZKExecutionContext& context, ZKTypeInfoRef type, ZKRef<ZKValueRef>& value,
                                    bool& converted);
// The same, for a caller that needs the value: one with no such form throws "cannot convert value".
bool ZKEngineConvertValueToExtension(ZKExecutionContext& context, ZKTypeInfoRef type, ZKRef<ZKValueRef>& value);
// A typed value as a script value; raises "unrepresentable value" for kinds that scripts have no form for.
bool ZKEngineConvertValueFromExtension(ZKExecutionContext& context, ZKRef<ZKValueRef>& value);
