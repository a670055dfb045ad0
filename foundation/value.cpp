// The dispatch from a value's type code to the operations of its kind.
#include "foundation/value.h"

#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/hash.h"
#include "foundation/internal/allocator.h"
#include "foundation/internal/kinds.h"
#include "foundation/list.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "foundation/record.h"
#include "foundation/scope_guard.h"
#include "foundation/set.h"
#include "foundation/string.h"
#include "foundation/type_info.h"

#include <vector>

namespace {

using enum ZKValueTypeCode;

// Carries out the common operations on values, such as destroying, comparing, hashing, describing
// and copying, by switching on the type code and calling the function for that kind. Custom values
// go through the callbacks of their type instead. Destruction enters at ZKValueDestroy, which
// takes an interned value out of the unique table before its contents go. Copying and interning
// come in two forms, one keeping and one consuming the caller's reference, which share helpers
// that take a ZKCallerReference. Interning relies on hash and equality agreeing: equal values must
// have equal hashes.
constexpr ZKHash kNullHash = 0xDEADBEEF;
constexpr ZKHash kTrueHash = 0xFEEDBEEF;
constexpr ZKHash kFalseHash = 0xDEADFEED;

// Being constexpr, this lets the records below be constinit, so they are ready before the
// constructor of any static object runs.
constexpr __ZKValue constantHeader(ZKValueTypeCode code)
{
    return {1, static_cast<uint32_t>(code) << kZKValueTypeCodeShift};
}

constinit __ZKValue nullRecord = constantHeader(Null);
// True and false are initialised alike and told apart only by their address, as hashing and
// describing do.
constinit __ZKBoolean trueRecord = {constantHeader(Boolean)};
constinit __ZKBoolean falseRecord = {constantHeader(Boolean)};

// Converts a value to the handle type that the operation it is passed to takes.
class Typed {
public:
    explicit Typed(ZKValueRef value) : m_value(value) {}

    // The parameter type of the called operation picks Handle, so each case of a switch must call
    // the operation that belongs to its type code.
    template <ZKKindHandle Handle>
    operator Handle() const
    {
        return ZKValueCast<Handle>(m_value);
    }

private:
    ZKValueRef m_value;
};

// The cast is unchecked: the value must start with a __ZKTypedValue, as custom, handler and
// foreign values do. The result is borrowed.
ZKTypeInfoRef storedTypeInfo(ZKValueRef value)
{
    return static_cast<__ZKTypedValue*>(value)->typeInfo;
}

// A value whose named type has been unbound is left with the defaults.
const ZKCustomTypeCallbacks& customCallbacks(ZKValueRef value)
{
    static constexpr ZKCustomTypeCallbacks kDefaults;
    ZKTypeInfoRef type = ZKTypeInfoGetBoundOrSelf(storedTypeInfo(value));
    return type ? *ZKCustomTypeInfoGetCallbacks(type) : kDefaults;
}

void destroyCustom(ZKValueRef value)
{
    if (auto destroy = customCallbacks(value).destroy)
        destroy(value);
    // Released last, because the destroy callback was found through this type and may still look
    // at it.
    ZKValueRelease(storedTypeInfo(value));
}

// Destroys what the value holds and then frees its block. It does not touch the unique table, so
// an interned value must have been removed from it before.
void destroyNow(ZKValueRef value)
{
    const Typed typed(value);
    switch (ZKValueGetTypeCode(value)) {
    case Null:
    case Boolean:
        return; // These records are static.
    case Number:
        break;
    case Name:
        __ZKNameDestroy(typed);
        break;
    case String:
        __ZKStringDestroy(typed);
        break;
    case Data:
        __ZKDataDestroy(typed);
        break;
    case Array:
        __ZKArrayDestroy(typed);
        break;
    case List:
        __ZKListDestroy(typed);
        break;
    case Set:
        __ZKSetDestroy(typed);
        break;
    case ProperList:
        __ZKProperListDestroy(typed);
        break;
    case Custom:
        destroyCustom(value);
        break;
    case Record:
        __ZKRecordDestroy(typed);
        break;
    case Handler:
        __ZKHandlerDestroy(typed);
        break;
    case TypeInfo:
        __ZKTypeInfoDestroy(typed);
        break;
    case Error:
        __ZKErrorDestroy(typed);
        break;
    case Foreign:
        __ZKForeignValueDestroy(typed);
        break;
    }
    ZKValueDeallocate(value);
}

template <typename Handle>
void destroyAs(void (*destroy)(Handle), ZKValueRef value)
{
    destroy(ZKValueCast<Handle>(value));
    ZKValueDeallocate(value);
}

// Scripts can nest containers deeper than the machine's stack could follow, so those beyond a certain depth wait for
// the outermost destruction to get to them.
[[gnu::noinline]] void destroyContainer(ZKValueRef container)
{
    // Depth counts the container destructions now on the stack, and postponed points to the
    // waiting list of the outermost one. Both are plain statics without a lock, so destructions
    // must not run on two threads at once.
    static constexpr uint32_t kMaxDepth = 64;
    static uint32_t depth = 0;
    static std::vector<ZKValueRef>* postponed = nullptr;

    // With 64 destructions on the stack, the 65th container is queued. It has no references left
    // and is already out of the unique table, so nothing can find it while it waits.
    if (depth == kMaxDepth)
        return postponed->push_back(container);
    ZKScopedIncrement nested(depth);
    if (depth > 1)
        return destroyNow(container);

    std::vector<ZKValueRef> waiting;
    // Declared after the vector, so that its scope ends first and postponed does not outlive the
    // list it points to.
    ZKScopedValue collecting(postponed, &waiting);
    destroyNow(container);
    // Each round starts again at depth 1 and may queue more containers. For 200 arrays, each
    // holding the next by its only reference, the first pass destroys 64 and queues the 65th; the
    // loop then destroys 64, 64 and 8.
    while (!waiting.empty()) {
        ZKValueRef next = waiting.back();
        // Taken off the list before it is destroyed, since that may add to the vector and move its
        // storage.
        waiting.pop_back();
        destroyNow(next);
    }
}

// Lets a value serve as its own copy. A consumed reference simply passes to the result, while a
// kept one needs a new reference beside it.
bool copyItself(ZKValueRef value, ZKCallerReference reference, ZKValueRef& result)
{
    result = reference == ZKCallerReference::Consumed ? value : ZKValueRetain(value);
    return true;
}

template <typename Handle>
bool copyWith(bool (*copy)(Handle, Handle&), ZKValueRef value, ZKValueRef& result)
{
    // The copy function writes a handle of its own kind, which cannot bind to a ZKValueRef
    // reference, hence the local. On failure the result stays untouched.
    Handle copied = nullptr;
    if (!copy(ZKValueCast<Handle>(value), copied))
        return false;
    result = copied;
    return true;
}

bool copyCustom(ZKValueRef value, ZKCallerReference reference, ZKValueRef& result)
{
    if (auto copy = customCallbacks(value).copy)
        return copy(value, reference == ZKCallerReference::Consumed, result);
    // Without a copy callback, only an immutable value can stand for its own copy. For a mutable
    // one the copy fails, and the caller still has its reference, even when it asked for it to be
    // consumed.
    return !ZKValueIsMutable(value) && copyItself(value, reference, result);
}

// Only custom values whose type has a mutableCopy callback can succeed here; for others the result
// is not written.
bool mutableCopy(ZKValueRef value, ZKCallerReference reference, ZKValueRef& result)
{
    if (ZKValueGetTypeCode(value) != Custom)
        return false;
    auto copy = customCallbacks(value).mutableCopy;
    return copy && copy(value, reference == ZKCallerReference::Consumed, result);
}

bool customIsEqualTo(ZKValueRef left, ZKValueRef right)
{
    auto equal = customCallbacks(left).equal;
    // Type infos are interned, so comparing handles is enough. The test precedes the call, so the
    // callback sees only two values of one type.
    return storedTypeInfo(left) == storedTypeInfo(right) && equal && equal(left, right);
}

ZKHash hashCustom(ZKValueRef value)
{
    auto hash = customCallbacks(value).hash;
    // The fallback suits types without an equal callback. A type that has one needs a hash
    // callback too: by address, two equal values would hash apart and interning would miss the
    // match.
    return hash ? hash(value) : ZKHashPointer(value);
}

bool describeCustom(ZKValueRef value, ZKStringRef& result)
{
    auto describe = customCallbacks(value).describe;
    return describe ? describe(value, result) : ZKStringFormat(result, "<custom: %p>", value);
}

} // namespace

ZKValueRef kZKNull = &nullRecord;
ZKBooleanRef kZKTrue = &trueRecord;
ZKBooleanRef kZKFalse = &falseRecord;

void ZKValueDestroy(ZKValueRef value)
{
    // This has to come first, as the table finds its entry through the value's hash, which is
    // computed from contents that are about to go. The flag is tested, not ZKValueIsUnique,
    // because values that are unique by their kind or custom type are not entered by interning.
    if (value->flags & kZKValueFlagUnique) [[unlikely]]
        ZKUniqueTableRemove(value);

    // Strings and names are most of what goes, and go without the dispatch over every kind.
    const ZKValueTypeCode code = ZKValueGetTypeCode(value);
    if (code == Number)
        ZKValueDeallocate(value);
    else if (code == String)
        destroyAs<ZKStringRef>(__ZKStringDestroy, value);
    else if (code == Name)
        destroyAs<ZKNameRef>(__ZKNameDestroy, value);
    else if (code == Array || code == ProperList)
        destroyContainer(value);
    else
        destroyNow(value);
}

bool ZKBooleanCreateWithBool(bool value, ZKBooleanRef& result)
{
    // Nothing is allocated, so this cannot fail; the caller gets a reference to the shared record.
    result = ZKValueRetain(ZKBooleanFromBool(value));
    return true;
}

bool ZKValueCreateCustom(ZKTypeInfoRef typeInfo, size_t extraBytes, ZKValueRef& result)
{
    // The extra bytes lie directly behind the typed header, for the custom type's own data.
    if (!ZKValueAllocate(Custom, sizeof(__ZKTypedValue) + extraBytes, result))
        return false;
    // destroyCustom gives this reference back. The type is stored as given, so a named type's
    // binding is looked up again at each use of its callbacks.
    static_cast<__ZKTypedValue*>(result)->typeInfo = ZKValueRetain(typeInfo);
    return true;
}

ZKTypeInfoRef ZKValueGetTypeInfo(ZKValueRef value)
{
    switch (ZKValueGetTypeCode(value)) {
    case Null:
    // A type info has no type of its own to report and answers with the null type.
    case TypeInfo:
        return kZKNullTypeInfo;
    case Boolean:
        return kZKBooleanTypeInfo;
    case Number:
        return kZKNumberTypeInfo;
    case Name:
        return kZKNameTypeInfo;
    case String:
        return kZKStringTypeInfo;
    case Data:
        return kZKDataTypeInfo;
    case Array:
        return kZKArrayTypeInfo;
    case List:
        return kZKListTypeInfo;
    case Set:
        return kZKSetTypeInfo;
    case ProperList:
        return kZKProperListTypeInfo;
    case Record:
        return __ZKRecordGetTypeInfo(Typed(value));
    case Error:
        return __ZKErrorGetTypeInfo(Typed(value));
    case Custom:
    case Handler:
    case Foreign:
        break;
    }
    return storedTypeInfo(value);
}

// A unique value is the only one of its content, so comparing two unique values comes down to
// comparing handles.
bool ZKValueIsUnique(ZKValueRef value)
{
    const ZKValueTypeCode code = ZKValueGetTypeCode(value);
    if (code == Null || code == Boolean || code == Name || (value->flags & kZKValueFlagUnique))
        return true;
    // Such a custom type vouches for its values being unique, so they are treated as interned
    // without an entry in the table.
    return code == Custom && (customCallbacks(value).flags & kZKCustomTypeFlagUnique);
}

bool ZKValueIsEqualTo(ZKValueRef left, ZKValueRef right)
{
    if (left == right)
        return true;
    const ZKValueTypeCode code = ZKValueGetTypeCode(left);
    // Two different unique values cannot be equal, so their contents need no look. One unique side
    // is not enough: an interned "abc" and a newly made "abc" must still be compared, which is how
    // the table finds a match.
    if (code != ZKValueGetTypeCode(right) || (ZKValueIsUnique(left) && ZKValueIsUnique(right)))
        return false;

    const Typed first(left);
    const Typed second(right);
    switch (code) {
    case Number:
        return __ZKNumberIsEqualTo(first, second);
    case String:
        return ZKStringIsEqualTo(first, second, kZKStringOptionCompareExact);
    case Data:
        return ZKDataIsEqualTo(first, second);
    case Array:
        return __ZKArrayIsEqualTo(first, second);
    case List:
        // A list stands for its text here, and does so in hashing and describing too, which keeps
        // equality and hash in step.
        return ZKValueIsEqualTo(__ZKListGetText(first), __ZKListGetText(second));
    case Set:
        return ZKSetIsEqualTo(first, second);
    case ProperList:
        return ZKProperListIsEqualTo(first, second);
    case Custom:
        return customIsEqualTo(left, right);
    case Record:
        return __ZKRecordIsEqualTo(first, second);
    case TypeInfo:
        return __ZKTypeInfoIsEqualTo(first, second);
    case Error:
        // Errors are equal when their types are; nothing else in them is compared.
        return ZKValueIsEqualTo(__ZKErrorGetTypeInfo(first), __ZKErrorGetTypeInfo(second));
    case Foreign:
        return __ZKForeignValueIsEqualTo(first, second);
    case Null:
    case Boolean:
    case Name:
    case Handler:
        // Nulls, booleans and names are unique and were settled above. A handler equals only
        // itself, which fits its hash by address.
        break;
    }
    return false;
}

ZKHash ZKValueHash(ZKValueRef value)
{
    const Typed typed(value);
    switch (ZKValueGetTypeCode(value)) {
    case Null:
        return kNullHash;
    case Boolean:
        return value == kZKTrue ? kTrueHash : kFalseHash;
    case Number:
        return __ZKNumberHash(typed);
    case Name:
        return ZKValueCast<ZKNameRef>(value)->hash;
    case String:
        return ZKStringHash(typed, kZKStringOptionCompareExact);
    case Data:
        return ZKHashBytes(ZKDataGetBytePtr(typed), ZKDataGetLength(typed));
    case Array:
        // Only the count is hashed, so [1, 2] and [3, 4] both give 2. That is allowed, since equal
        // arrays have equal counts, but arrays of one length collide in the unique table and are
        // told apart by comparison.
        return ZKArrayGetCount(typed);
    case List:
        return ZKValueHash(__ZKListGetText(typed));
    case Set:
        return __ZKSetHash(typed);
    case ProperList:
        return ZKProperListGetLength(typed);
    case Custom:
        return hashCustom(value);
    case Record:
        return __ZKRecordHash(typed);
    case Handler:
        return ZKHashPointer(value);
    case TypeInfo:
        return __ZKTypeInfoHash(typed);
    case Foreign:
        return __ZKForeignValueHash(typed);
    case Error:
        // Errors all hash to 0, which agrees with any notion of equality and leaves telling them
        // apart to the comparison.
        break;
    }
    return 0;
}

bool ZKValueCopyDescription(ZKValueRef value, ZKStringRef& result)
{
    const Typed typed(value);
    switch (ZKValueGetTypeCode(value)) {
    case Null:
        return ZKStringCopy(ZKSTR("<null>"), result);
    case Boolean:
        return ZKStringCopy(value == kZKTrue ? kZKTrueString : kZKFalseString, result);
    case Number:
        return __ZKNumberCopyDescription(typed, result);
    case Name:
        return ZKStringCopy(ZKNameGetString(typed), result);
    case String:
        return __ZKStringCopyDescription(typed, result);
    case Data:
        return ZKStringFormat(result, "<data: %u B>", ZKDataGetLength(typed));
    case Array:
        return __ZKArrayCopyDescription(typed, result);
    case List:
        return __ZKStringCopyDescription(__ZKListGetText(typed), result);
    case Set:
        return __ZKSetCopyDescription(typed, result);
    case ProperList:
        return __ZKProperListCopyDescription(typed, result);
    case Custom:
        return describeCustom(value, result);
    case Handler:
        return __ZKHandlerCopyDescription(typed, result);
    case TypeInfo:
        return __ZKTypeInfoCopyDescription(typed, result);
    case Error:
        return ZKStringCopy(ZKErrorGetMessage(typed), result);
    case Foreign:
        return __ZKForeignValueCopyDescription(typed, result);
    // Records have no description: the call fails and the result is not written.
    case Record:
        break;
    }
    return false;
}

bool ZKValueCopyInternal(ZKValueRef value, ZKCallerReference reference, ZKValueRef& result)
{
    const bool release = reference == ZKCallerReference::Consumed;
    switch (ZKValueGetTypeCode(value)) {
    case String:
        return copyWith(release ? ZKStringCopyAndRelease : ZKStringCopy, value, result);
    case Data:
        return copyWith(release ? ZKDataCopyAndRelease : ZKDataCopy, value, result);
    case Array:
        return copyWith(release ? ZKArrayCopyAndRelease : ZKArrayCopy, value, result);
    case List:
        return copyWith(release ? ZKListCopyAndRelease : ZKListCopy, value, result);
    case Set:
        return copyWith(release ? ZKSetCopyAndRelease : ZKSetCopy, value, result);
    case ProperList:
        return copyWith(release ? ZKProperListCopyAndRelease : ZKProperListCopy, value, result);
    case Record:
        return copyWith(release ? ZKRecordCopyAndRelease : ZKRecordCopy, value, result);
    case Custom:
        return copyCustom(value, reference, result);
    // Null, booleans, numbers, names, handlers, type infos, errors and foreign values are shared
    // and not duplicated.
    default:
        return copyItself(value, reference, result);
    }
}

bool ZKValueCopy(ZKValueRef value, ZKValueRef& result)
{
    const ZKValueTypeCode code = ZKValueGetTypeCode(value);
    // A shortcut past the switch for values that are their own copies. A mutable string must go on
    // to ZKStringCopy, or later changes to it would show in the copy.
    if (code == Number || code == Name || (code == String && !ZKStringIsMutable(Typed(value))))
        return copyItself(value, ZKCallerReference::Kept, result);
    return ZKValueCopyInternal(value, ZKCallerReference::Kept, result);
}

bool ZKValueCopyAndRelease(ZKValueRef value, ZKValueRef& result)
{
    return ZKValueCopyInternal(value, ZKCallerReference::Consumed, result);
}

bool ZKValueIsMutable(ZKValueRef value)
{
    // Answers for custom values only. A mutable string gives false here and has to be asked
    // through ZKStringIsMutable.
    if (ZKValueGetTypeCode(value) != Custom)
        return false;
    auto isMutable = customCallbacks(value).isMutable;
    return isMutable && isMutable(value);
}

bool ZKValueMutableCopy(ZKValueRef value, ZKValueRef& result)
{
    return mutableCopy(value, ZKCallerReference::Kept, result);
}

bool ZKValueMutableCopyAndRelease(ZKValueRef value, ZKValueRef& result)
{
    return mutableCopy(value, ZKCallerReference::Consumed, result);
}

bool ZKValueInter(ZKValueRef value, ZKValueRef& result)
{
    // Testing first spares unique values the hashing and the table search. Either way the caller
    // gets a reference of its own and keeps the one it had.
    return ZKValueIsUnique(value) ? copyItself(value, ZKCallerReference::Kept, result)
                                  : ZKValueInterInternal(value, ZKCallerReference::Kept, result);
}

bool ZKValueInterAndRelease(ZKValueRef value, ZKValueRef& result)
{
    // A unique value passes its reference straight to the result. Otherwise, if an equal value is
    // interned already, that one is returned and this one released. When the table cannot grow,
    // the call fails before the reference is consumed.
    return ZKValueIsUnique(value) ? copyItself(value, ZKCallerReference::Consumed, result)
                                  : ZKValueInterInternal(value, ZKCallerReference::Consumed, result);
}
