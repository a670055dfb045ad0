// The glue between the engine's handler table and an external's own functions. An external writes its
// implementation functions over native values and lists them in one table; the templates here make each entry: they
// check the count of arguments, fetch each in the type the function declares, take declared defaults for optional
// ones, call the function, store its result, and report any failure as the text of the result.
//
//     VXString echoText(VXString pText, int32_t pTimes);
//     void postLater(VXString pMessage);
//
//     constexpr VXParameter kEchoParameters[] = {{"pText"}, VXOptional("pTimes", "1")};
//     constexpr VXParameter kPostParameters[] = {{"pMessage"}};
//     constexpr ZKExternalHandler kZKExternalHandlers[] = {
//         VXFunction<echoText, kEchoParameters>("myEcho"),
//         VXCommand<postLater, kPostParameters, VXThread::System>("myPostLater"),
//         VXHandlersEnd(),
//     };
//     VX_EXTERNAL("myExternal", kZKExternalHandlers, nullptr, nullptr)
//
// Parameter and result types: VXString, VXNumber and VXData (native objects, autoreleased; an implementation returns
// one made with VXAutoreleased or null for empty), bool, int32_t, double, and VXEnum<table> for a word of a list.
// To fail, an implementation calls VXExceptionRaise and returns anything.
#pragma once

#include "externals/support/vx_owned.h"
#include "externals/support/vx_support.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>
#include <tuple>
#include <type_traits>
#include <utility>

// Native values as the implementation functions see them.
struct VXString {
    VXNativeRef object = nullptr;
};
struct VXNumber {
    VXNativeRef object = nullptr;
};
struct VXData {
    VXNativeRef object = nullptr;
};

// An object made by the caller, handed to the innermost pool.
inline VXNativeRef VXAutoreleased(VXNativeRef made)
{
    return VXNativeAutorelease(made);
}

// The bytes of strings and data, and autoreleased strings and data made of bytes: what most externals turn their
// values into and back. An external names them with `using vx_values::textOf` and the like. A view lasts as long as
// its value, which for an argument is until the implementation returns.
namespace vx_values {

inline std::string_view textViewOf(VXString text)
{
    size_t length = 0;
    const char* bytes = VXNativeStringBytes(text.object, &length);
    return {bytes, length};
}

inline std::string_view bytesViewOf(VXData data)
{
    size_t length = 0;
    const void* bytes = VXNativeDataBytes(data.object, &length);
    return {static_cast<const char*>(bytes), length};
}

inline std::string textOf(VXString text)
{
    return std::string(textViewOf(text));
}

inline std::string bytesOf(VXData data)
{
    return std::string(bytesViewOf(data));
}

inline VXString stringOf(std::string_view text)
{
    return {VXAutoreleased(VXNativeStringCreate(text.data(), text.size()))};
}

inline VXData dataOf(std::string_view bytes)
{
    return {VXAutoreleased(VXNativeDataCreate(bytes.data(), bytes.size()))};
}

} // namespace vx_values

// One word of an enumeration and its number.
struct VXEnumWord {
    const char* word;
    int32_t value;
};

template <const auto& Words>
struct VXEnum {
    int32_t value = 0;
};

struct VXParameter {
    const char* name;
    bool optional = false;
    // The default of an optional parameter, as text: a number, "true" or "false", a word of an enumeration or any
    // string. Without one an optional parameter is empty, 0 or false.
    const char* defaultText = nullptr;
};

constexpr VXParameter VXOptional(const char* name, const char* defaultText = nullptr)
{
    return {name, true, defaultText};
}

// Where the body of a handler runs: on the thread that the engine calls it on, or on the system thread.
enum class VXThread { Engine, System };

// The pending error text of the external, and the reports of the glue.
bool VXGlueErrorClear();
bool VXGlueErrorIsPending();
bool VXGlueReportFetchError(VXError error, const char* parameter);
bool VXGlueReportStoreError(VXError error);
bool VXGlueReportBadEnumWord(const char* parameter);
bool VXGlueReportBadParameterCount(ZKVariableRef result);
// Moves the pending text, or "unknown error", into the result. Answers false.
bool VXGlueReport(ZKVariableRef result);

// The glue's reports of an argument that does not convert; "%s" is the parameter's name.
inline constexpr char kVXGlueNotABoolean[] = "parameter '%s' is not a boolean";
inline constexpr char kVXGlueNotANumber[] = "parameter '%s' is not a number";
inline constexpr char kVXGlueNotAnInteger[] = "parameter '%s' is not an integer";
inline constexpr char kVXGlueNotABinaryString[] = "parameter '%s' is not a binary string";
inline constexpr char kVXGlueNotAString[] = "parameter '%s' is not a string";
inline constexpr char kVXGlueBadEnumWord[] = "unknown enum element passed to parameter '%s'";
inline constexpr char kVXGlueBadParameterCount[] = "invalid number of parameters";

// What the documents say of a handler that the glue calls, made from the table and the types by which the glue
// fetches and stores: a line of its parameters, a line of its result and a line of the glue's reports. Each entry
// registers its description as the library is loaded.
bool VXGlueRegisterDescription(ZKExternalHandlerFunction entry, std::string (*describe)());
// The description of a handler, or null for one written without the glue. Good until the next call.
const char* VXGlueDescribeHandler(ZKExternalHandlerFunction entry);

namespace vx_glue {

template <typename T>
struct Type;

template <uint32_t Kind, typename Wrapper>
struct ObjectType {
    static bool fetch(const char* name, ZKVariableRef variable, Wrapper& value)
    {
        const VXError error = VXValueFetch(variable, Kind, &value.object);
        return error == kVXErrorNone || VXGlueReportFetchError(error, name);
    }
    static bool store(ZKVariableRef variable, const Wrapper& value)
    {
        const VXError error = VXValueStore(variable, Kind, &value.object);
        return error == kVXErrorNone || VXGlueReportStoreError(error);
    }
};

template <>
struct Type<VXString> : ObjectType<kVXValueKindString, VXString> {
    static constexpr const char* kName = "string";
    static constexpr const char* kRefusal = kVXGlueNotAString;
    static VXString fromText(const char* text)
    {
        return {text ? VXAutoreleased(VXNativeStringCreateWithCString(text)) : nullptr};
    }
};
template <>
struct Type<VXNumber> : ObjectType<kVXValueKindNumber, VXNumber> {
    static constexpr const char* kName = "number";
    static constexpr const char* kRefusal = kVXGlueNotANumber;
    static VXNumber fromText(const char* text)
    {
        return {text ? VXAutoreleased(VXNativeNumberCreateWithReal(strtod(text, nullptr))) : nullptr};
    }
};
template <>
struct Type<VXData> : ObjectType<kVXValueKindData, VXData> {
    static constexpr const char* kName = "data";
    static constexpr const char* kRefusal = kVXGlueNotABinaryString;
    static VXData fromText(const char* text)
    {
        return {text ? VXAutoreleased(VXNativeDataCreate(text, strlen(text))) : nullptr};
    }
};

template <uint32_t Kind, typename Value>
struct PlainType {
    static bool fetch(const char* name, ZKVariableRef variable, Value& value)
    {
        const VXError error = VXValueFetch(variable, Kind, &value);
        return error == kVXErrorNone || VXGlueReportFetchError(error, name);
    }
    static bool store(ZKVariableRef variable, const Value& value)
    {
        const VXError error = VXValueStore(variable, Kind, &value);
        return error == kVXErrorNone || VXGlueReportStoreError(error);
    }
};

template <>
struct Type<bool> : PlainType<kVXValueKindBoolean, bool> {
    static constexpr const char* kName = "boolean";
    static constexpr const char* kRefusal = kVXGlueNotABoolean;
    static bool fromText(const char* text) { return text && strcasecmp(text, "true") == 0; }
};
template <>
struct Type<int32_t> : PlainType<kVXValueKindInteger, int32_t> {
    static constexpr const char* kName = "integer";
    static constexpr const char* kRefusal = kVXGlueNotAnInteger;
    static int32_t fromText(const char* text) { return text ? static_cast<int32_t>(strtol(text, nullptr, 10)) : 0; }
};
template <>
struct Type<double> : PlainType<kVXValueKindReal, double> {
    static constexpr const char* kName = "number";
    static constexpr const char* kRefusal = kVXGlueNotANumber;
    static double fromText(const char* text) { return text ? strtod(text, nullptr) : 0; }
};

// An enumeration travels as its word, compared without regard to ASCII case; a number outside the list is stored as
// itself.
template <const auto& Words>
struct Type<VXEnum<Words>> {
    static constexpr const char* kName = "one of";
    static constexpr const char* kRefusal = kVXGlueBadEnumWord;
    static std::string name()
    {
        std::string text = kName;
        const char* separator = " ";
        for (const VXEnumWord& word : Words) {
            text.append(separator).append("\"").append(word.word).append("\"");
            separator = ", ";
        }
        return text;
    }

    static const VXEnumWord* find(const char* text)
    {
        for (const VXEnumWord& word : Words) {
            if (strcasecmp(word.word, text) == 0)
                return &word;
        }
        return nullptr;
    }
    static bool fetch(const char* name, ZKVariableRef variable, VXEnum<Words>& value)
    {
        char* text = nullptr;
        if (const VXError error = VXValueFetch(variable, kVXValueKindCString, &text))
            return VXGlueReportFetchError(error, name);
        const VXEnumWord* word = find(VXMalloced<char>(text).get());
        if (!word)
            return VXGlueReportBadEnumWord(name);
        value.value = word->value;
        return true;
    }
    static bool store(ZKVariableRef variable, const VXEnum<Words>& value)
    {
        for (const VXEnumWord& word : Words) {
            if (word.value == value.value) {
                const VXError error = VXValueStore(variable, kVXValueKindCString, &word.word);
                return error == kVXErrorNone || VXGlueReportStoreError(error);
            }
        }
        return Type<int32_t>::store(variable, value.value);
    }
    static VXEnum<Words> fromText(const char* text)
    {
        const VXEnumWord* word = text ? find(text) : nullptr;
        return {word ? word->value : 0};
    }
};

template <typename Function>
struct Signature;

template <typename Result, typename... Arguments>
struct Signature<Result (*)(Arguments...)> {
    using ResultType = Result;
    using ArgumentTuple = std::tuple<std::remove_cvref_t<Arguments>...>;
    static constexpr size_t kCount = sizeof...(Arguments);
};

template <const auto& Parameters>
constexpr uint32_t requiredCount()
{
    uint32_t required = 0;
    while (required < std::size(Parameters) && !Parameters[required].optional)
        ++required;
    return required;
}

// Fetches the arguments in order, each only while those before it succeeded; missing optional ones take their
// defaults.
template <const auto& Parameters, typename Tuple, size_t... Index>
bool fetchAll(ZKVariableRef* argv, uint32_t argc, Tuple& values, std::index_sequence<Index...>)
{
    bool succeeded = true;
    auto fetchOne = [&]<size_t I>(std::integral_constant<size_t, I>) {
        if (!succeeded)
            return;
        using Value = std::tuple_element_t<I, Tuple>;
        const VXParameter& parameter = Parameters[I];
        if (parameter.optional && argc <= I)
            std::get<I>(values) = Type<Value>::fromText(parameter.defaultText);
        else
            succeeded = Type<Value>::fetch(parameter.name, argv[I], std::get<I>(values));
    };
    (fetchOne(std::integral_constant<size_t, Index>{}), ...);
    return succeeded;
}

template <auto Implementation, const auto& Parameters>
bool variant(ZKVariableRef* argv, uint32_t argc, ZKVariableRef result)
{
    using Traits = Signature<decltype(Implementation)>;
    static_assert(Traits::kCount == std::size(Parameters), "each argument of the function needs a parameter");
    VXNativePool pool;
    typename Traits::ArgumentTuple values{};
    bool succeeded = fetchAll<Parameters>(argv, argc, values, std::make_index_sequence<Traits::kCount>{});
    if (succeeded) {
        VXGlueErrorClear();
        if constexpr (std::is_void_v<typename Traits::ResultType>) {
            std::apply(Implementation, values);
            succeeded = !VXGlueErrorIsPending();
        } else {
            const auto answer = std::apply(Implementation, values);
            succeeded = !VXGlueErrorIsPending() && Type<typename Traits::ResultType>::store(result, answer);
        }
    }
    return succeeded || VXGlueReport(result);
}

template <typename T>
std::string typeName()
{
    if constexpr (requires { Type<T>::name(); })
        return Type<T>::name();
    else
        return Type<T>::kName;
}

// A report of the glue with the parameter's name in it.
std::string formatReport(const char* format, const char* parameter);

// "pName: string; pTimes: integer, optional, 1", then the result, then the reports, each on a line.
template <auto Implementation, const auto& Parameters>
std::string describe()
{
    using Traits = Signature<decltype(Implementation)>;
    std::string parameters, reports = kVXGlueBadParameterCount;
    auto describeOne = [&]<size_t I>(std::integral_constant<size_t, I>) {
        using Value = std::tuple_element_t<I, typename Traits::ArgumentTuple>;
        const VXParameter& parameter = Parameters[I];
        parameters.append(I == 0 ? "" : "; ").append(parameter.name).append(": ").append(typeName<Value>());
        if (parameter.optional)
            parameters.append(", optional, ").append(parameter.defaultText ? parameter.defaultText : "empty");
        reports.append("; ").append(formatReport(Type<Value>::kRefusal, parameter.name));
    };
    [&]<size_t... Index>(std::index_sequence<Index...>)
    {
        (describeOne(std::integral_constant<size_t, Index>{}), ...);
    }
    (std::make_index_sequence<Traits::kCount>{});
    std::string result = "none";
    if constexpr (!std::is_void_v<typename Traits::ResultType>)
        result = typeName<typename Traits::ResultType>();
    return parameters + "\n" + result + "\n" + reports;
}

template <auto Implementation, const auto& Parameters>
bool checkedCall(ZKVariableRef* argv, uint32_t argc, ZKVariableRef result);

template <auto Implementation, const auto& Parameters, VXThread Thread>
bool entry(ZKVariableRef* argv, uint32_t argc, ZKVariableRef result);

// Instantiated with each entry, whose library then registers the entry's description as it is loaded.
template <auto Implementation, const auto& Parameters, VXThread Thread>
struct Description {
    static const bool kRegistered;
};

template <auto Implementation, const auto& Parameters, VXThread Thread>
const bool Description<Implementation, Parameters, Thread>::kRegistered =
    VXGlueRegisterDescription(entry<Implementation, Parameters, Thread>, describe<Implementation, Parameters>);

template <auto Implementation, const auto& Parameters>
bool checkedCall(ZKVariableRef* argv, uint32_t argc, ZKVariableRef result)
{
    constexpr uint32_t required = requiredCount<Parameters>();
    if (argc < required || argc > std::size(Parameters))
        return VXGlueReportBadParameterCount(result);
    return variant<Implementation, Parameters>(argv, argc, result);
}

struct CallRecord {
    ZKVariableRef* argv;
    uint32_t argc;
    ZKVariableRef result;
    bool succeeded;
};

template <auto Implementation, const auto& Parameters>
void onSystemThread(void* context)
{
    auto* record = static_cast<CallRecord*>(context);
    record->succeeded = checkedCall<Implementation, Parameters>(record->argv, record->argc, record->result);
}

template <auto Implementation, const auto& Parameters, VXThread Thread>
bool entry(ZKVariableRef* argv, uint32_t argc, ZKVariableRef result)
{
    static_cast<void>(Description<Implementation, Parameters, Thread>::kRegistered);
    if constexpr (Thread == VXThread::System) {
        CallRecord record{argv, argc, result, false};
        constexpr uint32_t kThreadHops = 4;
        if (VXEngineVersion() >= kThreadHops)
            VXEngine()->run_on_main_thread(reinterpret_cast<void*>(onSystemThread<Implementation, Parameters>), &record,
                                           kZKExternalRunNow);
        else
            onSystemThread<Implementation, Parameters>(&record);
        return record.succeeded;
    } else {
        return checkedCall<Implementation, Parameters>(argv, argc, result);
    }
}

} // namespace vx_glue

// The parameters of a handler that takes none.
inline constexpr std::array<VXParameter, 0> kVXNoParameters{};

template <auto Implementation, const auto& Parameters, VXThread Thread = VXThread::Engine>
constexpr ZKExternalHandler VXCommand(const char* name)
{
    return {kZKExternalHandlerTypeCommand, name, vx_glue::entry<Implementation, Parameters, Thread>};
}

template <auto Implementation, const auto& Parameters, VXThread Thread = VXThread::Engine>
constexpr ZKExternalHandler VXFunction(const char* name)
{
    return {kZKExternalHandlerTypeFunction, name, vx_glue::entry<Implementation, Parameters, Thread>};
}

// For an external whose handlers all run on the system's thread: with `using vx_system_thread::command` and
// `function`, its table names each handler in a short line.
namespace vx_system_thread {

template <auto Implementation, const auto& Parameters>
constexpr ZKExternalHandler command(const char* name)
{
    return VXCommand<Implementation, Parameters, VXThread::System>(name);
}

template <auto Implementation, const auto& Parameters>
constexpr ZKExternalHandler function(const char* name)
{
    return VXFunction<Implementation, Parameters, VXThread::System>(name);
}

} // namespace vx_system_thread

constexpr ZKExternalHandler VXHandlersEnd()
{
    return {kZKExternalHandlerTypeNone, nullptr, nullptr};
}

// Initialises the external with the engine's table: false below interface 3, else what the start-up answers.
bool VXGlueInitialize(const ZKExternalInterface* engine, bool (*startUp)());

// The exports of a new-style external: the three that the engine calls, and the description of each handler that the
// documents are made from. The start-up (bool ()) and the shutdown (void ()) may be null; both may
// run again when a stack loads the external anew.
#define VX_EXTERNAL(name, handlers, startUp, shutDown)                                                                 \
    extern "C" __attribute__((visibility("default"))) const ZKExternalInfo* ZKExternalDescribe()                       \
    {                                                                                                                  \
        static ZKExternalInfo s_info;                                                                                  \
        s_info = {kZKExternalInfoVersion, 0, name, handlers};                                                          \
        return &s_info;                                                                                                \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) const char* VXExternalDescribeHandler(                           \
        ZKExternalHandlerFunction handler)                                                                             \
    {                                                                                                                  \
        return VXGlueDescribeHandler(handler);                                                                         \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) bool ZKExternalInitialize(const ZKExternalInterface* engine)     \
    {                                                                                                                  \
        return VXGlueInitialize(engine, startUp);                                                                      \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) void ZKExternalFinalize()                                        \
    {                                                                                                                  \
        void (*stop)() = shutDown;                                                                                     \
        if (stop)                                                                                                      \
            stop();                                                                                                    \
    }
