// "com.vexel.foreign": the C-level types that foreign handlers name, and three kinds of NUL-terminated strings.
#include "foundation/error.h"
#include "foundation/foreign.h"
#include "foundation/hash.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/type_info.h"
#include "script/stdlib/modules.h"

#include <cstring>

namespace {

// Defines three foreign string types, each holding one pointer to a NUL-terminated buffer, and the
// module that gives foreign types their script names. Export turns a script string into a new
// buffer in the slot, import turns the slot back into a script string, and the callbacks between
// them manage the buffer. ZKForeignModuleInitialize must run before the type accessors or an
// export is used, since they read the shared state it fills; ZKForeignModuleFinalize empties that
// state again.
struct ForeignModuleState {
    ZKTypeInfoRef nativeString = nullptr;
    ZKTypeInfoRef wideString = nullptr;
    ZKTypeInfoRef utf8String = nullptr;
    ZKTypeInfoRef nullInStringError = nullptr;
};

// The function-local static is built on first use. Its fields are null before initialization and
// after finalization, and the accessors then return null.
ForeignModuleState& state()
{
    static ForeignModuleState types;
    return types;
}

// The buffer of a string type: the pointer that its contents hold.
template <typename Unit>
Unit*& bufferOf(void* contents)
{
    // `contents` is the address of the slot, not of the characters, hence the extra level of
    // pointer. Returning a reference lets callers overwrite the slot.
    return *static_cast<Unit**>(contents);
}

// Counts units, not bytes, and leaves out the terminator: "ab" gives 2 for either unit width. The
// buffer must not be null.
template <typename Unit>
size_t unitCount(const Unit* buffer)
{
    size_t count = 0;
    while (buffer[count])
        ++count;
    return count;
}

// A null pointer is the undefined state, which `defined` tests for.
bool initialize(void* contents)
{
    bufferOf<void>(contents) = nullptr;
    return true;
}

// Buffers must come from the malloc family, because they end in std::free. An undefined slot is
// fine here, as freeing null does nothing.
void finalize(void* contents)
{
    std::free(bufferOf<void>(contents));
}

bool defined(void* contents)
{
    return bufferOf<void>(contents) != nullptr;
}

// Ownership goes to the target, but the source slot keeps its old pointer. Finalizing the source
// afterwards would free the buffer twice.
bool move(void* source, void* target)
{
    bufferOf<void>(target) = bufferOf<void>(source);
    return true;
}

template <typename Unit>
bool copy(void* source, void* target)
{
    const Unit* buffer = bufferOf<Unit>(source);
    if (!buffer) {
        bufferOf<Unit>(target) = nullptr;
        return true;
    }
    // The added unit carries the terminator along: three units copy as (3 + 1) * sizeof(Unit)
    // bytes.
    return ZKMemoryAllocateCopy(buffer, (unitCount(buffer) + 1) * sizeof(Unit), bufferOf<Unit>(target));
}

// Null equals only null, so an undefined string differs from an empty one. The outcome goes to
// `result`; the return value reports success.
template <typename Unit>
bool equal(void* left, void* right, bool& result)
{
    const Unit* first = bufferOf<Unit>(left);
    const Unit* second = bufferOf<Unit>(right);
    if (!first || !second) {
        result = first == second;
        return true;
    }
    const size_t count = unitCount(first);
    // The counts are compared first, so memcmp cannot read past the shorter buffer.
    result = count == unitCount(second) && std::memcmp(first, second, count * sizeof(Unit)) == 0;
    return true;
}

// Hashes the same bytes that `equal` compares, without the terminator, so equal strings hash
// alike. The two must change together.
template <typename Unit>
bool hash(void* contents, ZKHash& result)
{
    const Unit* buffer = bufferOf<Unit>(contents);
    result = buffer ? ZKHashBytes(buffer, unitCount(buffer) * sizeof(Unit)) : 0;
    return true;
}

bool containsNul(ZKStringRef string)
{
    uint32_t index = 0;
    return ZKStringFirstIndexOfChar(string, 0, 0, kZKStringOptionCompareExact, index);
}

// Both exporters call this before converting. A U+0000 inside the string would end the buffer
// early for its reader, so it is refused, not cut off.
bool checkExportable(ZKValueRef value)
{
    auto string = ZKValueAs<ZKStringRef>(value);
    if (!string)
        return ZKErrorThrowGeneric(ZKSTR("value is not a string"));
    if (containsNul(string))
        return ZKErrorCreateAndThrow(state().nullInStringError, nullptr);
    return true;
}

// The converter is a template argument, so each instance is a plain function that fits the
// descriptor's callback.
template <bool (*convert)(ZKStringRef, char*&)>
bool exportNarrow(ZKValueRef value, bool release, void* contents)
{
    if (!checkExportable(value) || !convert(ZKValueCast<ZKStringRef>(value), bufferOf<char>(contents)))
        return false;
    // The value is released only after conversion succeeded; on failure the caller still holds its
    // reference.
    if (release)
        ZKValueRelease(value);
    return true;
}

bool exportWide(ZKValueRef value, bool release, void* contents)
{
    if (!checkExportable(value) ||
        !ZKStringConvertToWString(ZKValueCast<ZKStringRef>(value), bufferOf<ZKUniChar>(contents)))
        return false;
    if (release)
        ZKValueRelease(value);
    return true;
}

bool importNative(void* contents, bool release, ZKValueRef& result)
{
    char* buffer = bufferOf<char>(contents);
    ZKStringRef string = nullptr;
    const bool made = release ? ZKStringCreateWithCStringAndRelease(buffer ? buffer : nullptr, string)
                              : ZKStringCreateWithCString(buffer ? buffer : "", string);
    result = string;
    return made;
}

// A null buffer imports as the empty string. It takes the non-releasing branch even when `release`
// is set, because kEmpty is static and must not be given away to be freed.
bool importWide(void* contents, bool release, ZKValueRef& result)
{
    static const ZKUniChar kEmpty[] = {0};
    ZKUniChar* buffer = bufferOf<ZKUniChar>(contents);
    ZKStringRef string = nullptr;
    const bool made = release && buffer ? ZKStringCreateWithWStringAndRelease(buffer, string)
                                        : ZKStringCreateWithWString(buffer ? buffer : kEmpty, string);
    result = string;
    return made;
}

bool importUTF8(void* contents, bool release, ZKValueRef& result)
{
    char* buffer = bufferOf<char>(contents);
    ZKStringRef string = nullptr;
    bool made = false;
    if (!buffer) {
        // The shared empty string is retained, so the caller owns a reference here as on the other
        // branches.
        string = ZKValueRetain(kZKEmptyString);
        made = true;
    } else if (release) {
        made = ZKStringCreateWithBytesAndRelease(reinterpret_cast<uint8_t*>(buffer),
                                                 static_cast<uint32_t>(std::strlen(buffer)), kZKStringEncodingUTF8,
                                                 string);
    } else {
        made = ZKStringCreateWithBytes(reinterpret_cast<const uint8_t*>(buffer),
                                       static_cast<uint32_t>(std::strlen(buffer)), kZKStringEncodingUTF8, string);
    }
    result = string;
    return made;
}

// Static storage keeps this array alive after stringDescriptor returns a descriptor that refers to
// it.
constexpr ZKForeignPrimitiveType kPointerLayout[] = {ZKForeignPrimitiveType::Pointer};

// Fills in what does not depend on the unit width. The caller must still set copy, equal, hash,
// importValue and exportValue.
ZKForeignTypeDescriptor stringDescriptor()
{
    ZKForeignTypeDescriptor descriptor;
    descriptor.size = sizeof(void*);
    descriptor.baseType = kZKNullTypeInfo;
    descriptor.bridgeType = kZKStringTypeInfo;
    descriptor.layout = kPointerLayout;
    descriptor.layoutCount = 1;
    descriptor.initialize = initialize;
    descriptor.finalize = finalize;
    descriptor.defined = defined;
    descriptor.move = move;
    return descriptor;
}

bool registerType(const char* name, ZKForeignTypeDescriptor descriptor, ZKTypeInfoRef& result)
{
    ZKRef<ZKNameRef> typeName;
    return ZKNameCreateWithNativeChars(name, typeName.out()) &&
           ZKNamedForeignTypeInfoCreate(typeName, &descriptor, result);
}

bool buildForeignModule(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.foreign", {});
    // Pairs a script name with the name of the function that returns its type information.
    static constexpr std::pair<const char*, const char*> kForeignTypes[] = {
        {"Pointer", "ZKForeignPointerTypeInfo"}, {"UInt32", "ZKForeignUIntTypeInfo"},
        {"Int32", "ZKForeignIntTypeInfo"},       {"UIntSize", "ZKForeignSizeTypeInfo"},
        {"IntSize", "ZKForeignSSizeTypeInfo"},   {"Float32", "ZKForeignFloatTypeInfo"},
        {"Float64", "ZKForeignDoubleTypeInfo"},  {"CBool", "ZKForeignBoolTypeInfo"},
    };
    uint32_t definitions[std::size(kForeignTypes)];
    for (size_t index = 0; index < std::size(kForeignTypes); ++index)
        definitions[index] =
            module.typeDefinition(kForeignTypes[index].first, module.foreignType(kForeignTypes[index].second));
    // These enumerators index `definitions`, so their order must match kForeignTypes. CBool has
    // none because no alias uses it.
    enum { Pointer, UInt32, Int32, UIntSize, IntSize, Float32, Float64 };
    static constexpr std::pair<const char*, int> kAliases[] = {
        {"CInt", Int32},  {"CUInt", UInt32},  {"CFloat", Float32}, {"CDouble", Float64},
        {"VXInt", Int32}, {"VXUInt", UInt32}, {"VXIndex", Int32},  {"VXUIndex", UInt32},
    };
    // An alias refers to a definition made above: CFloat has target Float32, which is 5, and so
    // uses definitions[5].
    for (const auto& [name, target] : kAliases)
        module.typeDefinition(name, module.definedType(definitions[target]));
    module.typeDefinition("ZStringNative", module.foreignType("ZKNativeCStringTypeInfo"));
    module.typeDefinition("ZStringUTF16", module.foreignType("ZKWStringTypeInfo"));
    module.typeDefinition("ZStringUTF8", module.foreignType("ZKUTF8StringTypeInfo"));
    return module.finish(image);
}

} // namespace

// The three accessors return the reference held in `state` without retaining it.
// buildForeignModule names them as strings, so renaming one means changing both places.
ZKTypeInfoRef ZKNativeCStringTypeInfo()
{
    return state().nativeString;
}

ZKTypeInfoRef ZKWStringTypeInfo()
{
    return state().wideString;
}

ZKTypeInfoRef ZKUTF8StringTypeInfo()
{
    return state().utf8String;
}

bool ZKForeignModuleInitialize()
{
    ZKForeignTypeDescriptor native = stringDescriptor();
    native.copy = copy<char>;
    native.equal = equal<char>;
    native.hash = hash<char>;
    native.importValue = importNative;
    native.exportValue = exportNarrow<ZKStringConvertToCString>;
    ZKForeignTypeDescriptor wide = stringDescriptor();
    wide.copy = copy<ZKUniChar>;
    wide.equal = equal<ZKUniChar>;
    wide.hash = hash<ZKUniChar>;
    wide.importValue = importWide;
    wide.exportValue = exportWide;
    ZKForeignTypeDescriptor utf8 = stringDescriptor();
    utf8.copy = copy<char>;
    utf8.equal = equal<char>;
    utf8.hash = hash<char>;
    utf8.importValue = importUTF8;
    utf8.exportValue = exportNarrow<ZKStringConvertToUTF8String>;

    ZKRef<ZKStringRef> message;
    // The chain stops at the first failure, and types already registered stay in `state` until
    // finalization. The message must exist before the error type that takes it.
    return registerType("com.vexel.foreign.NativeCString", native, state().nativeString) &&
           registerType("com.vexel.foreign.WString", wide, state().wideString) &&
           registerType("com.vexel.foreign.UTF8String", utf8, state().utf8String) &&
           ZKStringCreateWithCString("cannot export char U+0000 in nul-terminated string buffer", message.out()) &&
           ZKNamedErrorTypeInfoCreate(ZKNAME("com.vexel.foreign.NullInZStringError"), ZKNAME("foreign"), message,
                                      state().nullInStringError);
}

void ZKForeignModuleFinalize()
{
    // std::exchange clears each slot as its reference is given up, so no accessor can return a
    // released type.
    for (ZKTypeInfoRef* type :
         {&state().nativeString, &state().wideString, &state().utf8String, &state().nullInStringError})
        ZKValueRelease(std::exchange(*type, nullptr));
}

const ZKBuiltinModuleEntry kZKForeignModuleEntry = {"com.vexel.foreign", buildForeignModule, ZKForeignModuleInitialize,
                                                    ZKForeignModuleFinalize};
