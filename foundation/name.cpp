#include "foundation/name.h"

#include "foundation/internal/allocator.h"
#include "foundation/internal/kinds.h"
#include "foundation/internal/table_sizes.h"
#include "foundation/memory.h"
#include "foundation/ref.h"
#include "foundation/string.h"

#include <charconv>
#include <optional>
#include <span>

ZKNameRef kZKEmptyName;
ZKNameRef kZKTrueName;
ZKNameRef kZKFalseName;

namespace {

bool isIndexName(ZKNameRef name)
{
    return (name->flags & kZKNameFlagIndex) != 0;
}

/// A hash table of chains. Index names are filed under their number, so that a loop over consecutive keys goes through
/// memory in order, and other names under their caseless hash.
class NameTable {
public:
    bool initialize() { return m_buckets || resize(kSmallestSizeIndex); }

    ZKNameRef chainOf(uint32_t filingNumber) const { return m_buckets[m_size.slotOf(filingNumber)]; }

    void add(ZKNameRef name)
    {
        // A table that cannot change its size still works, here and in remove().
        if (++m_count > m_size.limit)
            resize(m_sizeIndex + kSizeStep);
        link(name);
    }

    void remove(ZKNameRef name)
    {
        ZKNameRef* link = &bucketOf(name);
        while (*link != name)
            link = &(*link)->next;
        *link = name->next;

        // Shrinking late spares the names that die with a large array from being moved on their way out.
        constexpr uint32_t kSparseRatio = 64;
        if (--m_count < m_size.capacity / kSparseRatio && m_sizeIndex > kSmallestSizeIndex)
            resize(std::max(ZKTableSizeIndexFor(m_count) + kSizeStep, kSmallestSizeIndex));
    }

    /// Literals are cached where they are used and outlive the library, so the table stays while it has entries.
    void freeIfEmpty()
    {
        if (m_count != 0)
            return;
        ZKMemoryDeleteArray(m_buckets);
        *this = {};
    }

private:
    static constexpr uint32_t kSmallestSizeIndex = ZKTableSizeIndexFor(4096);
    static constexpr uint32_t kSizeStep = 2;

    ZKNameRef& bucketOf(ZKNameRef name)
    {
        return m_buckets[m_size.slotOf(isIndexName(name) ? static_cast<uint32_t>(name->index) : name->hash)];
    }

    void link(ZKNameRef name) { name->next = std::exchange(bucketOf(name), name); }

    bool resize(uint32_t sizeIndex)
    {
        ZKNameRef* buckets = nullptr;
        if (sizeIndex >= std::size(kZKTableSizes) || !ZKMemoryNewArray(kZKTableSizes[sizeIndex].capacity, buckets))
            return false;
        const ZKBlockPtr<ZKNameRef> old(std::exchange(m_buckets, buckets));
        const uint32_t oldCapacity = std::exchange(m_size, kZKTableSizes[sizeIndex]).capacity;
        m_sizeIndex = sizeIndex;
        for (ZKNameRef name : std::span(old.get(), oldCapacity)) {
            while (name)
                link(std::exchange(name, name->next));
        }
        return true;
    }

    ZKNameRef* m_buckets = nullptr;
    ZKTableSize m_size = kZKTableSizes[0];
    uint32_t m_sizeIndex = 0;
    uint32_t m_count = 0;
};

constinit NameTable textNames;
constinit NameTable indexNames;

/// The decimal spelling of an index.
class IndexText {
public:
    static constexpr uint32_t kMaxLength = sizeof("-2147483648") - 1;

    explicit IndexText(int32_t index) : m_length(std::to_chars(m_chars, m_chars + kMaxLength, index).ptr - m_chars) {}

    ZKTextView view() const { return ZKTextView(std::string_view(m_chars, m_length)); }

private:
    char m_chars[kMaxLength];
    size_t m_length;
};

/// The integer that the text spells as "%d" would. No other text equals such a spelling, whatever its case or form.
std::optional<int32_t> parseIndex(ZKTextView text)
{
    if (text.isEmpty() || text.length() > IndexText::kMaxLength || text[0] > '9')
        return std::nullopt;
    const bool negative = text[0] == '-';
    const ZKTextView digits = text.from(negative ? 1 : 0);
    if (digits.isEmpty() || (digits[0] == '0' && text.length() > 1))
        return std::nullopt;

    int64_t value = 0;
    for (uint32_t position = 0; position < digits.length(); ++position) {
        const ZKUniChar digit = digits[position];
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    value = negative ? -value : value;
    return std::in_range<int32_t>(value) ? std::optional(static_cast<int32_t>(value)) : std::nullopt;
}

/// What ZKStringHash gives for folded comparison, for ASCII text only, without the need for a string.
std::optional<ZKHash> hashAscii(ZKTextView text)
{
    constexpr ZKHash kFnvOffsetBasis = 0x811C9DC5;
    constexpr ZKHash kFnvPrime = 0x01000193;
    if (!text.isNative())
        return std::nullopt;

    ZKHash hash = kFnvOffsetBasis;
    ZKNativeChar allBits = 0;
    for (ZKNativeChar code : std::span(text.nativeChars(), text.length())) {
        allBits |= code;
        // The second byte of each character is zero, so its round is only a multiplication.
        hash = (hash ^ ZKNativeCharLowercase(code)) * (kFnvPrime * kFnvPrime);
    }
    return allBits < kZKAsciiLimit ? std::optional(hash) : std::nullopt;
}

ZKHash hashSpelling(ZKStringRef string)
{
    const std::optional<ZKHash> hash = hashAscii(ZKStringGetView(string));
    return hash ? *hash : ZKStringHash(string, kZKStringOptionCompareFolded);
}

bool haveSameUnits(ZKTextView left, ZKTextView right)
{
    if (left.length() != right.length())
        return false;
    if (left.isNative() && right.isNative())
        return std::memcmp(left.data(), right.data(), left.length()) == 0;
    for (uint32_t position = 0; position < left.length(); ++position) {
        if (left[position] != right[position])
            return false;
    }
    return true;
}

ZKNameRef findSpelling(ZKTextView text, ZKHash hash)
{
    for (ZKNameRef name = textNames.chainOf(hash); name; name = name->next) {
        if (name->hash == hash && haveSameUnits(ZKStringGetView(name->string), text))
            return name;
    }
    return nullptr;
}

ZKNameRef findGroupKey(ZKStringRef string, ZKHash hash)
{
    for (ZKNameRef name = textNames.chainOf(hash); name; name = name->next) {
        if (name->hash == hash && name->key == name &&
            ZKStringIsEqualTo(name->string, string, kZKStringOptionCompareFolded))
            return name;
    }
    return nullptr;
}

bool addTextName(ZKStringRef string, ZKHash hash, ZKNameRef& result)
{
    ZKRef<ZKStringRef> spelling;
    if (!ZKStringCopy(string, spelling.out()))
        return false;
    ZKNameRef name = ZKValueNew<__ZKName>(ZKValueTypeCode::Name);
    if (!name)
        return false;

    name->key = name;
    if (ZKNameRef key = findGroupKey(spelling, hash)) {
        name->key = ZKValueRetain(key);
        ++key->variantCount;
    }
    name->string = spelling.release();
    name->hash = hash;
    textNames.add(name);
    result = name;
    return true;
}

bool addIndexName(int32_t index, ZKNameRef& result)
{
    ZKNameRef name = ZKValueNew<__ZKName>(ZKValueTypeCode::Name);
    if (!name)
        return false;
    name->flags |= kZKNameFlagIndex;
    name->key = name;
    name->hash = *hashAscii(IndexText(index).view());
    name->index = index;
    indexNames.add(name);
    result = name;
    return true;
}

bool deliverExisting(ZKNameRef name, ZKNameRef& result)
{
    if (name)
        result = ZKValueRetain(name);
    return name != nullptr;
}

/// Makes a string only when the name is new or not ASCII.
bool createWithView(ZKTextView text, ZKNameRef& result)
{
    if (const std::optional<int32_t> index = parseIndex(text))
        return ZKNameCreateWithIndex(*index, result);
    const std::optional<ZKHash> hash = hashAscii(text);
    if (hash && deliverExisting(findSpelling(text, *hash), result))
        return true;

    ZKRef<ZKStringRef> string;
    if (!ZKStringCreateWithView(text, string.out()))
        return false;
    return hash ? addTextName(string, *hash, result) : ZKNameCreate(string, result);
}

} // namespace

bool ZKNameCreate(ZKStringRef string, ZKNameRef& result)
{
    const ZKTextView text = ZKStringGetView(string);
    if (const std::optional<int32_t> index = parseIndex(text))
        return ZKNameCreateWithIndex(*index, result);
    const ZKHash hash = hashSpelling(string);
    return deliverExisting(findSpelling(text, hash), result) || addTextName(string, hash, result);
}

bool ZKNameCreateAndRelease(ZKStringRef string, ZKNameRef& result)
{
    if (!ZKNameCreate(string, result))
        return false;
    ZKValueRelease(string);
    return true;
}

bool ZKNameCreateWithNativeChars(const ZKNativeChar* chars, uint32_t count, ZKNameRef& result)
{
    return createWithView(chars ? ZKTextView(chars, count) : ZKTextView(), result);
}

bool ZKNameCreateWithChars(const ZKUniChar* chars, uint32_t count, ZKNameRef& result)
{
    return createWithView(chars ? ZKTextView(chars, count) : ZKTextView(), result);
}

bool ZKNameCreateWithIndex(int32_t index, ZKNameRef& result)
{
    return deliverExisting(ZKNameLookupIndex(index), result) || addIndexName(index, result);
}

ZKNameRef ZKNameLookup(ZKStringRef string)
{
    if (const std::optional<int32_t> index = parseIndex(ZKStringGetView(string)))
        return ZKNameLookupIndex(*index);
    return findGroupKey(string, hashSpelling(string));
}

ZKNameRef ZKNameLookupIndex(int32_t index)
{
    ZKNameRef name = indexNames.chainOf(static_cast<uint32_t>(index));
    while (name && name->index != index)
        name = name->next;
    return name;
}

ZKNameRef(ZKNAME)(const char* literal)
{
    ZKNameRef name = nullptr;
    ZKNameCreateWithNativeChars(literal, name);
    return name;
}

ZKStringRef __ZKNameSpellIndex(ZKNameRef name)
{
    return ZKStringCreateWithView(IndexText(name->index).view(), name->string) ? name->string : kZKEmptyString;
}

bool ZKNameIsEqualToWithSensitivity(ZKNameRef left, ZKNameRef right, bool caseSensitive, bool formSensitive)
{
    if (left == right)
        return true;
    if (left->key != right->key || (caseSensitive && formSensitive))
        return false;
    if (!caseSensitive && !formSensitive)
        return true;
    return ZKStringIsEqualTo(left->string, right->string, ZKStringOptionsMake(caseSensitive, formSensitive));
}

void __ZKNameDestroy(ZKNameRef name)
{
    (isIndexName(name) ? indexNames : textNames).remove(name);
    if (name->key != name) {
        --name->key->variantCount;
        ZKValueRelease(name->key);
    }
    ZKValueRelease(name->string);
}

bool __ZKNameInitialize()
{
    return textNames.initialize() && indexNames.initialize() && ZKNameCreate(kZKEmptyString, kZKEmptyName) &&
           ZKNameCreate(kZKTrueString, kZKTrueName) && ZKNameCreate(kZKFalseString, kZKFalseName);
}

void __ZKNameFinalize()
{
    for (ZKNameRef* constant : {&kZKEmptyName, &kZKTrueName, &kZKFalseName})
        ZKValueRelease(std::exchange(*constant, nullptr));
    textNames.freeIfEmpty();
    indexNames.freeIfEmpty();
}
