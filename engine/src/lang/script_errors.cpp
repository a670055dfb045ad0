// Raising script errors: each adds a line to the execution error list and fails the running statement.
#include "lang/execution_context.h"

#include "support/error_list.h"
#include "support/secure_mode.h"

void ZKExecutionContext::raiseError(ZKExecError code, ZKValueRef hint)
{
    gZKExecErrors.addWithValue(code, m_position.line, m_position.column, hint);
    m_status = ZKExecStatus::Error;
}

void ZKExecutionContext::raiseErrorWithUnsigned(ZKExecError code, uint32_t hint)
{
    gZKExecErrors.addWithUnsigned(code, m_position.line, m_position.column, hint);
    m_status = ZKExecStatus::Error;
}

bool ZKExecutionContext::fail(ZKExecError code, ZKValueRef hint)
{
    raiseError(code, hint);
    return false;
}

bool ZKExecutionContext::fail()
{
    m_status = ZKExecStatus::Error;
    return false;
}

void ZKExecutionContext::throwText(ZKStringRef text)
{
    gZKExecErrors.setText(text, true);
    gZKExecErrors.noteFirstLocation(line(), column());
    m_status = ZKExecStatus::Error;
}

bool ZKExecutionContext::ensureDiskAccess()
{
    return ZKSecureModeCheckDisk(line(), column()) || fail();
}

bool ZKExecutionContext::ensureNetworkAccess()
{
    return ZKSecureModeCheckNetwork(line(), column()) || fail();
}

bool ZKExecutionContext::ensureProcessAccess()
{
    return ZKSecureModeCheckProcess(line(), column()) || fail();
}

bool ZKExecutionContext::ensurePrivacyAccess()
{
    return ZKSecureModeCheckPrivacy(line(), column()) || fail();
}
