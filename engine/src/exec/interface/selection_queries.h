// What scripts can ask about the selected text and the text that find found last: its text, its chunk expression,
// its lines, its location and its field. Without a selection or a find they answer empty.
#pragma once

#include "foundation/base.h"

#include <cstdint>

class ZKExecutionContext;
class ZKObject;

// Of the field that holds the selection.
void ZKInterfaceEvalSelectedChunk(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalSelectedLine(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalSelectedLoc(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalSelectedText(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalSelectedField(ZKExecutionContext& context, ZKStringRef& result);

// Of a given field or button; any other object raises "selectedChunk: error in button or field expression".
void ZKInterfaceEvalSelectedChunkOf(ZKExecutionContext& context, ZKObject& object, uint32_t part, ZKStringRef& result);
void ZKInterfaceEvalSelectedLineOf(ZKExecutionContext& context, ZKObject& object, uint32_t part, ZKStringRef& result);
void ZKInterfaceEvalSelectedLocOf(ZKExecutionContext& context, ZKObject& object, uint32_t part, ZKStringRef& result);
void ZKInterfaceEvalSelectedTextOf(ZKExecutionContext& context, ZKObject& object, uint32_t part, ZKStringRef& result);

void ZKInterfaceEvalFoundChunk(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalFoundLine(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalFoundLoc(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalFoundText(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalFoundField(ZKExecutionContext& context, ZKStringRef& result);
