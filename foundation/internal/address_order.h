// Putting references in the order of their records in memory. Going through many values in that order reads their
// records one after another rather than all over memory; releasing them so also leaves their free records in order
// for the values that are made next.
#pragma once

#include "foundation/base.h"

#include <span>

/// Sorts the references by the address of their records. `scratch` holds at least as many references; what it holds
/// afterwards is unspecified.
void ZKSortByAddress(std::span<ZKValueRef> references, std::span<ZKValueRef> scratch);
