// The result that services set. It is defined with the language rather than in support, because it is the running
// script's variable.
#include "support/result.h"

#include "lang/script_state.h"
#include "lang/variable.h"

void ZKResultClear()
{
    if (gZKScript.result)
        gZKScript.result->clear();
}

void ZKResultSetText(std::string_view nativeText)
{
    if (gZKScript.result)
        gZKScript.result->setNativeChars(nativeText);
}

void ZKResultSetValue(ZKValueRef value)
{
    if (gZKScript.result)
        gZKScript.result->setValue(value);
}

void ZKResultSetNumber(double number)
{
    if (gZKScript.result)
        gZKScript.result->setDouble(number);
}

bool ZKResultIsEmpty()
{
    return !gZKScript.result || gZKScript.result->isUnset() || gZKScript.result->isEmpty();
}
