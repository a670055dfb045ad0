// Plays arbitrary bytes as edits of a mutable array: stores and removals of index keys and of text keys, runs of them
// that grow a table past its small sizes and empty it again, stores into nested arrays, writes through a place, walks,
// and copies that are edited in turn. Runs of text keys make new names by the thousand. A plain map follows every edit,
// and whatever the array or a copy of it holds must be what the map says. A fault in the checks traps.
#pragma once

#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/ref.h"
#include "foundation/string.h"

#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace array_edits {

// Stored numbers may be NaN, which is equal to nothing; the same bits are the same number here.
inline bool isSameNumber(ZKValueRef left, ZKValueRef right)
{
    const ZKNumberRef first = ZKValueAs<ZKNumberRef>(left);
    const ZKNumberRef second = ZKValueAs<ZKNumberRef>(right);
    return first && second &&
           std::bit_cast<uint64_t>(ZKNumberFetchAsReal(first)) == std::bit_cast<uint64_t>(ZKNumberFetchAsReal(second));
}

inline bool isSame(ZKValueRef left, ZKValueRef right);

inline bool isSameList(ZKProperListRef first, ZKProperListRef second)
{
    const uint32_t length = ZKProperListGetLength(first);
    if (length != ZKProperListGetLength(second))
        return false;
    for (uint32_t index = 0; index < length; ++index) {
        if (!isSame(ZKProperListFetchElementAtIndex(first, index), ZKProperListFetchElementAtIndex(second, index)))
            return false;
    }
    return true;
}

// Arrays and lists compare their elements by identity; what comes back from an encoding is equal element by element.
inline bool isSame(ZKValueRef left, ZKValueRef right)
{
    if (isSameNumber(left, right))
        return true;
    const ZKProperListRef firstList = ZKValueAs<ZKProperListRef>(left);
    const ZKProperListRef secondList = ZKValueAs<ZKProperListRef>(right);
    if (firstList && secondList)
        return isSameList(firstList, secondList);
    const ZKArrayRef first = ZKValueAs<ZKArrayRef>(left);
    const ZKArrayRef second = ZKValueAs<ZKArrayRef>(right);
    if (!first || !second)
        return ZKValueIsEqualTo(left, right);
    if (ZKArrayGetCount(first) != ZKArrayGetCount(second))
        return false;
    for (const ZKArrayElement element : ZKArrayElements(first)) {
        ZKValueRef other = nullptr;
        if (!ZKArrayFetchValue(second, ZKKeyCase::Sensitive, element.key, other) || !isSame(element.value, other))
            return false;
    }
    return true;
}

// The keys in the order in which a walk shows them, borrowed from the array.
inline std::vector<ZKNameRef> keysInOrder(ZKArrayRef array)
{
    std::vector<ZKNameRef> keys;
    for (const ZKArrayElement element : ZKArrayElements(array))
        keys.push_back(element.key);
    return keys;
}

// What the map expects under a key: a number, or a nested array of numbers by index.
using Expected = std::variant<int32_t, std::map<int32_t, int32_t>>;

// A key of the map: an index, or, above every index, a text key's letter and number of up to 16 bits. Plain numbers
// compare at little cost, which matters in runs of many thousand keys under the fuzzer's instrumentation.
using Key = int64_t;
inline constexpr Key kFirstTextKey = Key{1} << 32;
inline constexpr unsigned kLetterShift = 16;
inline constexpr Key kTextNumberMask = (Key{1} << kLetterShift) - 1;

inline bool isIndex(Key key)
{
    return key < kFirstTextKey;
}

class Editor {
public:
    explicit Editor(std::span<const uint8_t> program) : m_program(program) {}

    // The array that the program leaves, checked with every copy taken on the way; null when out of memory.
    ZKRef<ZKArrayRef> play()
    {
        if (!ZKArrayCreateMutableWithOptions(m_array.out(), ZKKeyCase::Sensitive, ZKKeyForm::Insensitive))
            return {};
        while (m_position < m_program.size()) {
            step();
            m_mostKeys = std::max(m_mostKeys, m_expected.size());
        }
        check(m_array, m_expected);
        for (const Snapshot& copy : m_copies)
            check(copy.array, copy.expected);
        return m_array;
    }

    // The most keys that the array held after an edit.
    size_t mostKeys() const { return m_mostKeys; }

    // An array that holds each text name that the program spelled as a key. While it lives, a program that spells
    // them again stores each as a name that an array has held, which searches the table.
    ZKRef<ZKArrayRef> holdTextNames() const
    {
        ZKRef<ZKArrayRef> holder;
        require(ZKArrayCreateMutable(holder.out()));
        for (const Key key : m_textKeys)
            require(ZKArrayStoreValue(holder, ZKKeyCase::Sensitive, nameOf(key), kZKTrue));
        return holder;
    }

private:
    enum class Edit : uint8_t {
        StoreIndex,
        StoreText,
        RemoveIndex,
        RemoveText,
        StoreRun,
        RemoveRun,
        StoreLargeRun,
        RemoveLargeRun,
        StoreNested,
        ReplaceInPlace,
        Walk,
        Copy,
        EditCopy,
        StoreTextRun,
        RemoveTextRun,
        Count,
    };

    struct Snapshot {
        ZKRef<ZKArrayRef> array;
        std::map<Key, Expected> expected;
    };

    // Copies kept to check at the end; a new one takes the place of the oldest.
    static constexpr size_t kMostCopies = 4;
    // A run stores or removes up to 256 indexes from where it starts; a large one, a multiple of this many, enough to
    // take a table out past the core's cache and back. A large run costs the instrumented build a second or so, so it
    // needs a mark byte after its edit's: the fuzzer finds the mark, and most inputs stay quick.
    static constexpr uint32_t kLargeRunStep = 128;
    static constexpr uint8_t kLargeRunMark = 0xA5;
    // Text keys are a letter, in either case, and a number; nested arrays are under keys of their own.
    static constexpr char kTextLetter = 'w';
    static constexpr char kNestedLetter = 'n';
    static constexpr char kRunLetter = 't';
    static constexpr uint8_t kUpperCaseBit = 0x80;

    uint8_t nextByte() { return m_position < m_program.size() ? m_program[m_position++] : 0; }
    int32_t nextIndex()
    {
        const uint8_t high = nextByte();
        return static_cast<int16_t>(uint16_t{high} << 8 | nextByte());
    }
    uint32_t nextRunLength() { return 1 + uint32_t{nextByte()}; }
    // A plain run's length where the mark is missing.
    uint32_t nextLargeRunLength()
    {
        if (nextByte() != kLargeRunMark)
            return nextRunLength();
        return (1 + uint32_t{nextByte()}) * kLargeRunStep;
    }

    Key nextText(char letter)
    {
        const uint8_t byte = nextByte();
        const char first = (byte & kUpperCaseBit) ? char(letter - 'a' + 'A') : letter;
        return kFirstTextKey | Key{first} << kLetterShift | (byte & ~kUpperCaseBit);
    }

    static std::string spellingOf(Key key) { return char(key >> kLetterShift) + std::to_string(key & kTextNumberMask); }

    static void fail() { __builtin_trap(); }
    static void require(bool condition)
    {
        if (!condition)
            fail();
    }

    static ZKRef<ZKNameRef> nameOf(Key key)
    {
        ZKRef<ZKNameRef> name;
        const bool made = isIndex(key) ? ZKNameCreateWithIndex(static_cast<int32_t>(key), name.out())
                                       : ZKNameCreateWithNativeChars(spellingOf(key), name.out());
        require(made);
        return name;
    }

    ZKRef<ZKNumberRef> nextNumber()
    {
        ZKRef<ZKNumberRef> number;
        require(ZKNumberCreateWithInteger(++m_made, number.out()));
        return number;
    }

    void step()
    {
        switch (static_cast<Edit>(nextByte() % uint8_t(Edit::Count))) {
        case Edit::StoreIndex:
            return storeIndex(nextIndex());
        case Edit::StoreText:
            return storeText(nextText(kTextLetter));
        case Edit::RemoveIndex:
            return remove(nextIndex());
        case Edit::RemoveText:
            return remove(nextText(nextByte() & 1 ? kNestedLetter : kTextLetter));
        case Edit::StoreRun:
            return storeRun(nextIndex(), nextRunLength());
        case Edit::RemoveRun:
            return removeRun(nextIndex(), nextRunLength());
        case Edit::StoreLargeRun: {
            const uint32_t length = nextLargeRunLength();
            return storeRun(nextIndex(), length);
        }
        case Edit::RemoveLargeRun: {
            const uint32_t length = nextLargeRunLength();
            return removeRun(nextIndex(), length);
        }
        case Edit::StoreNested:
            return storeNested(nextText(kNestedLetter), nextIndex());
        case Edit::ReplaceInPlace:
            return replaceInPlace(nextIndex());
        case Edit::Walk:
            return walk();
        case Edit::Copy:
            return copy();
        case Edit::EditCopy:
            return editCopy(nextByte());
        case Edit::StoreTextRun: {
            const uint32_t length = nextLargeRunLength();
            return forTextRun(nextIndex(), length, [this](Key text) { storeText(text); });
        }
        case Edit::RemoveTextRun: {
            const uint32_t length = nextLargeRunLength();
            return forTextRun(nextIndex(), length, [this](Key text) { remove(text); });
        }
        case Edit::Count:
            break;
        }
    }

    void storeIndex(int32_t index)
    {
        const ZKRef<ZKNumberRef> number = nextNumber();
        require(ZKArrayStoreValueAtIndex(m_array, index, number.get()));
        m_expected[index] = m_made;
    }

    void storeText(Key text)
    {
        m_textKeys.insert(text);
        const ZKRef<ZKNumberRef> number = nextNumber();
        require(ZKArrayStoreValue(m_array, ZKKeyCase::Sensitive, nameOf(text), number.get()));
        m_expected[text] = m_made;
    }

    void remove(Key key)
    {
        if (!isIndex(key))
            m_textKeys.insert(key);
        const bool removed = isIndex(key) ? ZKArrayRemoveValueAtIndex(m_array, static_cast<int32_t>(key))
                                          : ZKArrayRemoveValue(m_array, ZKKeyCase::Sensitive, nameOf(key));
        require(removed);
        m_expected.erase(key);
    }

    void storeRun(int32_t first, uint32_t length)
    {
        for (int64_t index = first; index < int64_t{first} + length && index <= INT16_MAX; ++index)
            storeIndex(static_cast<int32_t>(index));
    }

    void removeRun(int32_t first, uint32_t length)
    {
        for (int64_t index = first; index < int64_t{first} + length && index <= INT16_MAX; ++index)
            remove(index);
    }

    // The text keys of a run are numbered from where it starts, which a 16-bit number reaches.
    template <typename EditKey>
    void forTextRun(int32_t first, uint32_t length, EditKey edit)
    {
        const auto start = static_cast<uint16_t>(first);
        for (uint32_t number = start; number < start + length && number <= UINT16_MAX; ++number)
            edit(kFirstTextKey | Key{kRunLetter} << kLetterShift | number);
    }

    // A store into an array under a key makes that array mutable in place, which a later copy has to freeze.
    void storeNested(Key text, int32_t index)
    {
        m_textKeys.insert(text);
        const ZKRef<ZKNameRef> path[] = {nameOf(text), nameOf(index)};
        const ZKNameRef names[] = {path[0].get(), path[1].get()};
        const ZKRef<ZKNumberRef> number = nextNumber();
        require(ZKArrayStoreValueOnPath(m_array, ZKKeyCase::Sensitive, names, std::size(names), number.get()));
        Expected& nested = m_expected[text];
        if (!std::holds_alternative<std::map<int32_t, int32_t>>(nested))
            nested = std::map<int32_t, int32_t>();
        std::get<std::map<int32_t, int32_t>>(nested)[index] = m_made;
    }

    void replaceInPlace(int32_t index)
    {
        ZKValueRef* place = ZKArrayFindPlaceAtIndex(m_array, index);
        const auto expected = m_expected.find(index);
        require((place != nullptr) == (expected != m_expected.end()));
        if (!place)
            return;
        ZKValueRelease(std::exchange(*place, ZKValueRef(nextNumber().release())));
        expected->second = m_made;
    }

    // A walk gives index keys their names; each key it shows must be there, once, with its value.
    void walk()
    {
        uint32_t seen = 0;
        for (const ZKArrayElement element : ZKArrayElements(m_array)) {
            ZKValueRef value = nullptr;
            require(ZKArrayFetchValue(m_array, ZKKeyCase::Sensitive, element.key, value) && value == element.value);
            ++seen;
        }
        require(seen == m_expected.size());
    }

    void copy()
    {
        Snapshot taken{{}, m_expected};
        require(ZKArrayCopy(m_array, taken.array.out()));
        if (m_copies.size() == kMostCopies)
            m_copies.erase(m_copies.begin());
        m_copies.push_back(std::move(taken));
    }

    // Goes on with a mutable copy of a copy taken earlier, which shares its table until the first change.
    void editCopy(uint8_t choice)
    {
        if (m_copies.empty())
            return;
        const Snapshot& source = m_copies[choice % m_copies.size()];
        require(ZKArrayMutableCopy(source.array, m_array.out()));
        m_expected = source.expected;
    }

    static void checkValue(ZKValueRef value, const Expected& expected)
    {
        if (const int32_t* number = std::get_if<int32_t>(&expected)) {
            const ZKNumberRef stored = ZKValueAs<ZKNumberRef>(value);
            require(stored && ZKNumberFetchAsReal(stored) == *number);
            return;
        }
        const ZKArrayRef nested = ZKValueAs<ZKArrayRef>(value);
        require(nested != nullptr);
        const auto& elements = std::get<std::map<int32_t, int32_t>>(expected);
        require(ZKArrayGetCount(nested) == elements.size());
        for (const auto& [index, number] : elements) {
            ZKValueRef element = nullptr;
            require(ZKArrayFetchValueAtIndex(nested, index, element));
            checkValue(element, Expected(number));
        }
    }

    static void check(ZKArrayRef array, const std::map<Key, Expected>& expected)
    {
        require(ZKArrayGetCount(array) == expected.size());
        for (const auto& [key, value] : expected) {
            ZKValueRef stored = nullptr;
            require(ZKArrayFetchValue(array, ZKKeyCase::Sensitive, nameOf(key), stored));
            checkValue(stored, value);
        }
    }

    std::span<const uint8_t> m_program;
    size_t m_position = 0;
    int32_t m_made = 0;
    size_t m_mostKeys = 0;
    // Every text key that the program spelled.
    std::set<Key> m_textKeys;
    ZKRef<ZKArrayRef> m_array;
    std::map<Key, Expected> m_expected;
    std::vector<Snapshot> m_copies;
};

} // namespace array_edits
