// The native value layer. Every object is one allocation with a header; a list or a dictionary keeps its elements in
// a vector of references.
#include "externals/interface/native_values.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// Represents nulls, booleans, numbers, text, bytes, lists and dictionaries as one
// reference-counted type, told apart by its kind. A create function hands its caller one
// reference, or null when the object itself cannot be allocated. Containers retain what they are
// given and release it when they are deleted, while element, key and lookup accessors answer
// borrowed references. After creation only the atomic count changes. An autoreleased reference
// waits in the calling thread's innermost pool until that pool or one outside it is popped, or the
// thread ends.
struct __VXNative {
    VXNativeKind kind;
    // The constants are made with a count that never reaches zero.
    std::atomic<uint32_t> references{1};
    // Tells which of the two number fields is exact; both are filled for a number, so either can
    // be read without a conversion.
    bool isReal = false;
    double real = 0;
    // Also carries a boolean, as 1 or 0.
    int64_t integer = 0;
    // Text or raw bytes, depending on the kind; the length is the string's own, so embedded zeros
    // survive.
    std::string bytes;
    std::vector<VXNativeRef> elements;
    // Used by dictionaries only, and parallel to the elements: keys[i] belongs to elements[i].
    std::vector<VXNativeRef> keys;

    explicit __VXNative(VXNativeKind k) : kind(k) {}
    ~__VXNative()
    {
        for (VXNativeRef element : elements)
            VXNativeRelease(element);
        for (VXNativeRef key : keys)
            VXNativeRelease(key);
    }
};

namespace {

// Larger than any count that a program reaches, and never released to zero.
constexpr uint32_t kPermanent = 1u << 30;

VXNativeRef makeConstant(VXNativeKind kind, bool value)
{
    auto* object = new __VXNative(kind);
    object->references = kPermanent;
    object->integer = value ? 1 : 0;
    return object;
}

VXNativeRef make(VXNativeKind kind)
{
    return new (std::nothrow) __VXNative(kind);
}

// Each thread's pools, innermost last; the outermost stands for "no pool" and is drained when the thread ends.
struct Pools {
    // One empty pool from the start, so that back() is valid before any push.
    std::vector<std::vector<VXNativeRef>> stack{1};

    ~Pools()
    {
        while (!stack.empty()) {
            // The list is moved out first because pop_back destroys the slot that held it.
            std::vector<VXNativeRef> objects = std::move(stack.back());
            stack.pop_back();
            for (VXNativeRef object : objects)
                VXNativeRelease(object);
        }
    }
};

Pools& pools()
{
    thread_local Pools each;
    return each;
}

bool is(VXNativeRef object, VXNativeKind kind)
{
    return object && object->kind == kind;
}

// Appends to the text and calls itself for nested values. Strings go in without quotes, so a
// dictionary with key a and a list of the integer 1 and true gives {a = (1, true)}. A null
// reference takes the null case and is never dereferenced.
void describe(VXNativeRef object, std::string& text)
{
    switch (VXNativeGetKind(object)) {
    case kVXNativeKindNull:
        text += "<null>";
        return;
    case kVXNativeKindBoolean:
        text += object->integer ? "true" : "false";
        return;
    case kVXNativeKindNumber: {
        // Room enough for the longest results: 20 characters for the lowest 64-bit integer and 24
        // for a double with 17 significant digits, plus the ending zero.
        char buffer[32];
        if (object->isReal)
            snprintf(buffer, sizeof buffer, "%.17g", object->real);
        else
            snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(object->integer));
        text += buffer;
        return;
    }
    case kVXNativeKindString:
        text += object->bytes;
        return;
    case kVXNativeKindData:
        text += "<" + std::to_string(object->bytes.size()) + " bytes>";
        return;
    case kVXNativeKindList:
    case kVXNativeKindDictionary:
        text += object->kind == kVXNativeKindList ? "(" : "{";
        for (size_t i = 0; i < object->elements.size(); ++i) {
            if (i > 0)
                text += ", ";
            if (object->kind == kVXNativeKindDictionary) {
                describe(object->keys[i], text);
                text += " = ";
            }
            describe(object->elements[i], text);
        }
        text += object->kind == kVXNativeKindList ? ")" : "}";
        return;
    }
}

} // namespace

VXNativeKind VXNativeGetKind(VXNativeRef object)
{
    return object ? object->kind : kVXNativeKindNull;
}

VXNativeRef VXNativeRetain(VXNativeRef object)
{
    if (object)
        object->references.fetch_add(1, std::memory_order_relaxed);
    return object;
}

void VXNativeRelease(VXNativeRef object)
{
    // fetch_sub answers the count before the subtraction, so 1 marks the last reference. The
    // acquire-release order makes what other threads did before their releases visible to the
    // thread that deletes.
    if (object && object->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete object;
}

// Takes over the caller's reference without adding one; an object put in twice is released twice.
VXNativeRef VXNativeAutorelease(VXNativeRef object)
{
    if (object)
        pools().stack.back().push_back(object);
    return object;
}

// Answers the new pool's index, which is 1 for the first push on a thread, to be given to the pop
// on the same thread.
uint32_t VXNativePoolPush()
{
    pools().stack.emplace_back();
    return static_cast<uint32_t>(pools().stack.size() - 1);
}

// Drains the given pool and any still open inside it: with four pools on the stack, popping 2
// drains indexes 3 and 2 and leaves two.
void VXNativePoolPop(uint32_t pool)
{
    auto& stack = pools().stack;
    // The outermost pool is popped only by the thread's end.
    while (pool > 0 && stack.size() > pool) {
        std::vector<VXNativeRef> objects = std::move(stack.back());
        stack.pop_back();
        for (VXNativeRef object : objects)
            VXNativeRelease(object);
    }
}

VXNativeRef VXNativeNull()
{
    // Made once, on the first call, and shared by all threads.
    static VXNativeRef null = makeConstant(kVXNativeKindNull, false);
    return null;
}

VXNativeRef VXNativeTrue()
{
    static VXNativeRef yes = makeConstant(kVXNativeKindBoolean, true);
    return yes;
}

VXNativeRef VXNativeFalse()
{
    static VXNativeRef no = makeConstant(kVXNativeKindBoolean, false);
    return no;
}

VXNativeRef VXNativeNumberCreateWithInteger(int64_t value)
{
    VXNativeRef object = make(kVXNativeKindNumber);
    if (object) {
        object->integer = value;
        object->real = static_cast<double>(value);
    }
    return object;
}

VXNativeRef VXNativeNumberCreateWithReal(double value)
{
    VXNativeRef object = make(kVXNativeKindNumber);
    if (object) {
        object->isReal = true;
        object->real = value;
        // The cast truncates toward zero, so 2.75 keeps 2 here.
        object->integer = static_cast<int64_t>(value);
    }
    return object;
}

VXNativeRef VXNativeStringCreate(const char* utf8, size_t length)
{
    VXNativeRef object = make(kVXNativeKindString);
    // With a length of 0 the pointer is not read, so it may be null.
    if (object && length > 0)
        object->bytes.assign(utf8, length);
    return object;
}

VXNativeRef VXNativeStringCreateWithCString(const char* utf8)
{
    return VXNativeStringCreate(utf8, utf8 ? strlen(utf8) : 0);
}

VXNativeRef VXNativeDataCreate(const void* bytes, size_t length)
{
    VXNativeRef object = make(kVXNativeKindData);
    if (object && length > 0)
        object->bytes.assign(static_cast<const char*>(bytes), length);
    return object;
}

VXNativeRef VXNativeListCreate(const VXNativeRef* elements, size_t count)
{
    VXNativeRef object = make(kVXNativeKindList);
    if (!object)
        return nullptr;
    object->elements.reserve(count);
    // A null element is stored as the null constant, so a null answer from VXNativeListElement
    // means that the index is out of range.
    for (size_t i = 0; i < count; ++i)
        object->elements.push_back(VXNativeRetain(elements[i] ? elements[i] : VXNativeNull()));
    return object;
}

VXNativeRef VXNativeDictionaryCreate(const VXNativeRef* keys, const VXNativeRef* values, size_t count)
{
    VXNativeRef object = make(kVXNativeKindDictionary);
    if (!object)
        return nullptr;
    object->elements.reserve(count);
    object->keys.reserve(count);
    // Duplicate keys are kept as they come; a lookup finds the first.
    for (size_t i = 0; i < count; ++i) {
        object->keys.push_back(VXNativeRetain(keys[i] ? keys[i] : VXNativeNull()));
        object->elements.push_back(VXNativeRetain(values[i] ? values[i] : VXNativeNull()));
    }
    return object;
}

bool VXNativeIsBoolean(VXNativeRef object)
{
    return is(object, kVXNativeKindBoolean);
}

bool VXNativeBooleanValue(VXNativeRef object)
{
    return object && object->integer != 0;
}

bool VXNativeNumberIsReal(VXNativeRef object)
{
    return is(object, kVXNativeKindNumber) && object->isReal;
}

double VXNativeNumberRealValue(VXNativeRef object)
{
    return object ? object->real : 0;
}

int64_t VXNativeNumberIntegerValue(VXNativeRef object)
{
    return object ? object->integer : 0;
}

const char* VXNativeStringBytes(VXNativeRef object, size_t* length)
{
    const bool holds = is(object, kVXNativeKindString) || is(object, kVXNativeKindData);
    if (length)
        *length = holds ? object->bytes.size() : 0;
    // Never null, and ends in a zero; the pointer is good while the object lives.
    return holds ? object->bytes.c_str() : "";
}

const void* VXNativeDataBytes(VXNativeRef object, size_t* length)
{
    return VXNativeStringBytes(object, length);
}

size_t VXNativeCount(VXNativeRef object)
{
    return is(object, kVXNativeKindList) || is(object, kVXNativeKindDictionary) ? object->elements.size() : 0;
}

VXNativeRef VXNativeListElement(VXNativeRef list, size_t index)
{
    // The count is 0 for null and for other kinds, so the comparison also guards the dereference.
    return index < VXNativeCount(list) ? list->elements[index] : nullptr;
}

VXNativeRef VXNativeDictionaryKey(VXNativeRef dictionary, size_t index)
{
    return is(dictionary, kVXNativeKindDictionary) && index < dictionary->keys.size() ? dictionary->keys[index]
                                                                                      : nullptr;
}

VXNativeRef VXNativeDictionaryValue(VXNativeRef dictionary, size_t index)
{
    // The kind is checked here because VXNativeListElement accepts both lists and dictionaries.
    return is(dictionary, kVXNativeKindDictionary) ? VXNativeListElement(dictionary, index) : nullptr;
}

// A linear search that compares bytes exactly, case included, and passes over keys that are not
// strings.
VXNativeRef VXNativeDictionaryLookup(VXNativeRef dictionary, const char* utf8, size_t length)
{
    if (!is(dictionary, kVXNativeKindDictionary))
        return nullptr;
    const std::string_view wanted(utf8, length);
    for (size_t i = 0; i < dictionary->keys.size(); ++i) {
        if (is(dictionary->keys[i], kVXNativeKindString) && dictionary->keys[i]->bytes == wanted)
            return dictionary->elements[i];
    }
    return nullptr;
}

// The caller owns the new string.
VXNativeRef VXNativeCopyDescription(VXNativeRef object)
{
    std::string text;
    describe(object, text);
    return VXNativeStringCreate(text.data(), text.size());
}
