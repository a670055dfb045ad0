// The creators and accessors of type infos, and their operations as values.
#include "foundation/type_info.h"

#include "foundation/error.h"
#include "foundation/hash.h"
#include "foundation/internal/kinds.h"
#include "foundation/internal/type_bodies.h"
#include "foundation/string.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace {

constexpr uint8_t builtinCode(ZKValueTypeCode code)
{
    return static_cast<uint8_t>(code);
}

struct BuiltinNamedType {
    // The address of the global, not its value, so that the table can be constant while the
    // globals are filled at start-up and emptied at the end.
    ZKTypeInfoRef* constant;
    const char* name;
    // This alone tells one builtin type from another, so two rows with the same code would be
    // bound to equal types.
    uint8_t code;
};

// A new row also needs a DEFINE_BUILTIN_TYPE line, which defines the global it points to.
constexpr BuiltinNamedType kBuiltinNamedTypes[] = {
    {&kZKNullTypeInfo, "vexel.lang.undefined", builtinCode(ZKValueTypeCode::Null)},
    {&kZKBooleanTypeInfo, "vexel.lang.boolean", builtinCode(ZKValueTypeCode::Boolean)},
    {&kZKNumberTypeInfo, "vexel.lang.number", builtinCode(ZKValueTypeCode::Number)},
    {&kZKStringTypeInfo, "vexel.lang.string", builtinCode(ZKValueTypeCode::String)},
    {&kZKNameTypeInfo, "vexel.lang.name", builtinCode(ZKValueTypeCode::Name)},
    {&kZKDataTypeInfo, "vexel.lang.data", builtinCode(ZKValueTypeCode::Data)},
    {&kZKArrayTypeInfo, "vexel.lang.array", builtinCode(ZKValueTypeCode::Array)},
    {&kZKListTypeInfo, "vexel.lang.stringlist", builtinCode(ZKValueTypeCode::List)},
    {&kZKSetTypeInfo, "vexel.lang.set", builtinCode(ZKValueTypeCode::Set)},
    {&kZKProperListTypeInfo, "vexel.lang.list", builtinCode(ZKValueTypeCode::ProperList)},
    {&kZKAnyTypeInfo, "vexel.lang.any", kZKBuiltinTypeCodeAny},
};

// The entries of a table whose count, when it is negative, is given by the first entry with a null `marker`.
template <typename Entry, typename Marker>
std::span<const Entry> countedEntries(const Entry* entries, int32_t count, Marker Entry::*marker)
{
    // A count of zero or more is taken as it is and no marker is read. With a count of -1 and the
    // markers A, B, null, the loop stops at 2 and the null entry stays out of the span.
    if (count < 0) {
        for (count = 0; entries[count].*marker;)
            ++count;
    }
    return {entries, static_cast<size_t>(count)};
}

// Whether a handler type is of handlers in the builder language or of foreign ones, which call C functions.
enum class HandlerKind : bool { Script, Foreign };

bool createHandlerType(const ZKHandlerTypeFieldInfo* parameters, int32_t count, ZKTypeInfoRef returnType,
                       HandlerKind kind, ZKTypeInfoRef& result)
{
    // The handler type holds its own references to its return and parameter types, so the caller
    // keeps those it came with.
    ZKHandlerType handler = {.returnType = ZKRetain(returnType), .isForeign = kind == HandlerKind::Foreign};
    for (const ZKHandlerTypeFieldInfo& parameter : countedEntries(parameters, count, &ZKHandlerTypeFieldInfo::type))
        handler.parameters.push_back({ZKRetain(parameter.type), parameter.mode});
    return ZKTypeInfoIntern(std::move(handler), result);
}

// A row of words that keeps the first few in place: most types need some four, and every type that is made, looked
// up or dropped is hashed through one.
class Words {
public:
    // The first eight words go in the array. The ninth finds m_count at 8 and moves them all to
    // the vector, and from the tenth on only the vector grows.
    void push_back(uintptr_t word)
    {
        if (m_count < kInlineWords)
            m_inline[m_count] = word;
        else if (m_count == kInlineWords)
            spill(word);
        else
            m_spilled.push_back(word);
        ++m_count;
    }

    // This test has to agree with push_back: a row of exactly eight words is still in the array
    // and the vector is empty.
    const uintptr_t* data() const { return m_count > kInlineWords ? m_spilled.data() : m_inline.data(); }
    size_t size() const { return m_count; }
    // Only the words in use are compared, since the rest of the array is never initialised.
    bool operator==(const Words& other) const { return std::ranges::equal(span(), other.span()); }

private:
    // A record type takes two words and two more for each field, so three fields just fit and a
    // fourth spills.
    static constexpr size_t kInlineWords = 8;

    std::span<const uintptr_t> span() const { return {data(), m_count}; }

    // Called only when the array is full, so every word copied from it has been written.
    void spill(uintptr_t word)
    {
        m_spilled.assign(m_inline.begin(), m_inline.end());
        m_spilled.push_back(word);
    }

    std::array<uintptr_t, kInlineWords> m_inline;
    std::vector<uintptr_t> m_spilled;
    size_t m_count = 0;
};

// What tells a type from all others, as a row of words: two types are equal when their rows are.
class Identity {
public:
    explicit Identity(ZKTypeInfoRef type) : m_type(type)
    {
        const ZKTypeBody& body = ZKBoxedBody<ZKTypeBody>(type);
        // The kind comes first, so types of different kinds never have equal rows, even if the
        // words that follow agree.
        m_words.push_back(body.index());
        // The overload of describe is chosen by the kind of body, so a new kind needs one of its
        // own.
        std::visit([this](const auto& kind) { describe(kind); }, body);
    }

    bool operator==(const Identity& other) const { return m_words == other.m_words; }
    // Hashes the very words that equality compares, so equal types have equal hashes. The words
    // include addresses, so a hash means nothing outside the running process.
    ZKHash hash() const { return ZKHashBytes(m_words.data(), m_words.size() * sizeof(uintptr_t)); }

private:
    // A handle counts by its address and is not looked into. Two types built from equal but
    // separate parts are therefore different, which is why the parts should be interned
    // themselves.
    void add(const void* handle) { m_words.push_back(reinterpret_cast<uintptr_t>(handle)); }
    void addCaseless(ZKNameRef name) { m_words.push_back(ZKNameGetCaselessSearchKey(name)); }

    // A type with the empty name equals only itself.
    void addTypeName(ZKNameRef name) { ZKNameIsEmpty(name) ? add(m_type) : addCaseless(name); }

    void describe(const ZKBuiltinType& builtin) { m_words.push_back(builtin.code); }
    // Its own address is its identity, so no custom type equals another, even one with the same
    // base and callbacks.
    void describe(const ZKCustomType&) { add(m_type); }
    void describe(const ZKForeignType&) { add(m_type); }
    void describe(const ZKOptionalType& optional) { add(optional.base); }
    // The bound type is left out on purpose of equality: binding or unbinding a name must not
    // change the hash of a type that is already interned. Infos with the same name, in any case,
    // are equal whatever they are bound to.
    void describe(const ZKNamedType& named) { addTypeName(named.name); }

    void describe(const ZKAliasType& alias)
    {
        // Both parts count, so two aliases of one name with different targets are different types.
        addTypeName(alias.name);
        add(alias.target);
    }

    void describe(const ZKErrorType& error)
    {
        add(error.domain);
        add(error.message);
    }

    void describe(const ZKRecordType& record)
    {
        // The fields already include those of the base, but the base must count too: otherwise a
        // derived type would equal a type without a base that lists the same fields.
        add(record.base);
        for (const ZKRecordType::Field& field : record.fields) {
            addCaseless(field.name);
            add(field.type);
        }
    }

    void describe(const ZKHandlerType& handler)
    {
        // Without this a foreign handler type would equal a script one with the same signature.
        // Flag, return type and then mode and type by turns have fixed places, so a mode is never
        // compared with a type.
        m_words.push_back(handler.isForeign);
        add(handler.returnType);
        for (const ZKHandlerType::Parameter& parameter : handler.parameters) {
            m_words.push_back(static_cast<uintptr_t>(parameter.mode));
            add(parameter.type);
        }
    }

    // Not retained; an Identity is meant to last no longer than one comparison or hash.
    ZKTypeInfoRef m_type;
    Words m_words;
};

} // namespace

// Defines the global and a function that returns it without a new reference. Both give null before
// __ZKTypeInfoInitialize and after __ZKTypeInfoFinalize.
#define DEFINE_BUILTIN_TYPE(Kind)                                                                                      \
    ZKTypeInfoRef kZK##Kind##TypeInfo;                                                                                 \
    ZKTypeInfoRef ZK##Kind##TypeInfo()                                                                                 \
    {                                                                                                                  \
        return kZK##Kind##TypeInfo;                                                                                    \
    }

DEFINE_BUILTIN_TYPE(Any)
DEFINE_BUILTIN_TYPE(Null)
DEFINE_BUILTIN_TYPE(Boolean)
DEFINE_BUILTIN_TYPE(Number)
DEFINE_BUILTIN_TYPE(String)
DEFINE_BUILTIN_TYPE(Name)
DEFINE_BUILTIN_TYPE(Data)
DEFINE_BUILTIN_TYPE(Array)
DEFINE_BUILTIN_TYPE(List)
DEFINE_BUILTIN_TYPE(Set)
DEFINE_BUILTIN_TYPE(ProperList)

#define DEFINE_KIND_TEST(Kind)                                                                                         \
    bool ZKTypeInfoIs##Kind(ZKTypeInfoRef type)                                                                        \
    {                                                                                                                  \
        return ZKTypeBodyIf<ZK##Kind##Type>(type) != nullptr;                                                          \
    }

DEFINE_KIND_TEST(Alias)
DEFINE_KIND_TEST(Named)
DEFINE_KIND_TEST(Optional)
DEFINE_KIND_TEST(Handler)
DEFINE_KIND_TEST(Record)
DEFINE_KIND_TEST(Error)
DEFINE_KIND_TEST(Foreign)
DEFINE_KIND_TEST(Custom)

bool ZKTypeInfoIntern(ZKTypeBody body, ZKTypeInfoRef& result)
{
    // The reference to the new box is dropped on return, so the caller answers only for what
    // ZKValueInter puts in result.
    const ZKRef<ZKTypeInfoRef> type = ZKBoxedCreate<ZKTypeInfoRef>(std::move(body));
    return type && ZKValueInter(type.get(), result);
}

// Null for a name that is not bound. It goes one step only: a name bound to an alias gives the
// alias, not its target. The result is borrowed.
ZKTypeInfoRef ZKTypeInfoGetBoundOrSelf(ZKTypeInfoRef type)
{
    const ZKNamedType* named = ZKTypeBodyIf<ZKNamedType>(type);
    return named ? named->bound.get() : type;
}

bool ZKBuiltinTypeInfoCreate(uint8_t code, ZKTypeInfoRef& result)
{
    return ZKTypeInfoIntern(ZKBuiltinType{code}, result);
}

bool ZKNamedBuiltinTypeInfoCreate(ZKNameRef name, uint8_t code, ZKTypeInfoRef& result)
{
    // Holds the unnamed type until the name is bound to it, and lets go of it on every way out.
    ZKRef<ZKTypeInfoRef> type;
    return ZKBuiltinTypeInfoCreate(code, type.out()) && ZKNamedTypeInfoCreateBound(name, type, result);
}

bool ZKAliasTypeInfoCreate(ZKNameRef name, ZKTypeInfoRef target, ZKTypeInfoRef& result)
{
    return ZKTypeInfoIntern(ZKAliasType{ZKRetain(name), ZKRetain(target)}, result);
}

ZKNameRef ZKAliasTypeInfoGetName(ZKTypeInfoRef type)
{
    return ZKTypeBodyOf<ZKAliasType>(type).name;
}

ZKTypeInfoRef ZKAliasTypeInfoGetTarget(ZKTypeInfoRef type)
{
    return ZKTypeBodyOf<ZKAliasType>(type).target;
}

bool ZKNamedTypeInfoCreate(ZKNameRef name, ZKTypeInfoRef& result)
{
    return ZKTypeInfoIntern(ZKNamedType{ZKRetain(name), nullptr}, result);
}

// Result is set only once the binding has succeeded, so a caller never receives a name that this
// call failed to bind.
bool ZKNamedTypeInfoCreateBound(ZKNameRef name, ZKTypeInfoRef target, ZKTypeInfoRef& result)
{
    ZKRef<ZKTypeInfoRef> named;
    // Binding refuses a name that has a target. If interning yields an info bound earlier under
    // the same name, this fails, even when the target is the same.
    return ZKNamedTypeInfoCreate(name, named.out()) && ZKNamedTypeInfoBind(named, target) &&
           ZKDeliver(std::move(named), result);
}

ZKNameRef ZKNamedTypeInfoGetName(ZKTypeInfoRef type)
{
    return ZKTypeBodyOf<ZKNamedType>(type).name;
}

bool ZKNamedTypeInfoIsBound(ZKTypeInfoRef type)
{
    return ZKNamedTypeInfoGetBoundTypeInfo(type) != nullptr;
}

ZKTypeInfoRef ZKNamedTypeInfoGetBoundTypeInfo(ZKTypeInfoRef type)
{
    // Null when the name is not bound, which is what ZKNamedTypeInfoIsBound tests. No reference is
    // added for the caller.
    return ZKTypeBodyOf<ZKNamedType>(type).bound;
}

bool ZKNamedTypeInfoBind(ZKTypeInfoRef type, ZKTypeInfoRef target)
{
    // A bound name is never silently bound anew; it has to be unbound first.
    if (ZKNamedTypeInfoIsBound(type))
        return ZKErrorThrowGeneric(nullptr);
    ZKTypeBodyOf<ZKNamedType>(type).bound.assign(target);
    return true;
}

bool ZKNamedTypeInfoUnbind(ZKTypeInfoRef type)
{
    if (!ZKNamedTypeInfoIsBound(type))
        return ZKErrorThrowGeneric(nullptr);
    // A handler type can mention the very name it is bound to, and then each holds a reference to
    // the other. Dropping the target breaks that cycle.
    ZKTypeBodyOf<ZKNamedType>(type).bound.reset();
    return true;
}

bool ZKNamedTypeInfoResolve(ZKTypeInfoRef type, ZKTypeInfoRef& result)
{
    if (!ZKNamedTypeInfoIsBound(type))
        return ZKErrorThrowGeneric(nullptr);
    // The result is borrowed, unlike that of the creators, so the caller must not release it.
    // Aliases and optionality stay on, which ZKTypeInfoResolve would take off.
    result = ZKNamedTypeInfoGetBoundTypeInfo(type);
    return true;
}

bool ZKOptionalTypeInfoCreate(ZKTypeInfoRef base, ZKTypeInfoRef& result)
{
    // An optional type is not wrapped again. It is handed back with a new reference, so the caller
    // owns the result either way. Only the type itself is tested: a name bound to an optional type
    // is still wrapped.
    if (ZKTypeInfoIsOptional(base))
        return ZKDeliver(ZKRetain(base), result);
    return ZKTypeInfoIntern(ZKOptionalType{ZKRetain(base)}, result);
}

ZKTypeInfoRef ZKOptionalTypeInfoGetBaseTypeInfo(ZKTypeInfoRef type)
{
    return ZKTypeBodyOf<ZKOptionalType>(type).base;
}

bool ZKRecordTypeInfoCreate(const ZKRecordTypeFieldInfo* fields, int32_t count, ZKTypeInfoRef base,
                            ZKTypeInfoRef& result)
{
    // A type without a base stores kZKNullTypeInfo and not null; the search through bases in the
    // conformance test relies on that to know its end.
    ZKRecordType record = {{}, ZKRetain(kZKNullTypeInfo)};
    if (base && base != kZKNullTypeInfo) {
        // The base is kept without its name, so later unbinding of the name does not affect this
        // type.
        record.base.assign(ZKTypeInfoGetBoundOrSelf(base));
        // As base was not null, a null here can only come from an unbound name, and that gets an
        // error that tells which. Anything else that is not a record type gets the generic error.
        if (!ZKTypeInfoIsRecord(record.base))
            return record.base ? ZKErrorThrowGeneric(nullptr) : ZKErrorThrowUnboundType(base);
        // Inherited fields come first and so keep their indexes: with two in the base, the first
        // new field has index 2. A new field whose name the base already uses is added and
        // replaces nothing.
        record.fields = ZKTypeBodyOf<ZKRecordType>(record.base).fields;
    }
    for (const ZKRecordTypeFieldInfo& field : countedEntries(fields, count, &ZKRecordTypeFieldInfo::name))
        record.fields.push_back({ZKRetain(field.name), ZKRetain(field.type)});
    return ZKTypeInfoIntern(std::move(record), result);
}

ZKTypeInfoRef ZKRecordTypeInfoGetBaseType(ZKTypeInfoRef type)
{
    // This is kZKNullTypeInfo when there is no base, and the bare record type when the base was
    // given by name.
    return ZKBoundTypeBodyOf<ZKRecordType>(type).base;
}

uint32_t ZKRecordTypeInfoGetFieldCount(ZKTypeInfoRef type)
{
    // Inherited fields are counted too.
    return static_cast<uint32_t>(ZKBoundTypeBodyOf<ZKRecordType>(type).fields.size());
}

ZKNameRef ZKRecordTypeInfoGetFieldName(ZKTypeInfoRef type, uint32_t index)
{
    // The index must be less than the field count; it is not checked here.
    return ZKBoundTypeBodyOf<ZKRecordType>(type).fields[index].name;
}

ZKTypeInfoRef ZKRecordTypeInfoGetFieldType(ZKTypeInfoRef type, uint32_t index)
{
    return ZKBoundTypeBodyOf<ZKRecordType>(type).fields[index].type;
}

bool ZKRecordTypeInfoIsDerivedFrom(ZKTypeInfoRef type, ZKTypeInfoRef base)
{
    // Wider than derivation: a type conforms to itself, and any resolvable type to kZKAnyTypeInfo.
    // An unbound name on either side gives false with an error thrown.
    return ZKTypeInfoConforms(type, base);
}

bool ZKHandlerTypeInfoCreate(const ZKHandlerTypeFieldInfo* parameters, int32_t count, ZKTypeInfoRef returnType,
                             ZKTypeInfoRef& result)
{
    return createHandlerType(parameters, count, returnType, HandlerKind::Script, result);
}

bool ZKForeignHandlerTypeInfoCreate(const ZKHandlerTypeFieldInfo* parameters, int32_t count, ZKTypeInfoRef returnType,
                                    ZKTypeInfoRef& result)
{
    return createHandlerType(parameters, count, returnType, HandlerKind::Foreign, result);
}

bool ZKHandlerTypeInfoIsForeign(ZKTypeInfoRef type)
{
    return ZKBoundTypeBodyOf<ZKHandlerType>(type).isForeign;
}

ZKTypeInfoRef ZKHandlerTypeInfoGetReturnType(ZKTypeInfoRef type)
{
    return ZKBoundTypeBodyOf<ZKHandlerType>(type).returnType;
}

uint32_t ZKHandlerTypeInfoGetParameterCount(ZKTypeInfoRef type)
{
    return static_cast<uint32_t>(ZKBoundTypeBodyOf<ZKHandlerType>(type).parameters.size());
}

ZKHandlerTypeFieldMode ZKHandlerTypeInfoGetParameterMode(ZKTypeInfoRef type, uint32_t index)
{
    // As with record fields, the caller must keep the index below the parameter count.
    return ZKBoundTypeBodyOf<ZKHandlerType>(type).parameters[index].mode;
}

ZKTypeInfoRef ZKHandlerTypeInfoGetParameterType(ZKTypeInfoRef type, uint32_t index)
{
    return ZKBoundTypeBodyOf<ZKHandlerType>(type).parameters[index].type;
}

bool ZKErrorTypeInfoCreate(ZKNameRef domain, ZKStringRef message, ZKTypeInfoRef& result)
{
    return ZKTypeInfoIntern(ZKErrorType{ZKRetain(domain), ZKRetain(message)}, result);
}

bool ZKNamedErrorTypeInfoCreate(ZKNameRef name, ZKNameRef domain, ZKStringRef message, ZKTypeInfoRef& result)
{
    ZKRef<ZKTypeInfoRef> type;
    return ZKErrorTypeInfoCreate(domain, message, type.out()) && ZKNamedTypeInfoCreateBound(name, type, result);
}

ZKNameRef ZKErrorTypeInfoGetDomain(ZKTypeInfoRef type)
{
    return ZKBoundTypeBodyOf<ZKErrorType>(type).domain;
}

ZKStringRef ZKErrorTypeInfoGetMessage(ZKTypeInfoRef type)
{
    return ZKBoundTypeBodyOf<ZKErrorType>(type).message;
}

bool ZKCustomTypeInfoCreate(ZKTypeInfoRef base, const ZKCustomTypeCallbacks* callbacks, ZKTypeInfoRef& result)
{
    // The callbacks are copied into the type, so the caller's structure need not outlive the call.
    // What the pointers in it refer to must.
    return ZKTypeInfoIntern(ZKCustomType{*callbacks, ZKRetain(base)}, result);
}

bool ZKNamedCustomTypeInfoCreate(ZKNameRef name, ZKTypeInfoRef base, const ZKCustomTypeCallbacks* callbacks,
                                 ZKTypeInfoRef& result)
{
    ZKRef<ZKTypeInfoRef> type;
    return ZKCustomTypeInfoCreate(base, callbacks, type.out()) && ZKNamedTypeInfoCreateBound(name, type, result);
}

const ZKCustomTypeCallbacks* ZKCustomTypeInfoGetCallbacks(ZKTypeInfoRef type)
{
    // Points into the body of the type, so it is valid only as long as the type is alive.
    return &ZKBoundTypeBodyOf<ZKCustomType>(type).callbacks;
}

void __ZKTypeInfoDestroy(ZKTypeInfoRef type)
{
    // Destroys the body in place, which drops the references it holds. The memory of the box is
    // not freed here.
    ZKBoxedBody<ZKTypeBody>(type).~ZKTypeBody();
}

bool __ZKTypeInfoIsEqualTo(ZKTypeInfoRef left, ZKTypeInfoRef right)
{
    // Must go through the same Identity as __ZKTypeInfoHash, or equal types could be missed when
    // they are looked up.
    return Identity(left) == Identity(right);
}

ZKHash __ZKTypeInfoHash(ZKTypeInfoRef type)
{
    return Identity(type).hash();
}

bool __ZKTypeInfoCopyDescription(ZKTypeInfoRef type, ZKStringRef& result)
{
    if (ZKTypeInfoIsNamed(type))
        return ZKStringFormat(result, "<type: %@>", ZKNameGetString(ZKNamedTypeInfoGetName(type)));
    // Types other than names are told apart by address only, with "optional " put before "unnamed"
    // where it applies.
    return ZKStringFormat(result, "<type: %sunnamed[%p]>", ZKTypeInfoIsOptional(type) ? "optional " : "", type);
}

// Has to run before other types are made or compared, because record creation and the conformance
// tests use these globals.
bool __ZKTypeInfoInitialize()
{
    for (const BuiltinNamedType& type : kBuiltinNamedTypes) {
        // Each global is a name bound to a builtin type, not the builtin type itself, so it
        // matches the namedType of a resolved type. The first failure ends the loop and leaves the
        // globals filled so far as they are.
        if (!ZKNamedBuiltinTypeInfoCreate((ZKNAME)(type.name), type.code, *type.constant))
            return false;
    }
    return true;
}

void __ZKTypeInfoFinalize()
{
    // The global is cleared before its reference is released, so it never points to a type that is
    // already gone.
    for (const BuiltinNamedType& type : kBuiltinNamedTypes)
        ZKValueRelease(std::exchange(*type.constant, nullptr));
}
