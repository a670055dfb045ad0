// The tests is strictly, which look at what kind of value a value is and never at its text.
#include "exec/engine/value_kinds.h"

#include "foundation/number.h"
#include "foundation/value.h"

namespace {

// Answers each test from the type code of the value, or for numbers from how they are stored,
// without converting anything. A null reference counts as the kind Null, so kindOf can be asked
// about a missing value. The macro below makes one public function for each test out of these
// helpers.
ZKValueTypeCode kindOf(ZKValueRef value)
{
    return value ? ZKValueGetTypeCode(value) : ZKValueTypeCode::Null;
}

bool isNumberStoredAsInteger(ZKValueRef value)
{
    return ZKValueIs<ZKNumberRef>(value) && ZKNumberIsInteger(ZKValueCast<ZKNumberRef>(value));
}

bool isNumberStoredAsReal(ZKValueRef value)
{
    // A whole number can still be a real: 3 stored as a real passes here and fails the integer
    // test.
    return ZKValueIs<ZKNumberRef>(value) && !ZKNumberIsInteger(ZKValueCast<ZKNumberRef>(value));
}

bool isText(ZKValueRef value)
{
    return kindOf(value) == ZKValueTypeCode::String || kindOf(value) == ZKValueTypeCode::Name;
}

} // namespace

// The test expression is pasted into the function body, so it can use the parameter `value`.
#define ZK_STRICT_TEST(What, test)                                                                                     \
    void ZKEngineEvalIsStrictly##What(ZKExecutionContext&, ZKValueRef value, bool& result)                             \
    {                                                                                                                  \
        result = test;                                                                                                 \
    }
ZK_STRICT_TEST(Nothing, kindOf(value) == ZKValueTypeCode::Null)
ZK_STRICT_TEST(ABoolean, kindOf(value) == ZKValueTypeCode::Boolean)
ZK_STRICT_TEST(AnInteger, isNumberStoredAsInteger(value))
ZK_STRICT_TEST(AReal, isNumberStoredAsReal(value))
ZK_STRICT_TEST(AString, isText(value))
ZK_STRICT_TEST(ABinaryString, kindOf(value) == ZKValueTypeCode::Data)
ZK_STRICT_TEST(AnArray, kindOf(value) == ZKValueTypeCode::Array)
#undef ZK_STRICT_TEST
