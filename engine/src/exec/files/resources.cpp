// The resource forks of files. The system services answer for them; where the platform has none, they say so in the
// text that goes to the result.
#include "exec/files/file_system.h"

#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/result.h"
#include "system/absent_services.h"

namespace {

// An error text from the services goes to the result and the answer is empty; otherwise the result is cleared.
template <typename Call>
void askServices(ZKExecutionContext& context, ZKStringRef& result, Call call)
{
    if (!context.ensureDiskAccess())
        return;
    ZKRef<ZKStringRef> answer;
    ZKRef<ZKStringRef> value;
    call(value, answer);
    if (answer && !ZKStringIsEmpty(answer)) {
        ZKResultSetValue(answer);
        value = ZKRetain(kZKEmptyString);
    } else {
        ZKResultClear();
    }
    result = value ? value.release() : ZKRetain(kZKEmptyString).release();
}

} // namespace

void ZKFilesEvalCopyResourceWithNewId(ZKExecutionContext& context, ZKStringRef source, ZKStringRef destination,
                                      ZKStringRef type, ZKStringRef name, ZKStringRef newId, ZKStringRef& result)
{
    askServices(context, result, [&](ZKRef<ZKStringRef>&, ZKRef<ZKStringRef>& answer) {
        ZKServicesCopyResource(source, destination, type, name, newId, answer.out());
    });
}

void ZKFilesEvalCopyResource(ZKExecutionContext& context, ZKStringRef source, ZKStringRef destination, ZKStringRef type,
                             ZKStringRef name, ZKStringRef& result)
{
    ZKFilesEvalCopyResourceWithNewId(context, source, destination, type, name, kZKEmptyString, result);
}

void ZKFilesEvalDeleteResource(ZKExecutionContext& context, ZKStringRef file, ZKStringRef type, ZKStringRef name,
                               ZKStringRef& result)
{
    askServices(context, result, [&](ZKRef<ZKStringRef>&, ZKRef<ZKStringRef>& answer) {
        ZKServicesDeleteResource(file, type, name, answer.out());
    });
}

void ZKFilesEvalGetResource(ZKExecutionContext& context, ZKStringRef file, ZKStringRef type, ZKStringRef name,
                            ZKStringRef& result)
{
    askServices(context, result, [&](ZKRef<ZKStringRef>& value, ZKRef<ZKStringRef>& answer) {
        ZKServicesGetResource(file, type, name, value.out(), answer.out());
    });
}

void ZKFilesEvalGetResourcesWithType(ZKExecutionContext& context, ZKStringRef file, ZKStringRef type,
                                     ZKStringRef& result)
{
    askServices(context, result, [&](ZKRef<ZKStringRef>& list, ZKRef<ZKStringRef>& answer) {
        ZKServicesListResources(file, type, list.out(), answer.out());
    });
}

void ZKFilesEvalGetResources(ZKExecutionContext& context, ZKStringRef file, ZKStringRef& result)
{
    ZKFilesEvalGetResourcesWithType(context, file, kZKEmptyString, result);
}

void ZKFilesEvalSetResource(ZKExecutionContext& context, ZKStringRef file, ZKStringRef type, ZKStringRef id,
                            ZKStringRef name, ZKStringRef flags, ZKStringRef value, ZKStringRef& result)
{
    askServices(context, result, [&](ZKRef<ZKStringRef>&, ZKRef<ZKStringRef>& answer) {
        ZKServicesSetResource(file, type, id, name, flags, value, answer.out());
    });
}
