// Array variables by key and by key path. Each level of a path is looked up in the array that the level before it
// found; the engine's element handles write through, so a store into one changes the array that holds it.
#include "externals/support/support_internal.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The keys of a path, and optionally one more.
std::vector<const char*> levelsOf(const char* const* path, uint32_t length, const char* key)
{
    // With no path the pointer may be null, as adding 0 to it gives an empty range. The path "a",
    // "b" with the key "c" gives the levels a, b, c; a null key adds nothing.
    std::vector<const char*> levels(path, path + length);
    if (key)
        levels.push_back(key);
    return levels;
}

// Where a path leads: the variable there (the array itself for no levels), or nothing when a level is missing.
struct Resolved {
    // Owns the handle of the last element looked up and so keeps variable usable; variable must
    // not be used after this object is gone. For no levels it stays empty, as the caller's array
    // is not ours to release.
    VXLookedUp held;
    ZKVariableRef variable = nullptr;
};

// Walks down without creating anything. A missing level is no error: the walk stops there with a
// null variable, so that callers can tell an absent element from a failed engine call. With the
// levels a, b where a is missing, b is not asked for.
VXError resolve(VXArrayRef array, VXValueOptions options, const std::vector<const char*>& levels, Resolved& result)
{
    const ZKExternalInterface& engine = *VXEngine();
    const uint32_t keyOptions = VXKeyOptions(options);
    ZKVariableRef current = array;
    for (const char* level : levels) {
        ZKVariableRef next = nullptr;
        if (VXError error = engine.variable_lookup_key(current, keyOptions, &level, false, &next))
            return error;
        // The handle of the level before is let go only now that the next has been looked up.
        result.held.reset(next);
        // Set before the test for null, so that a missing level leaves null in variable rather
        // than the level above it.
        current = next;
        if (!next)
            break;
    }
    result.variable = current;
    return kVXErrorNone;
}

// Calls that move no value accept nothing but the key case in their options. That field is masked
// away, and a bit left over elsewhere makes them answer kVXErrorBadOptions.
bool onlyKeyCase(VXValueOptions options)
{
    return (options & ~(kVXValueOptionsFieldMask << kVXValueOptionsKeyCaseShift)) == 0;
}

// The value that a missing element reads as.
VXError zeroValue(uint32_t kind, void* value)
{
    // The kinds are grouped by the type that value points at, since a write of another size would
    // overrun the caller's variable or fill it only in part. Boolean and character take one byte,
    // an integer four; strings with a length get a null pointer and 0, and the pointer kinds get
    // null.
    switch (kind) {
    case kVXValueKindBoolean:
    case kVXValueKindCharacter:
        *static_cast<char*>(value) = 0;
        return kVXErrorNone;
    case kVXValueKindInteger:
        *static_cast<int32_t*>(value) = 0;
        return kVXErrorNone;
    case kVXValueKindReal:
        *static_cast<double*>(value) = 0;
        return kVXErrorNone;
    case kVXValueKindBinaryString:
    case kVXValueKindUTF8String:
        *static_cast<ZKExternalBytes*>(value) = {nullptr, 0};
        return kVXErrorNone;
    case kVXValueKindUTF16String:
        *static_cast<ZKExternalUnits*>(value) = {nullptr, 0};
        return kVXErrorNone;
    case kVXValueKindCString:
    case kVXValueKindUTF8CString:
    case kVXValueKindUTF16CString:
    case kVXValueKindVariable:
    case kVXValueKindNumber:
    case kVXValueKindString:
    case kVXValueKindData:
        *static_cast<void**>(value) = nullptr;
        return kVXErrorNone;
    // A kind without a zero value is refused, and the caller's variable is not touched.
    default:
        return kVXErrorBadOptions;
    }
}

// Serves both the lookup and the fetch calls. A missing element is answered with its zero value
// and success, so found is the one way to tell it from an element that really holds 0 or nothing.
// On an error found is left as it was.
VXError lookup(VXArrayRef array, VXValueOptions options, const std::vector<const char*>& levels, bool* found,
               void* value)
{
    Resolved resolved;
    if (VXError error = resolve(array, options, levels, resolved))
        return error;
    if (!resolved.variable) {
        // Only the kind picks the zero value, so the other option fields are masked off before the
        // switch.
        const VXError error = zeroValue(options & kVXValueOptionsKindMask, value);
        if (error == kVXErrorNone && found)
            *found = false;
        return error;
    }
    if (VXError error = VXValueFetch(resolved.variable, options, value))
        return error;
    if (found)
        *found = true;
    return kVXErrorNone;
}

// Builds the missing levels from the innermost out: the value goes into a holder, the holder into a new container
// under the innermost key, that container under the next key, and the outermost into the deepest existing container.
VXError buildMissing(ZKVariableRef deepest, VXValueOptions options, const std::vector<const char*>& levels,
                     size_t firstMissing, const void* value)
{
    const ZKExternalInterface& engine = *VXEngine();
    // Two variables serve any depth: after each exchange the one that gave its content away holds
    // what the new element held, and can be the next container.
    VXTemporary first;
    if (first.error())
        return first.error();
    // Converted before the array is touched, so a value that cannot be stored leaves no half-built
    // path behind.
    if (VXError error = VXValueStore(first.get(), options, value))
        return error;
    VXTemporary second;
    if (second.error())
        return second.error();
    ZKVariableRef holder = first.get();
    ZKVariableRef spare = second.get();
    const uint32_t keyOptions = VXKeyOptions(options);
    // With the levels a, b, c and only a present, firstMissing is 1. At i = 2 the value goes into
    // element c of spare, and the swap makes that container the holder; at i = 1 it goes into
    // element b of deepest, the container found for a. The caller's array changes only in this
    // last round.
    for (size_t i = levels.size(); i-- > firstMissing;) {
        ZKVariableRef container = i == firstMissing ? deepest : spare;
        VXLookedUp element;
        // The true asks for the element to be made when it is missing, where resolve and store
        // pass false.
        if (VXError error = engine.variable_lookup_key(container, keyOptions, &levels[i], true, element.out()))
            return error;
        if (VXError error = engine.variable_exchange(element.get(), holder))
            return error;
        std::swap(holder, spare);
    }
    return kVXErrorNone;
}

// Follows the levels that exist, then either overwrites the element at their end or leaves the
// rest to buildMissing. For no levels the value is stored into the array variable itself.
VXError store(VXArrayRef array, VXValueOptions options, const std::vector<const char*>& levels, const void* value)
{
    const ZKExternalInterface& engine = *VXEngine();
    const uint32_t keyOptions = VXKeyOptions(options);
    VXLookedUp held;
    ZKVariableRef current = array;
    for (size_t i = 0; i < levels.size(); ++i) {
        ZKVariableRef next = nullptr;
        if (VXError error = engine.variable_lookup_key(current, keyOptions, &levels[i], false, &next))
            return error;
        // Here current is the deepest container that exists and i the first level it lacks; for i
        // = 0 that container is the caller's array.
        if (!next)
            return buildMissing(current, options, levels, i, value);
        // As in resolve, the handle of the level above is kept until the next one has been looked
        // up through it.
        VXLookedUp deeper(next);
        held = std::move(deeper);
        current = next;
    }
    return VXValueStore(current, options, value);
}

// Splits off the last element of a path as the key; callers pass length - 1 for the rest. The
// check for 0 has to come first, as 0 - 1 would wrap to 4294967295.
VXError withPath(const char* const* path, uint32_t length, const char*& key)
{
    if (length == 0)
        return kVXErrorEmptyKeyPath;
    key = path[length - 1];
    return kVXErrorNone;
}

} // namespace

// The options are not looked at. An array is an engine variable, so retaining and releasing it go
// straight to the engine's own counting.
VXError VXArrayCreate(VXValueOptions, VXArrayRef* array)
{
    return VXEngine()->variable_create(array);
}

VXError VXArrayRetain(VXArrayRef array)
{
    return VXEngine()->variable_retain(array);
}

VXError VXArrayRelease(VXArrayRef array)
{
    return VXEngine()->variable_release(array);
}

VXError VXArrayCountKeys(VXArrayRef array, VXValueOptions options, uint32_t* count)
{
    return VXArrayCountKeysOnPath(array, options, nullptr, 0, count);
}

// A path that leads nowhere counts as an empty array, with 0 keys and success. The options have to
// be 0, so a key case cannot be chosen for the path here.
VXError VXArrayCountKeysOnPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                               uint32_t* count)
{
    if (options != 0)
        return kVXErrorBadOptions;
    Resolved resolved;
    if (VXError error = resolve(array, 0, levelsOf(path, length, nullptr), resolved))
        return error;
    if (!resolved.variable) {
        *count = 0;
        return kVXErrorNone;
    }
    return VXEngine()->variable_count_keys(resolved.variable, count);
}

VXError VXArrayListKeys(VXArrayRef array, VXValueOptions options, char** keys, uint32_t capacity)
{
    return VXArrayListKeysOnPath(array, options, nullptr, 0, keys, capacity);
}

// The strings written to keys become the caller's to free. Slots past the last key are set to
// null: 3 keys with a capacity of 5 fill slots 0 to 2 and clear 3 and 4.
VXError VXArrayListKeysOnPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                              char** keys, uint32_t capacity)
{
    if (options != 0)
        return kVXErrorBadOptions;
    const ZKExternalInterface& engine = *VXEngine();
    Resolved resolved;
    if (VXError error = resolve(array, 0, levelsOf(path, length, nullptr), resolved))
        return error;
    uint32_t count = 0;
    if (resolved.variable) {
        if (VXError error = engine.variable_count_keys(resolved.variable, &count))
            return error;
    }
    // Checked before anything is copied, and the buffer stays unwritten. VXArrayCountKeysOnPath
    // with the same path tells the capacity needed.
    if (count > capacity)
        return kVXErrorKeyBufferTooSmall;

    // The copies are gathered here first, so that an error halfway frees them and leaves the
    // caller's buffer as it was.
    std::vector<VXMalloced<char>> gathered;
    const bool utf8 = VXEngineVersion() >= kVXEngineVersionUTF8;
    uintptr_t iterator = 0;
    VXError error = kVXErrorNone;
    // A missing path leaves count at 0, so the loop is not entered with a null variable.
    while (error == kVXErrorNone && gathered.size() < count) {
        char* key = nullptr;
        ZKVariableRef element = nullptr;
        error = engine.variable_iterate_keys(resolved.variable, &iterator,
                                             utf8 ? kZKExternalValueKindUTF8CString : kZKExternalValueKindCString, &key,
                                             &element);
        if (error != kVXErrorNone || !key)
            break;
        // Each step hands out a handle of the element too, which is not wanted here and is let go
        // at the end of the round.
        VXLookedUp releaseElement(element);
        // A UTF-8 key is adopted as it comes, while a key of the older kind is only borrowed and
        // has to be duplicated before it can be owned.
        VXMalloced<char> owned(utf8 ? key : strdup(key));
        if (!owned)
            error = kVXErrorOutOfMemory;
        else
            gathered.push_back(std::move(owned));
    }
    if (error != kVXErrorNone)
        return error;
    for (uint32_t i = 0; i < capacity; ++i)
        keys[i] = i < gathered.size() ? gathered[i].release() : nullptr;
    return kVXErrorNone;
}

VXError VXArrayRemoveKeys(VXArrayRef array, VXValueOptions options)
{
    return VXArrayRemoveKeysOnPath(array, options, nullptr, 0);
}

// Clears the variable at the end of the path, which for no levels is the array passed in. A
// missing path is success, as there is nothing to clear.
VXError VXArrayRemoveKeysOnPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length)
{
    if (options != 0)
        return kVXErrorBadOptions;
    Resolved resolved;
    if (VXError error = resolve(array, 0, levelsOf(path, length, nullptr), resolved))
        return error;
    return resolved.variable ? VXEngine()->variable_clear(resolved.variable) : kVXErrorNone;
}

VXError VXArrayHasKey(VXArrayRef array, VXValueOptions options, const char* key, bool* has)
{
    return VXArrayHasKeyOnPath(array, options, nullptr, 0, key, has);
}

// The key is resolved as the last level, so a missing container and a missing key both answer
// false with success.
VXError VXArrayHasKeyOnPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                            const char* key, bool* has)
{
    if (!onlyKeyCase(options))
        return kVXErrorBadOptions;
    Resolved resolved;
    if (VXError error = resolve(array, options, levelsOf(path, length, key), resolved))
        return error;
    *has = resolved.variable != nullptr;
    return kVXErrorNone;
}

VXError VXArrayHasKeyWithPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                              bool* has)
{
    const char* key = nullptr;
    if (VXError error = withPath(path, length, key))
        return error;
    return VXArrayHasKeyOnPath(array, options, path, length - 1, key, has);
}

VXError VXArrayLookupKey(VXArrayRef array, VXValueOptions options, const char* key, bool* found, void* value)
{
    return lookup(array, options, levelsOf(nullptr, 0, key), found, value);
}

VXError VXArrayLookupKeyOnPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                               const char* key, bool* found, void* value)
{
    return lookup(array, options, levelsOf(path, length, key), found, value);
}

VXError VXArrayLookupKeyWithPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                                 bool* found, void* value)
{
    const char* key = nullptr;
    if (VXError error = withPath(path, length, key))
        return error;
    return lookup(array, options, levelsOf(path, length - 1, key), found, value);
}

VXError VXArrayFetchKey(VXArrayRef array, VXValueOptions options, const char* key, void* value)
{
    return lookup(array, options, levelsOf(nullptr, 0, key), nullptr, value);
}

VXError VXArrayFetchKeyOnPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                              const char* key, void* value)
{
    return lookup(array, options, levelsOf(path, length, key), nullptr, value);
}

// Null for found means that a missing element reads just like one that holds the zero value;
// VXArrayLookupKeyWithPath tells them apart.
VXError VXArrayFetchKeyWithPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                                void* value)
{
    return VXArrayLookupKeyWithPath(array, options, path, length, nullptr, value);
}

VXError VXArrayStoreKey(VXArrayRef array, VXValueOptions options, const char* key, const void* value)
{
    return store(array, options, levelsOf(nullptr, 0, key), value);
}

VXError VXArrayStoreKeyOnPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                              const char* key, const void* value)
{
    return store(array, options, levelsOf(path, length, key), value);
}

VXError VXArrayStoreKeyWithPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                                const void* value)
{
    const char* key = nullptr;
    if (VXError error = withPath(path, length, key))
        return error;
    return store(array, options, levelsOf(path, length - 1, key), value);
}

VXError VXArrayRemoveKey(VXArrayRef array, VXValueOptions options, const char* key)
{
    return VXArrayRemoveKeyOnPath(array, options, nullptr, 0, key);
}

// The path is resolved without the key, because the engine removes a key from its container and so
// needs the container, not the element.
VXError VXArrayRemoveKeyOnPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length,
                               const char* key)
{
    if (!onlyKeyCase(options))
        return kVXErrorBadOptions;
    Resolved resolved;
    if (VXError error = resolve(array, options, levelsOf(path, length, nullptr), resolved))
        return error;
    // Without the container there is no key to remove, which counts as success.
    if (!resolved.variable)
        return kVXErrorNone;
    return VXEngine()->variable_remove_key(resolved.variable, VXKeyOptions(options), &key);
}

VXError VXArrayRemoveKeyWithPath(VXArrayRef array, VXValueOptions options, const char* const* path, uint32_t length)
{
    const char* key = nullptr;
    if (VXError error = withPath(path, length, key))
        return error;
    return VXArrayRemoveKeyOnPath(array, options, path, length - 1, key);
}
