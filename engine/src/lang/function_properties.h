// The functions that take adjectives and are written as properties: `the long date`, `the detailed files`, `the
// effective screenRects`. The language parses them; what each one does is exec's.
#pragma once

#include "lang/date_form.h"

class ZKExecutionContext;
class ZKExecValue;
enum class ZKFunctionCode : uint16_t;

// False, with the context untouched, for a function that is none of them.
bool ZKEvalFunctionProperty(ZKExecutionContext& context, ZKFunctionCode function, ZKDateForm adjectives,
                            bool isEffective, ZKExecValue& result);
