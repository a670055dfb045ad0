// The environment variables, as globals that scripts can read: "$HOME" and the rest.
#include "app/environment_variables.h"

#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/text/native.h"
#include "lang/script_point.h"
#include "lang/token_class.h"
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

// What the scanner does with a name of ASCII characters that may each stand where they do in an identifier: it reads
// the whole name as one. Most names are of that kind, and need no scanner.
bool isPlainIdentifier(ZKStringRef name, ZKCharSpan text)
{
    if (!ZKStringIsNative(name))
        return false;
    for (size_t index = 0; index != text.size(); ++index) {
        const auto character = static_cast<unsigned char>(text[index]);
        const ZKIdentifierPlace place = index == 0 ? ZKIdentifierPlace::Start : ZKIdentifierPlace::After;
        if (character >= kZKAsciiLimit || !ZKIsIdentifierChar(character, place))
            return false;
    }
    return true;
}

bool isVariableName(ZKStringRef name)
{
    ZKCharSpan text(name);
    return !text.empty() && text.front() != '#' && !ZKCharIsDigit(text.front()) &&
           (isPlainIdentifier(name, text) || ZKTextIsSingleToken(name));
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
