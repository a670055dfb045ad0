/*
 * Turns a script's "put" into a change of the message box, replacing, appending or prepending by
 * kind; plain output replaces too, while the other kinds and all binary data are refused with
 * false.
 */
#include "app/host.h"

#include "foundation/string.h"
#include "lang/script_state.h"

bool ZKHostPut(ZKExecutionContext& context, ZKHostPutKind kind, ZKStringRef text)
{
    switch (kind) {
    case ZKHostPutKind::IntoMessage:
    case ZKHostPutKind::Output:
        return gZKScript.messageBox->set(context, text, ZKPutMode::Into);
    case ZKHostPutKind::AfterMessage:
        return gZKScript.messageBox->set(context, text, ZKPutMode::After);
    case ZKHostPutKind::BeforeMessage:
        return gZKScript.messageBox->set(context, text, ZKPutMode::Before);
    default:
        return false;
    }
}

bool ZKHostPutBinary(ZKExecutionContext&, ZKDataRef)
{
    return false;
}
