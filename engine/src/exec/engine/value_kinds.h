// The tests is strictly, which look at what kind of value a value is and never at its text.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

#define ZK_STRICT_TEST(What)                                                                                           \
    void ZKEngineEvalIsStrictly##What(ZKExecutionContext& context, ZKValueRef value, bool& result);
ZK_STRICT_TEST(Nothing)
ZK_STRICT_TEST(ABoolean)
// A number stored as an integer, and one stored as a real.
ZK_STRICT_TEST(AnInteger)
ZK_STRICT_TEST(AReal)
// A string or a name.
ZK_STRICT_TEST(AString)
ZK_STRICT_TEST(ABinaryString)
// Empty or not.
ZK_STRICT_TEST(AnArray)
#undef ZK_STRICT_TEST
