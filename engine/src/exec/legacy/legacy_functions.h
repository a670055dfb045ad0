// Functions that scripts of older systems call, with the fixed answers that their meaning has here.
#pragma once

#include "foundation/base.h"

#include <cstdint>

class ZKExecutionContext;
class ZKObject;

// Memory is never short: these answer true and a fixed number of bytes.
void ZKLegacyEvalHasMemory(ZKExecutionContext& context, double amount, bool& result);
void ZKLegacyEvalHeapSpace(ZKExecutionContext& context, double& result);
void ZKLegacyEvalStackSpace(ZKExecutionContext& context, double& result);

// Whether the text reads as a number; octal forms are not read.
void ZKLegacyEvalIsNumber(ZKExecutionContext& context, ZKStringRef text, bool& result);

// There are no menus of the old kind: empty.
void ZKLegacyEvalMenus(ZKExecutionContext& context, ZKStringRef& result);

// The object whose menu is being handled, by name; empty when there is none.
void ZKLegacyEvalMenuObject(ZKExecutionContext& context, ZKStringRef& result);

// The display's visual class by name ("TrueColor"), and its vendor.
void ZKLegacyEvalScreenType(ZKExecutionContext& context, ZKNameRef& result);
void ZKLegacyEvalScreenVendor(ZKExecutionContext& context, ZKNameRef& result);

// The hilited button of the radio family, "card button %d" or "bkgnd button %d", on the default stack's card or on
// the given one (a stack stands for its current card); empty when none is hilited.
void ZKLegacyEvalSelectedButton(ZKExecutionContext& context, bool background, int32_t family, ZKStringRef& result);
void ZKLegacyEvalSelectedButtonOf(ZKExecutionContext& context, bool background, int32_t family, ZKObject& object,
                                  uint32_t part, ZKStringRef& result);

// The object's formattedHeight.
void ZKLegacyEvalTextHeightSum(ZKExecutionContext& context, ZKObject& object, uint32_t part, int32_t& result);
