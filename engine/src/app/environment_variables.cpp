// The environment variables, as globals that scripts can read: "$HOME" and the rest.
#include "app/environment_variables.h"

#include "foundation/array.h"
#include "foundation/name.h"
#include "lang/script_point.h"
#include "lang/variable.h"
#include "support/c_strings.h"
#include "support/char_span.h"
#include "support/error_list.h"
#include "support/secure_mode.h"
#include "system/launch_globals.h"

namespace {

bool ZKTextIsSingleToken(ZKStringRef text)
{
    ZKScopedErrorLock quiet;
    ZKScriptPoint point(text);
    ZKTokenClass tokenClass;
    return point.nextSkippingLineEnds(tokenClass) == ZKParseStatus::Normal &&
           point.tokenRange() == ZKRange{0, ZKStringGetLength(text)};
}

bool isVariableName(ZKStringRef name)
{
    ZKCharSpan text(name);
    return !text.empty() && text.front() != '#' && !ZKCharIsDigit(text.front()) && ZKTextIsSingleToken(name);
}

bool defineVariable(ZKStringRef name, ZKStringRef value)
{
    ZKRef<ZKStringRef> spelling;
    ZKRef<ZKNameRef> variable;
    if (!ZKStringFormat(spelling.out(), "$%@", name) || !ZKNameCreate(spelling, variable.out()))
        return false;
    ZKVariable::ensureGlobal(variable).setValue(value);
    return true;
}

bool importEntry(ZKArrayRef environment, ZKStringRef entry, bool hasValue)
{
    ZKRef<ZKStringRef> name, value;
    ZKRef<ZKNameRef> key;
    if (!ZKStringDivideAtChar(entry, '=', kZKStringOptionCompareExact, name.out(), value.out()) ||
        !ZKNameCreate(name, key.out()))
        return false;
    if (ZKValueRef earlier; ZKArrayFetchValue(environment, ZKKeyCase::Sensitive, key, earlier))
        return true;
    return ZKArrayStoreValue(environment, ZKKeyCase::Sensitive, key, value) &&
           (!hasValue || !isVariableName(name) || defineVariable(name, value));
}

} // namespace

bool ZKEnvironmentImport(std::span<const ZKStringRef> entries)
{
    ZKRef<ZKArrayRef> environment;
    if (!ZKArrayCreateMutable(environment.out()))
        return false;

    // An entry without a value counts only when no entry gives its name one.
    for (bool hasValue : {true, false}) {
        for (ZKStringRef entry : entries) {
            if (ZKStringContains(entry, ZKSTR("="), kZKStringOptionCompareExact) == hasValue &&
                !importEntry(environment, entry, hasValue))
                return false;
        }
    }
    ZKValueRef noFiles;
    if (ZKArrayFetchValue(environment, ZKKeyCase::Sensitive, ZKNAME("ZKNOFILES"), noFiles) &&
        !ZKCharSpan(ZKValueCast<ZKStringRef>(noFiles)).starts_with('0'))
        ZKSecureModeForbid(kZKAllFacilities);
    return ZKArrayCopy(environment, gZKLaunch.environment.out());
}
