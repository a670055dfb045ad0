// The record that every evaluation, command and property accessor gets first: the status of the running code, whose
// handler it is, and the settings that last for one run of a handler.
#include "lang/execution_context.h"

#include "lang/handler.h"
#include "lang/script_state.h"
#include "lang/variable_reference.h"
#include "object/object_handle.h"

void ZKExecutionContext::clearTheResult()
{
    gZKScript.result->clear();
}

void ZKExecutionContext::setTheResult(ZKValueRef value)
{
    gZKScript.result->setValue(value);
}

void ZKExecutionContext::setTheResultToExecValue(ZKExecValue value)
{
    gZKScript.result->store(std::move(value));
}

bool ZKExecutionContext::setTheResultToCStringChecked(const char* nativeText)
{
    return gZKScript.result->setNativeChars(nativeText ? nativeText : "");
}

void ZKExecutionContext::setTheResultToReal(double value)
{
    gZKScript.result->setDouble(value);
}

void ZKExecutionContext::setIt(ZKValueRef value)
{
    setItToExecValue(ZKExecValue(value));
}

void ZKExecutionContext::setItToExecValue(ZKExecValue value)
{
    if (m_handler)
        m_handler->getItReference().setExecValue(*this, std::move(value));
}

void ZKExecutionContext::setItToEmpty()
{
    setItToExecValue(ZKExecValue(kZKEmptyString));
}
