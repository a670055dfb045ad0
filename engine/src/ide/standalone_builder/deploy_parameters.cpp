// Reading the deploy parameters from the array that the deploy stack hands to "_internal deploy".
#include "ide/standalone_builder/deploy_parameters.h"

#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/text_bridge.h"
#include "system/services.h"

#include "support/c_strings.h"
#include "support/exec_errors.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

struct PlatformWord {
    const char* word;
    ZKDeployPlatform platform;
};

// Tried in this order; signing takes only the first three.
constexpr PlatformWord kPlatformWords[] = {
    {"windows", ZKDeployPlatform::Windows},
    {"linux", ZKDeployPlatform::Linux},
    {"macosx", ZKDeployPlatform::MacOSX},
    {"ios", ZKDeployPlatform::IOS},
    {"android", ZKDeployPlatform::Android},
    {"winmobile", ZKDeployPlatform::WinMobile},
    {"linuxmobile", ZKDeployPlatform::LinuxMobile},
    {"iosembedded", ZKDeployPlatform::IOSEmbedded},
    {"androidembedded", ZKDeployPlatform::AndroidEmbedded},
    {"emscripten", ZKDeployPlatform::Emscripten},
};
constexpr size_t kSigningPlatforms = 3;

constexpr const char* kArchitectureWords[] = {"",       "i386",  "x86-64", "armv6", "armv7",
                                              "armv7s", "arm64", "ppc",    "ppc64"};

constexpr uint32_t kMajorShift = 16;
constexpr uint32_t kMinorShift = 8;
constexpr uint32_t kComponentMask = 0xFF;

bool equalsIgnoringCase(std::string_view text, const char* word)
{
    return ZKCStringEqualCaseless(text, word);
}

// Reads the keys of one parameter array, each looked up without regard to case.
class ParameterReader {
public:
    ParameterReader(ZKExecutionContext& context, ZKArrayRef array) : m_context(context), m_array(array) {}

    bool text(const char* key, ZKRef<ZKStringRef>& result)
    {
        if (m_context.fetchOptionalArrayElementAsString(m_array, ZKKeyCase::Insensitive, ZKDeployKeyName(key),
                                                        result.out()))
            return true;
        return refuse(key, "is not text");
    }

    bool path(const char* key, ZKRef<ZKStringRef>& result)
    {
        ZKRef<ZKStringRef> given;
        if (!text(key, given))
            return false;
        if (ZKStringIsEmpty(given)) {
            result = std::move(given);
            return true;
        }
        return resolve(key, given, result);
    }

    bool requiredPath(const char* key, ZKRef<ZKStringRef>& result)
    {
        ZKValueRef element = nullptr;
        if (!ZKArrayFetchValue(m_array, ZKKeyCase::Insensitive, ZKDeployKeyName(key), element))
            return refuse(key, "is missing");
        return path(key, result);
    }

    // Answers false.
    bool refuse(std::string_view key, std::string_view why) const
    {
        return ZKDeployRefuseParameter(m_context, "deploy", key, why);
    }

    // A list of lines, each text as it stands or a path to resolve.
    bool lines(const char* key, ZKDeployStrings& result) { return readLines(key, result, LineKind::Text); }
    bool paths(const char* key, ZKDeployStrings& result) { return readLines(key, result, LineKind::Path); }

    bool array(const char* key, ZKRef<ZKArrayRef>& result)
    {
        ZKValueRef element = nullptr;
        if (!ZKArrayFetchValue(m_array, ZKKeyCase::Insensitive, ZKDeployKeyName(key), element))
            return true;
        if (ZKValueIs<ZKArrayRef>(element))
            result = ZKRetain(ZKValueCast<ZKArrayRef>(element));
        return true;
    }

private:
    enum class LineKind : bool { Text, Path };

    bool readLines(const char* key, ZKDeployStrings& result, LineKind kind)
    {
        const bool arePaths = kind == LineKind::Path;
        ZKRef<ZKStringRef> text;
        if (!this->text(key, text))
            return false;
        if (ZKStringIsEmpty(text))
            return true;
        ZKRef<ZKArrayRef> split;
        if (!ZKStringSplit(text, kZKLineEndString, nullptr, kZKStringOptionCompareExact, split.out()))
            return false;
        const uint32_t count = ZKArrayGetCount(split);
        for (uint32_t index = 1; index <= count; ++index) {
            ZKValueRef element = nullptr;
            ZKRef<ZKStringRef> line;
            if (!ZKArrayFetchValueAtIndex(split, static_cast<int32_t>(index), element) ||
                !m_context.convertToString(element, line))
                return refuse(key, "is not text");
            ZKRef<ZKStringRef> resolved;
            if (arePaths && !resolve(key, line, resolved))
                return false;
            result.push_back(arePaths ? std::move(resolved) : std::move(line));
        }
        return true;
    }

    bool resolve(const char* key, ZKStringRef given, ZKRef<ZKStringRef>& result) const
    {
        if (ZKServicesResolvePath(given, result.out()))
            return true;
        return refuse(key, "holds a path that can't be resolved: \"" + ZKStringToStdUTF8(given) + "\"");
    }

    ZKExecutionContext& m_context;
    ZKArrayRef m_array;
};

std::string notAnArchitecture(std::string_view word)
{
    std::string why = "holds \"" + std::string(word) + "\", which is none of the architectures";
    const char* separator = " ";
    for (const char* architecture : kArchitectureWords) {
        if (*architecture == 0)
            continue;
        why.append(separator).append(architecture);
        separator = ", ";
    }
    return why + " (or empty, for any)";
}

bool readMinOSVersions(ZKDeployParameters& parameters, ZKExecutionContext& context, ParameterReader& reader)
{
    ZKRef<ZKArrayRef> versions = ZKRetain(kZKEmptyArray);
    if (!reader.array("min_os_version", versions))
        return false;
    if (ZKArrayIsEmpty(versions)) {
        ZKRef<ZKStringRef> text;
        if (!reader.text("min_os_version", text))
            return false;
        if (!ZKStringIsEmpty(text))
            ZKDeployParametersAddMinOSVersion(parameters, ZKDeployArchitecture::Any, ZKStringToStdUTF8(text));
        return true;
    }
    uintptr_t iterator = 0;
    ZKNameRef key = nullptr;
    ZKValueRef value = nullptr;
    while (ZKArrayIterate(versions, iterator, key, value)) {
        const std::string word = ZKStringToStdUTF8(ZKNameGetString(key));
        std::optional<ZKDeployArchitecture> architecture = ZKDeployArchitectureFromString(word);
        if (!architecture)
            return reader.refuse("min_os_version", notAnArchitecture(word));
        ZKRef<ZKStringRef> text;
        if (!context.convertToString(value, text))
            return reader.refuse("min_os_version", "holds a version that is not text for " + word);
        ZKDeployParametersAddMinOSVersion(parameters, *architecture, ZKStringToStdUTF8(text));
    }
    return true;
}

bool readArchitectures(ZKDeployParameters& parameters, ParameterReader& reader)
{
    ZKRef<ZKStringRef> text;
    if (!reader.text("architectures", text))
        return false;
    std::string words = ZKStringToStdUTF8(text);
    if (words.empty())
        return true;
    // A comma at the end closes the last word rather than opening an empty one.
    if (words.back() == ',')
        words.pop_back();
    size_t start = 0;
    while (true) {
        const size_t comma = words.find(',', start);
        const std::string_view word = std::string_view(words).substr(start, comma - start);
        std::optional<ZKDeployArchitecture> architecture = ZKDeployArchitectureFromString(word);
        if (!architecture)
            return reader.refuse("architectures", notAnArchitecture(word));
        parameters.architectures.push_back(*architecture);
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

} // namespace

ZKDeployParameters::ZKDeployParameters()
{
    for (ZKRef<ZKStringRef>* field : {&engine, &enginePPC, &engineX86, &stackFile, &startupScript, &appIcon, &docIcon,
                                      &manifest, &payload, &spill, &output})
        *field = ZKRetain(kZKEmptyString);
    version = ZKRetain(kZKEmptyArray);
}

bool ZKDeployIsEmpty(ZKStringRef string)
{
    return !string || ZKStringIsEmpty(string);
}

ZKRef<ZKNameRef> ZKDeployKeyName(const char* key)
{
    ZKRef<ZKNameRef> name;
    ZKNameCreateWithCharSpan(key, name.out());
    return name;
}

bool ZKDeployRefuseParameter(ZKExecutionContext& context, std::string_view verb, std::string_view key,
                             std::string_view why)
{
    std::string hint(verb);
    hint.append(": parameter \"").append(key).append("\" ").append(why);
    return context.fail(ZKExecError::Unspecified, ZKStringFromUTF8(hint));
}

std::optional<ZKDeployPlatform> ZKDeployPlatformFromWord(std::string_view word, ZKDeployVerb verb)
{
    const size_t count = verb == ZKDeployVerb::Sign ? kSigningPlatforms : std::size(kPlatformWords);
    for (size_t index = 0; index < count; ++index) {
        if (equalsIgnoringCase(word, kPlatformWords[index].word))
            return kPlatformWords[index].platform;
    }
    return std::nullopt;
}

std::optional<ZKDeployArchitecture> ZKDeployArchitectureFromString(std::string_view word)
{
    for (size_t code = 0; code < std::size(kArchitectureWords); ++code) {
        if (equalsIgnoringCase(word, kArchitectureWords[code]))
            return static_cast<ZKDeployArchitecture>(code);
    }
    return std::nullopt;
}

void ZKDeployParametersAddMinOSVersion(ZKDeployParameters& parameters, ZKDeployArchitecture architecture,
                                       std::string_view text)
{
    int major = 0, minor = 0, patch = 0;
    const std::string terminated(text);
    std::sscanf(terminated.c_str(), "%d.%d.%d", &major, &minor, &patch);
    const uint32_t packed = (static_cast<uint32_t>(major) << kMajorShift) |
                            ((static_cast<uint32_t>(minor) & kComponentMask) << kMinorShift) |
                            (static_cast<uint32_t>(patch) & kComponentMask);
    parameters.minOSVersions.push_back({architecture, packed});
}

bool ZKDeployParametersRead(ZKDeployParameters& parameters, ZKExecutionContext& context, ZKArrayRef array)
{
    ParameterReader reader(context, array);
    if (!reader.path("engine_ppc", parameters.enginePPC) || !reader.path("engine_x86", parameters.engineX86))
        return false;
    if (ZKDeployIsEmpty(parameters.enginePPC) && ZKDeployIsEmpty(parameters.engineX86) &&
        !reader.requiredPath("engine", parameters.engine))
        return false;
    return reader.path("stackfile", parameters.stackFile) &&
           reader.paths("auxiliary_stackfiles", parameters.auxiliaryStackFiles) &&
           reader.lines("externals", parameters.externals) && reader.text("startup_script", parameters.startupScript) &&
           reader.lines("redirects", parameters.redirects) && reader.path("appicon", parameters.appIcon) &&
           reader.path("docicon", parameters.docIcon) && reader.path("manifest", parameters.manifest) &&
           reader.path("payload", parameters.payload) && reader.path("spill", parameters.spill) &&
           reader.requiredPath("output", parameters.output) && reader.array("version", parameters.version) &&
           reader.lines("library", parameters.library) && reader.lines("fontmappings", parameters.fontMappings) &&
           readMinOSVersions(parameters, context, reader) && reader.paths("modules", parameters.modules) &&
           readArchitectures(parameters, reader);
}
