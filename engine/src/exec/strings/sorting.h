// Ordering the lines or items of a text, stably, by one of five kinds of key.
#pragma once

#include "foundation/base.h"
#include "lang/keywords.h"

class ZKExecutionContext;
class ZKExpression;

// The chunk type is lines or items; each key is made once, from the chunk or, with a key expression, from what the
// expression answers while "each" holds the chunk.
void ZKInterfaceExecSortContainer(ZKExecutionContext& context, ZKStringRef text, bool byLines, bool ascending,
                                  ZKSortWord form, ZKExpression* key, ZKStringRef& result);
