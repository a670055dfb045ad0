// Names: interned strings. Every spelling exists once, so names compare by identity, and the spellings that are equal
// without regard to case share one search key.
#pragma once

#include "foundation/string.h"
#include "foundation/value.h"

#include <string_view>

ZK_EXPORT ZKNameRef kZKEmptyName;
ZK_EXPORT ZKNameRef kZKTrueName;
ZK_EXPORT ZKNameRef kZKFalseName;

// Marks an index name: one that spells a 32-bit integer as "%d" does. These are the keys of most large arrays, so they
// are found by their number and have no string until somebody asks for it.
inline constexpr uint32_t kZKNameFlagIndex = 1u << 0;
// Marks a text name that no array has taken as a key yet, and so none holds: storing it adds a key without a search.
inline constexpr uint32_t kZKNameFlagNeverKeyed = 1u << 1;

ZK_EXPORT bool ZKNameCreate(ZKStringRef string, ZKNameRef& result);
ZK_EXPORT bool ZKNameCreateAndRelease(ZKStringRef string, ZKNameRef& result);
ZK_EXPORT bool ZKNameCreateWithNativeChars(const ZKNativeChar* chars, uint32_t count, ZKNameRef& result);
ZK_EXPORT bool ZKNameCreateWithChars(const ZKUniChar* chars, uint32_t count, ZKNameRef& result);
// The name that spells the integer in signed decimal; much faster than making it from text.
ZK_EXPORT bool ZKNameCreateWithIndex(int32_t index, ZKNameRef& result);

inline bool ZKNameCreateWithNativeChars(std::string_view chars, ZKNameRef& result)
{
    return ZKNameCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(chars.data()),
                                       static_cast<uint32_t>(chars.size()), result);
}

// ZKNameParseIndex past its quick look at the first unit.
ZK_EXPORT bool __ZKNameParseDigits(ZKStringRef string, int32_t& index);

// Whether the text spells a 32-bit integer as an index name does, and which; no name is looked up or made.
ZK_EXPORT_INLINE bool ZKNameParseIndex(ZKStringRef string, int32_t& index)
{
    // Most keys of text start with a letter, which is told without a call.
    const ZKTextView text = ZKStringGetView(string);
    return !text.isEmpty() && text[0] <= '9' && __ZKNameParseDigits(string, index);
}

// The borrowed key of the string's caseless group, or null when no name of the group exists.
ZK_EXPORT ZKNameRef ZKNameLookup(ZKStringRef string);
// The borrowed name of the integer, or null when it does not exist.
ZK_EXPORT ZKNameRef ZKNameLookupIndex(int32_t index);

// A name of native characters that is never destroyed.
ZK_EXPORT ZKNameRef ZKNAME(const char* literal);

// The borrowed name of a constant, looked up once for each place in the code.
#define ZKNAME(literal)                                                                                                \
    ([]() -> ZKNameRef {                                                                                               \
        static ZKNameRef zkCachedName = nullptr;                                                                       \
        return zkCachedName ? zkCachedName : zkCachedName = (ZKNAME)(literal);                                         \
    }())

// The hash that the name of the index has, or would have if it were made.
ZK_EXPORT ZKHash __ZKNameHashIndex(int32_t index);
// ZKNameCreateWithIndex for an index whose hash, as __ZKNameHashIndex gives it, the caller already has.
ZK_EXPORT bool __ZKNameCreateWithHashedIndex(int32_t index, ZKHash hash, ZKNameRef& result);
// The same for a walk that names each index for one step: `name`, the name that the step before gave or null, is
// taken over and becomes the name of the index. An index name that nobody else holds is renamed rather than dropped
// for a new one, so that such a walk makes no name for each key. False when out of memory, with `name` null.
ZK_EXPORT bool __ZKNameRenameToHashedIndex(ZKNameRef& name, int32_t index, ZKHash hash);
// The hash of the name of a text that spells no index, as __ZKNameHashIndex gives that of an index.
ZK_EXPORT ZKHash __ZKNameHashText(ZKStringRef string);
// ZKNameCreate for a text that spells no index, whose hash, as __ZKNameHashText gives it, the caller already has.
ZK_EXPORT bool __ZKNameCreateWithHashedText(ZKStringRef string, ZKHash hash, ZKNameRef& result);

// Whether a text that spells no index matches the name as the text's own name would: by its spelling, without regard
// to case or form where they are not asked for. No name is looked up or made.
ZK_EXPORT bool __ZKNameMatchesText(ZKNameRef name, ZKStringRef text, bool caseSensitive, bool formSensitive);

// Makes the string of an index name. Only ZKNameGetString calls it.
ZK_EXPORT ZKStringRef __ZKNameSpellIndex(ZKNameRef name);

ZK_EXPORT_INLINE ZKStringRef ZKNameGetString(ZKNameRef name)
{
    return name->string ? name->string : __ZKNameSpellIndex(name);
}

// Whether the name spells a 32-bit integer as "%d" does (no sign "+", no leading zeros), and which.
ZK_EXPORT_INLINE bool ZKNameGetIndex(ZKNameRef name, int32_t& index)
{
    if (!(name->flags & kZKNameFlagIndex))
        return false;
    index = name->index;
    return true;
}

// Equal for two names exactly when they are equal without regard to case.
ZK_EXPORT_INLINE uintptr_t ZKNameGetCaselessSearchKey(ZKNameRef name)
{
    return reinterpret_cast<uintptr_t>(name->key);
}

ZK_EXPORT_INLINE bool ZKNameIsEmpty(ZKNameRef name)
{
    return name == kZKEmptyName;
}

ZK_EXPORT_INLINE bool ZKNameIsEqualToCaseless(ZKNameRef left, ZKNameRef right)
{
    return left->key == right->key;
}

ZK_EXPORT bool ZKNameIsEqualToWithSensitivity(ZKNameRef left, ZKNameRef right, bool caseSensitive, bool formSensitive);

// Hash and equality for standard containers whose keys are names, or ZKRefs of names, that match caselessly.
struct ZKNameCaselessHash {
    using is_transparent = void;
    size_t operator()(ZKNameRef name) const noexcept { return name->hash; }
};

struct ZKNameCaselessEqual {
    using is_transparent = void;
    bool operator()(ZKNameRef left, ZKNameRef right) const noexcept { return ZKNameIsEqualToCaseless(left, right); }
};
