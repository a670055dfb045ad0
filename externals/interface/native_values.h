// Native values: the small object layer through which externals hand numbers, strings, data, lists and dictionaries
// to the engine and back (value kinds 17 to 27 of external.h). It is one shared library, libvexel-values.so, that the
// engine and every external link, so that an object made on one side is released and autoreleased on the other with
// the same pools.
//
// Objects are counted by references: a Create function answers one that the caller owns. Strings hold UTF-8, data
// holds bytes, lists and dictionaries hold their elements with a reference each; a dictionary keeps its keys in the
// order they were first set, and its keys are objects of any kind, as the engine refuses those that are not strings.
// Nothing here is safe to share between threads, except that each thread has its own pools.
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VX_NATIVE_EXPORT __attribute__((visibility("default")))

typedef struct __VXNative* VXNativeRef;

typedef enum VXNativeKind {
    kVXNativeKindNull = 0,
    kVXNativeKindBoolean = 1,
    kVXNativeKindNumber = 2,
    kVXNativeKindString = 3,
    kVXNativeKindData = 4,
    kVXNativeKindList = 5,
    kVXNativeKindDictionary = 6,
} VXNativeKind;

VX_NATIVE_EXPORT VXNativeKind VXNativeGetKind(VXNativeRef object);
// Null is accepted by both and does nothing. Answers the object.
VX_NATIVE_EXPORT VXNativeRef VXNativeRetain(VXNativeRef object);
VX_NATIVE_EXPORT void VXNativeRelease(VXNativeRef object);
// Hands the caller's reference to the innermost pool of this thread, which releases it when it is popped. Without a
// pool the object is released when the thread ends. Answers the object.
VX_NATIVE_EXPORT VXNativeRef VXNativeAutorelease(VXNativeRef object);
// Pools nest; a pop releases what was autoreleased since its push. Popping out of order pops the inner pools too.
VX_NATIVE_EXPORT uint32_t VXNativePoolPush(void);
VX_NATIVE_EXPORT void VXNativePoolPop(uint32_t pool);

// The three constants are never freed; retaining and releasing them is allowed.
VX_NATIVE_EXPORT VXNativeRef VXNativeNull(void);
VX_NATIVE_EXPORT VXNativeRef VXNativeTrue(void);
VX_NATIVE_EXPORT VXNativeRef VXNativeFalse(void);

// Each answers null when out of memory.
VX_NATIVE_EXPORT VXNativeRef VXNativeNumberCreateWithInteger(int64_t value);
VX_NATIVE_EXPORT VXNativeRef VXNativeNumberCreateWithReal(double value);
VX_NATIVE_EXPORT VXNativeRef VXNativeStringCreate(const char* utf8, size_t length);
VX_NATIVE_EXPORT VXNativeRef VXNativeStringCreateWithCString(const char* utf8);
VX_NATIVE_EXPORT VXNativeRef VXNativeDataCreate(const void* bytes, size_t length);
// The list retains each element; the dictionary retains each key and value. The arrays may be null when count is 0.
VX_NATIVE_EXPORT VXNativeRef VXNativeListCreate(const VXNativeRef* elements, size_t count);
VX_NATIVE_EXPORT VXNativeRef VXNativeDictionaryCreate(const VXNativeRef* keys, const VXNativeRef* values, size_t count);

VX_NATIVE_EXPORT bool VXNativeIsBoolean(VXNativeRef object);
VX_NATIVE_EXPORT bool VXNativeBooleanValue(VXNativeRef object);
// Whether the number was made from a real rather than an integer.
VX_NATIVE_EXPORT bool VXNativeNumberIsReal(VXNativeRef object);
VX_NATIVE_EXPORT double VXNativeNumberRealValue(VXNativeRef object);
VX_NATIVE_EXPORT int64_t VXNativeNumberIntegerValue(VXNativeRef object);
// Borrowed, and not terminated: the length says where they end. A string's bytes are followed by a NUL all the same.
VX_NATIVE_EXPORT const char* VXNativeStringBytes(VXNativeRef object, size_t* length);
VX_NATIVE_EXPORT const void* VXNativeDataBytes(VXNativeRef object, size_t* length);
// The count of a list or a dictionary, 0 for any other kind. Elements, keys and values are borrowed; null past the end.
VX_NATIVE_EXPORT size_t VXNativeCount(VXNativeRef object);
VX_NATIVE_EXPORT VXNativeRef VXNativeListElement(VXNativeRef list, size_t index);
VX_NATIVE_EXPORT VXNativeRef VXNativeDictionaryKey(VXNativeRef dictionary, size_t index);
VX_NATIVE_EXPORT VXNativeRef VXNativeDictionaryValue(VXNativeRef dictionary, size_t index);
// The value of the string key of those bytes; null when there is none.
VX_NATIVE_EXPORT VXNativeRef VXNativeDictionaryLookup(VXNativeRef dictionary, const char* utf8, size_t length);
// A readable text of any object, as a new string.
VX_NATIVE_EXPORT VXNativeRef VXNativeCopyDescription(VXNativeRef object);

#ifdef __cplusplus
}

// Owns one reference to a native value, or none.
class VXNativeHolder {
public:
    VXNativeHolder() = default;
    explicit VXNativeHolder(VXNativeRef adopted) : m_object(adopted) {}
    VXNativeHolder(const VXNativeHolder&) = delete;
    VXNativeHolder& operator=(const VXNativeHolder&) = delete;
    VXNativeHolder(VXNativeHolder&& other) noexcept : m_object(other.release()) {}
    VXNativeHolder& operator=(VXNativeHolder&& other) noexcept
    {
        if (this != &other) {
            VXNativeRelease(m_object);
            m_object = other.release();
        }
        return *this;
    }
    ~VXNativeHolder() { VXNativeRelease(m_object); }

    VXNativeRef get() const { return m_object; }
    VXNativeRef release()
    {
        VXNativeRef object = m_object;
        m_object = nullptr;
        return object;
    }
    explicit operator bool() const { return m_object != nullptr; }

private:
    VXNativeRef m_object = nullptr;
};

// Pushes a pool for a scope.
class VXNativePool {
public:
    VXNativePool() : m_pool(VXNativePoolPush()) {}
    VXNativePool(const VXNativePool&) = delete;
    VXNativePool& operator=(const VXNativePool&) = delete;
    ~VXNativePool() { VXNativePoolPop(m_pool); }

private:
    uint32_t m_pool;
};
#endif
