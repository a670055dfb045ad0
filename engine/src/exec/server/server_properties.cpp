// The settings of a server script. This engine is no server: each reads as a server that was never set up would
// answer, and setting one is accepted and changes nothing.
#include "lang/enum_type.h"
#include "lang/global_properties.h"
#include "lang/property_table.h"

#include "foundation/string.h"

// Binds seven script properties to getters that return constants and setters that discard their
// argument. Three of them are enumerations, whose script spellings come from the tag tables that
// the type definitions tie to the enums. The rows at the end pair each property code with its
// getter and setter. No state is kept, so a value that was set is never read back.
enum class ZKServerErrorMode : uint32_t { None = 0, Quiet = 1, Inline = 2, StandardError = 3, Debugger = 4 };
// Counts from 1, so zero stands for no encoding here, unlike the other two enums, where zero is a
// real value.
enum class ZKServerTextEncoding : uint32_t { Windows1252 = 1, Native = 2, ISO8859_1 = 3, UTF8 = 4 };
enum class ZKServerLineEndings : uint32_t { LF = 0, CR = 1, CRLF = 2 };

namespace {

// The empty tag and "debugger" can be read but not set.
constexpr ZKEnumTypeElement kErrorModes[] = {{"", ZKServerErrorMode::None, kZKReadOnlyTag},
                                             {"quiet", ZKServerErrorMode::Quiet},
                                             {"stderr", ZKServerErrorMode::StandardError},
                                             {"inline", ZKServerErrorMode::Inline},
                                             {"debugger", ZKServerErrorMode::Debugger, kZKReadOnlyTag}};
// Several tags share a value: "macintosh", "macroman", "mac" and "native" all give Native, so the
// tag a script wrote cannot be told from the value.
constexpr ZKEnumTypeElement kTextEncodings[] = {{"windows-1252", ZKServerTextEncoding::Windows1252},
                                                {"windows", ZKServerTextEncoding::Windows1252},
                                                {"macintosh", ZKServerTextEncoding::Native},
                                                {"macroman", ZKServerTextEncoding::Native},
                                                {"mac", ZKServerTextEncoding::Native},
                                                {"iso-8859-1", ZKServerTextEncoding::ISO8859_1},
                                                {"linux", ZKServerTextEncoding::ISO8859_1},
                                                {"utf-8", ZKServerTextEncoding::UTF8},
                                                {"utf8", ZKServerTextEncoding::UTF8},
                                                {"native", ZKServerTextEncoding::Native}};
constexpr ZKEnumTypeElement kLineEndings[] = {
    {"lf", ZKServerLineEndings::LF}, {"cr", ZKServerLineEndings::CR}, {"crlf", ZKServerLineEndings::CRLF}};

} // namespace

// The element tables must be defined above these lines, which name them.
ZK_DEFINE_ENUM_TYPE(ZKServerErrorMode, "Server.ErrorMode", kErrorModes)
ZK_DEFINE_ENUM_TYPE(ZKServerTextEncoding, "Server.OutputTextEncoding", kTextEncodings)
ZK_DEFINE_ENUM_TYPE(ZKServerLineEndings, "Server.OutputLineEndings", kLineEndings)

namespace {

using enum ZKPropertyCode;

ZKServerErrorMode ZKHostGetErrorMode()
{
    // None carries the empty tag, which is marked read-only, so a script cannot set this property
    // back to what it read.
    return ZKServerErrorMode::None;
}

// Empty rather than absent, because the row below takes a setter as well as a getter.
void ZKHostSetErrorMode(ZKServerErrorMode) {}

ZKServerTextEncoding ZKHostGetOutputTextEncoding()
{
    return ZKServerTextEncoding::Native;
}

void ZKHostSetOutputTextEncoding(ZKServerTextEncoding) {}

ZKServerLineEndings ZKHostGetOutputLineEndings()
{
    // Fixed: after setting "crlf" a script still reads CR.
    return ZKServerLineEndings::CR;
}

void ZKHostSetOutputLineEndings(ZKServerLineEndings) {}

ZKStringRef ZKHostGetEmptyText()
{
    // Serves three rows, the save path, the cookie name and the session id, so a change here
    // alters all three.
    return kZKEmptyString;
}

void ZKHostSetText(ZKStringRef) {}

uint32_t ZKHostGetSessionLifetime()
{
    return 0;
}

void ZKHostSetSessionLifetime(uint32_t) {}

constexpr ZKPropertyEntry kRows[] = {
    readWrite<ZKHostGetErrorMode, ZKHostSetErrorMode>(ErrorMode),
    readWrite<ZKHostGetOutputTextEncoding, ZKHostSetOutputTextEncoding>(OutputTextEncoding),
    readWrite<ZKHostGetOutputLineEndings, ZKHostSetOutputLineEndings>(OutputLineEndings),
    readWrite<ZKHostGetEmptyText, ZKHostSetText>(SessionSavePath),
    readWrite<ZKHostGetSessionLifetime, ZKHostSetSessionLifetime>(SessionLifetime),
    readWrite<ZKHostGetEmptyText, ZKHostSetText>(SessionCookieName),
    readWrite<ZKHostGetEmptyText, ZKHostSetText>(SessionId),
};

} // namespace

// Constant-initialised, so the table is usable before any dynamic initialisation runs.
constinit const ZKPropertyTable kZKServerProperties = {nullptr, kRows};
