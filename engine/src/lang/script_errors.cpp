// Raising script errors: each adds a line to the execution error list and fails the running statement.
#include "lang/execution_context.h"

#include "support/error_list.h"
#include "support/secure_mode.h"

void ZKExecutionContext::raiseError(ZKExecError code, ZKValueRef hint)
{
    gZKExecErrors.addWithValue(code, m_position.line, m_position.column, hint);
    m_status = ZKExecStatus::Error;
}

void ZKExecutionContext::raiseErrorAt(ZKScriptPosition position, ZKExecError code, ZKValueRef hint)
{
    // A node made by no parser, such as an argument left out, is nowhere: the statement stands for it.
    const ZKScriptPosition place = position.line != 0 ? position : m_position;
    gZKExecErrors.addWithValue(code, place.line, place.column, hint);
    m_status = ZKExecStatus::Error;
}

bool ZKExecutionContext::failAt(ZKScriptPosition position, ZKExecError code, ZKValueRef hint)
{
    raiseErrorAt(position, code, hint);
    return false;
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
    gZKExecErrors.setFrozenText(text);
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

bool ZKExecutionContext::ensurePrinterAccess()
{
    return ZKSecureModeCheckPrinter(line(), column()) || fail();
}
