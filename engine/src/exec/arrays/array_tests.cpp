// The tests is an array and is among the keys of.
#include "exec/arrays/array_tests.h"

#include "foundation/array.h"
#include "lang/execution_context.h"

void ZKArraysEvalIsAnArray(ZKExecutionContext&, ZKValueRef value, bool& result)
{
    result = ZKValueIs<ZKArrayRef>(value) && !ZKArrayIsEmpty(ZKValueCast<ZKArrayRef>(value));
}

void ZKArraysEvalIsAmongTheKeysOf(ZKExecutionContext& context, ZKNameRef key, ZKArrayRef array, bool& result)
{
    ZKValueRef element = nullptr;
    result = ZKArrayFetchValue(array, ZKKeyCaseOf(context.caseSensitive()), key, element);
}
