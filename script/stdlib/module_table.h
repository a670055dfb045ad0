// The standard library's modules are tables of exported C functions. A function's signature in the module is derived
// from its C++ type, so that the two cannot drift; the table adds only each parameter's mode and name.
//
//     ZK_STD_FOREIGN(ZKArithmeticEvalIntegerPlusInteger, "in Left, in Right, out Value")
//
// An in parameter is passed as its C type; an out or inout one as a pointer to it. A name ending in "?" makes the
// parameter optional.
#pragma once

#include "script/builder/assembler.h"

#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// The types that the standard library's signatures use.
enum class ZKStdType : uint8_t {
    Nothing,
    Any,
    Boolean,
    Number,
    String,
    Data,
    Array,
    List,
    CBool,
    Int32,
    UInt32,
    Float32,
    Float64,
    Pointer,
    Stream,
    // A NUL-terminated UTF-8 text; one handed out by a function is taken over and freed.
    UTF8String,
    // A handler value, which the sort module types as its comparison.
    Handler,
};

template <typename T>
struct ZKStdTypeOf;

#define ZK_STD_TYPE_OF(CType, Code)                                                                                    \
    template <>                                                                                                        \
    struct ZKStdTypeOf<CType> {                                                                                        \
        static constexpr ZKStdType value = ZKStdType::Code;                                                            \
    }
ZK_STD_TYPE_OF(void, Nothing);
ZK_STD_TYPE_OF(ZKValueRef, Any);
ZK_STD_TYPE_OF(ZKBooleanRef, Boolean);
ZK_STD_TYPE_OF(ZKNumberRef, Number);
ZK_STD_TYPE_OF(ZKStringRef, String);
ZK_STD_TYPE_OF(ZKDataRef, Data);
ZK_STD_TYPE_OF(ZKArrayRef, Array);
ZK_STD_TYPE_OF(ZKProperListRef, List);
ZK_STD_TYPE_OF(bool, CBool);
ZK_STD_TYPE_OF(int32_t, Int32);
ZK_STD_TYPE_OF(uint32_t, UInt32);
ZK_STD_TYPE_OF(float, Float32);
ZK_STD_TYPE_OF(double, Float64);
ZK_STD_TYPE_OF(void*, Pointer);
ZK_STD_TYPE_OF(ZKStreamRef, Stream);
ZK_STD_TYPE_OF(ZKHandlerRef, Handler);
ZK_STD_TYPE_OF(char*, UTF8String);
ZK_STD_TYPE_OF(const char*, UTF8String);
#undef ZK_STD_TYPE_OF

template <typename T>
concept ZKStdMapped = requires
{
    ZKStdTypeOf<T>::value;
};

// What a parameter of C type T is: a mapped type passed in, or a pointer to one passed out.
template <typename T>
struct ZKStdParameterOf {
    static constexpr ZKStdType type = ZKStdTypeOf<std::remove_pointer_t<T>>::value;
    static constexpr bool byPointer = true;
};

template <typename T>
requires ZKStdMapped<T>
struct ZKStdParameterOf<T> {
    static constexpr ZKStdType type = ZKStdTypeOf<T>::value;
    static constexpr bool byPointer = false;
};

inline constexpr uint32_t kZKStdMaxParameters = 8;

// Whether an exported function's result may be nothing.
enum class ZKStdResult : bool { Required, Optional };

// One exported function: its name, which is also its binding, the modes and names of its parameters, and the types
// derived from its C++ type.
struct ZKStdForeign {
    const char* name;
    const char* parameters;
    ZKStdType returnType;
    ZKStdResult result;
    uint32_t count;
    ZKStdType types[kZKStdMaxParameters];
    bool byPointer[kZKStdMaxParameters];
    void* function;
};

template <typename Return, typename... Arguments>
constexpr ZKStdForeign ZKStdForeignOf(Return (*function)(Arguments...), const char* name, const char* parameters,
                                      ZKStdResult result)
{
    static_assert(sizeof...(Arguments) <= kZKStdMaxParameters);
    return {name,
            parameters,
            ZKStdTypeOf<Return>::value,
            result,
            sizeof...(Arguments),
            {ZKStdParameterOf<Arguments>::type...},
            {ZKStdParameterOf<Arguments>::byPointer...},
            reinterpret_cast<void*>(function)};
}

#define ZK_STD_FOREIGN(function, parameters) ZKStdForeignOf(function, #function, parameters, ZKStdResult::Required)
#define ZK_STD_FOREIGN_OPTIONAL(function, parameters)                                                                  \
    ZKStdForeignOf(function, #function, parameters, ZKStdResult::Optional)

// A foreign handler that a module declares although the program does not provide it, so that it fails when it is
// called and not before.
struct ZKStdAbsent {
    const char* name;
    const char* parameters;
    ZKStdType returnType;
    std::initializer_list<ZKStdType> types;
};

// Told of each foreign handler that a module of the standard library declares as it is described, with its
// signature as the builder language writes it ("in Time as Float64"), its result ("string", or "undefined" for
// none), and whether the program provides it; for the tool that lists a library's handlers. Null in the program.
using ZKStdHandlerListener = void (*)(std::string_view module, std::string_view handler, std::string_view parameters,
                                      std::string_view result, bool provided);
void ZKStdSetHandlerListener(ZKStdHandlerListener listener);

// A module of the standard library being described.
class ZKStdModule : public ZKScriptAssembler {
public:
    // The dependencies are given in the order in which the module file names them.
    ZKStdModule(std::string_view name, std::initializer_list<std::string_view> dependencies);

    // The type of a parameter; `optional(type(…))` makes it optional.
    uint32_t type(ZKStdType type);
    // Adds and exports a foreign handler for each entry, answering the definition of the last.
    uint32_t add(const ZKStdForeign& entry);
    // The same, exported under another name than that of the function it binds.
    uint32_t add(const ZKStdForeign& entry, std::string_view name);
    void add(std::span<const ZKStdForeign> entries);
    uint32_t addAbsent(const ZKStdAbsent& entry);
    // The exported definition of that name made by add.
    uint32_t definitionOf(std::string_view name) const;
    // A syntax definition for each pair of a syntax name and a handler name.
    void syntaxes(std::span<const std::pair<std::string_view, std::string_view>> pairs);
    void syntaxes(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs)
    {
        syntaxes(std::span(pairs.begin(), pairs.size()));
    }

private:
    uint32_t signatureOf(const char* parameters, ZKStdType returnType, ZKStdResult result, const ZKStdType* types,
                         const bool* byPointer, uint32_t count);

    void tellListener(std::string_view handler, const char* parameters, ZKStdType returnType, ZKStdResult result,
                      const ZKStdType* types, uint32_t count, bool provided) const;

    std::string m_name;
    std::vector<std::pair<std::string_view, uint32_t>> m_dependencies;
    uint32_t m_types[static_cast<size_t>(ZKStdType::Handler) + 1];
    bool m_hasType[static_cast<size_t>(ZKStdType::Handler) + 1] = {};
    std::vector<std::pair<std::string, uint32_t>> m_definitions;
};
