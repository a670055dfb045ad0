// One interned name for each message, property and special word that the engine uses often. They are valid between
// ZKInitializeNames and ZKFinalizeNames; any other word can be had with ZKNAME.
#pragma once

#include "foundation/base.h"

#define ZK_NAME(constant, spelling) extern ZKNameRef constant;
#include "support/names.def"
#undef ZK_NAME

void ZKInitializeNames();
void ZKFinalizeNames();
