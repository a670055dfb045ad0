// Keys, and the conversions between arrays and delimited text, and the joins of two arrays by their keys.
#include "exec/arrays/array_operations.h"

#include "exec/strings/text_buffer.h"
#include "exec/strings/unit_order.h"

#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/decimal_digits.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <vector>

namespace {

ZKTextView keyText(const ZKArrayElement& element)
{
    return ZKStringGetView(ZKNameGetString(element.key));
}

// The decimal text of an index, which is how a key that is an index is spelled.
class IndexText {
public:
    explicit IndexText(int32_t index) : m_text(ZKWriteDecimalDigits(index, m_digits)) {}
    // The text lies in the digits of its own object.
    IndexText(const IndexText&) = delete;
    IndexText& operator=(const IndexText&) = delete;

    ZKTextView view() const { return ZKTextView(m_text); }

private:
    std::array<char, kZKDecimalDigitsRoom> m_digits;
    std::string_view m_text;
};

// Room for the digits of an index key, whose text is written there.
using IndexDigits = std::array<char, kZKDecimalDigitsRoom>;

// An element with the text of its key.
struct TextKeyedElement {
    ZKTextView key;
    ZKValueRef value;
};

// The text of each element's key, those of index keys written into `digits`. The names and their spellings are read
// in the order in which the keys were added, mostly that of their records in memory; each is asked for some steps
// before it is read, the name first and then its spelling, whose characters follow the string's record.
std::vector<ZKTextView> keyTexts(std::span<const ZKArrayKeyedElement> elements, std::vector<IndexDigits>& digits)
{
    constexpr size_t kNameDistance = 16;
    constexpr size_t kSpellingDistance = 8;
    // All the room first, so that no text moves once it is written.
    digits.resize(std::ranges::count(elements, nullptr, &ZKArrayKeyedElement::name));
    std::vector<ZKTextView> keys;
    keys.reserve(elements.size());
    size_t written = 0;
    for (size_t index = 0; index < elements.size(); ++index) {
        if (index + kNameDistance < elements.size() && elements[index + kNameDistance].name)
            __builtin_prefetch(elements[index + kNameDistance].name);
        if (index + kSpellingDistance < elements.size() && elements[index + kSpellingDistance].name)
            __builtin_prefetch(ZKNameGetString(elements[index + kSpellingDistance].name));
        const ZKArrayKeyedElement& element = elements[index];
        keys.push_back(element.name ? ZKStringGetView(ZKNameGetString(element.name))
                                    : ZKTextView(ZKWriteDecimalDigits(element.index, digits[written++])));
    }
    return keys;
}

// The elements of an array in the code-unit order of their keys, borrowed from it; the texts of index keys lie in
// `digits`. Keys differ, so the order in which the array gives its elements changes nothing of the result.
std::vector<TextKeyedElement> elementsByKey(ZKArrayRef array, std::vector<IndexDigits>& digits)
{
    std::vector<ZKArrayKeyedElement> elements(ZKArrayGetCount(array));
    ZKArrayGetElementsAsAdded(array, elements.data());
    const std::vector<ZKTextView> keys = keyTexts(elements, digits);
    std::vector<TextKeyedElement> ordered;
    ordered.reserve(elements.size());
    for (uint32_t index : ZKUnitOrder(keys, ZKSortOrder::Ascending))
        ordered.push_back({keys[index], elements[index].value});
    return ordered;
}

// The text of a value that is a native string; none for any other value.
std::optional<ZKTextView> nativeTextOf(ZKValueRef value)
{
    const ZKStringRef string = ZKValueAs<ZKStringRef>(value);
    if (!string)
        return std::nullopt;
    const ZKTextView text = ZKStringGetView(string);
    return text.isNative() ? std::optional(text) : std::nullopt;
}

// Copies a native piece to `at`, and answers where the next one goes. Delimiters are mostly one character, which is
// stored without the tests of a copy's length.
ZKNativeChar* copyNative(ZKNativeChar* at, ZKTextView piece)
{
    if (piece.length() == 1) {
        *at = piece.nativeChars()[0];
        return at + 1;
    }
    ZKCopyShortBytes(at, piece.nativeChars(), piece.length());
    return at + piece.length();
}

// Joins elements whose keys and values are all native text, as those that split makes are, in room made once for
// the whole, without the tests of each piece's kind and of the room that appending it one by one makes. False, with
// nothing written, when some key, value or delimiter is anything else; the elements then take the general way.
bool joinNativeElements(std::span<const TextKeyedElement> elements, ZKTextView between, ZKTextView afterKey,
                        ZKTextBuffer& text)
{
    if (elements.empty() || !between.isNative() || !afterKey.isNative())
        return false;
    size_t length = (elements.size() - 1) * between.length() + elements.size() * afterKey.length();
    for (const TextKeyedElement& element : elements) {
        const std::optional<ZKTextView> value = nativeTextOf(element.value);
        if (!element.key.isNative() || !value)
            return false;
        length += element.key.length() + value->length();
    }
    ZKNativeChar* at = text.nativeRoom(length);
    if (!at)
        return false;
    for (size_t index = 0; index < elements.size(); ++index) {
        if (index != 0)
            at = copyNative(at, between);
        at = copyNative(copyNative(at, elements[index].key), afterKey);
        at = copyNative(at, *nativeTextOf(elements[index].value));
    }
    text.wrote(length);
    return true;
}

// The number after `number` when 1 to `count` stand in the code-unit order of their decimal texts (1, 10, 100, 11, …,
// 2, …): ten times the number while that is no more than the count, else the next number, after going up past every
// last digit 9 and every number that would pass the count.
uint32_t nextInDigitOrder(uint32_t number, uint32_t count)
{
    constexpr uint32_t kBase = 10;
    if (uint64_t{number} * kBase <= count)
        return number * kBase;
    while (number != 0 && (number % kBase == kBase - 1 || number + 1 > count))
        number /= kBase;
    return number + 1;
}

// An element of an array whose keys are numbers.
struct IndexedElement {
    int32_t index;
    ZKValueRef value;
};

// The elements of an array keyed 1 to its count in the code-unit order of their keys, which needs neither their names
// nor a sort; empty for any other array. The values are borrowed from the array.
std::vector<IndexedElement> indexedElementsByKey(ZKArrayRef array)
{
    int32_t first = 0;
    if (!ZKArrayGetIndexRange(array, first) || first != 1)
        return {};
    const uint32_t count = ZKArrayGetCount(array);
    std::vector<ZKValueRef> values(count);
    if (!ZKArrayGetValuesByIndex(array, first, values.data(), count))
        return {};
    std::vector<IndexedElement> elements;
    elements.reserve(count);
    for (uint32_t number = 1; elements.size() < count; number = nextInDigitOrder(number, count))
        elements.push_back({int32_t(number), values[number - 1]});
    return elements;
}

// Joins the pieces that `append` adds, each after the delimiter but the first.
template <typename Elements, typename Append>
bool join(ZKExecutionContext& context, const Elements& elements, ZKStringRef delimiter, Append append,
          ZKStringRef& result)
{
    ZKTextBuffer text;
    const ZKTextView between = ZKStringGetView(delimiter);
    bool first = true;
    for (const auto& element : elements) {
        if (!first)
            text.append(between);
        first = false;
        if (!append(text, element))
            return context.fail();
    }
    return context.check(text.takeText(result));
}

// The chunks of a text between delimiters; a trailing delimiter makes no empty last chunk.
std::vector<ZKRange> chunksOf(ZKStringRef text, ZKStringRef delimiter, ZKStringOptions options)
{
    std::vector<ZKRange> chunks;
    const uint32_t length = ZKStringGetLength(text);
    const uint32_t step = std::max(ZKStringGetLength(delimiter), 1u);
    uint32_t start = 0;
    while (start < length) {
        ZKRange found = {length, 0};
        if (!ZKStringFind(text, {start, length - start}, delimiter, options, &found))
            found = {length, 0};
        chunks.push_back({start, found.offset - start});
        start = found.offset + std::max(found.length, found.offset < length ? step : 0u);
    }
    return chunks;
}

// An element of an array combined by column: the number of its key, and its text in rows.
struct Column {
    int32_t number;
    ZKRef<ZKStringRef> text;
    std::vector<ZKRange> rows;
};

// The columns in the order of their numbers. False unless every key is a whole number from 1 on, every value has a
// text, and the numbers run on without a gap.
bool columnsOf(ZKExecutionContext& context, ZKArrayRef array, std::vector<Column>& columns)
{
    for (auto [key, value] : ZKArrayElements(array)) {
        double number = 0;
        ZKRef<ZKStringRef> text;
        if (!context.convertToReal(ZKNameGetString(key), number) || number < 1 || number != int32_t(number) ||
            !context.convertToString(value, text))
            return false;
        std::vector<ZKRange> rows = chunksOf(text, context.rowDelimiter(), context.compareOptions());
        columns.push_back({int32_t(number), std::move(text), std::move(rows)});
    }
    std::ranges::sort(columns, {}, &Column::number);
    const auto leavesGap = [](const Column& left, const Column& right) { return right.number != left.number + 1; };
    return std::ranges::adjacent_find(columns, leavesGap) == columns.end();
}

bool copyInto(ZKStringRef text, ZKRange range, ZKRef<ZKStringRef>& piece)
{
    return ZKStringCopySubstring(text, range, piece.out());
}

} // namespace

void ZKArraysEvalKeys(ZKExecutionContext& context, ZKArrayRef array, ZKStringRef& result)
{
    // Keys that are indices are written from their numbers, which names none of them.
    ZKTextBuffer text;
    uintptr_t iterator = 0;
    ZKNameRef name = nullptr;
    int32_t index = 0;
    ZKValueRef value = nullptr;
    for (bool first = true; ZKArrayIterateKeys(array, iterator, name, index, value); first = false) {
        if (!first)
            text.append(ZKStringGetView(kZKLineEndString));
        text.append(name ? ZKStringGetView(ZKNameGetString(name)) : IndexText(index).view());
    }
    context.check(text.takeText(result));
}

void ZKArraysExecCombine(ZKExecutionContext& context, ZKArrayRef array, ZKStringRef elementDelimiter,
                         ZKStringRef keyDelimiter, ZKStringRef& result)
{
    const auto appendValue = [&](ZKTextBuffer& text, ZKValueRef element) {
        // Most elements are text already, which is appended where it lies.
        if (const ZKStringRef string = ZKValueAs<ZKStringRef>(element)) {
            text.append(ZKStringGetView(string));
            return true;
        }
        ZKRef<ZKStringRef> value;
        if (!context.convertToString(element, value))
            return false;
        text.append(ZKStringGetView(value));
        return true;
    };
    const ZKTextView afterKey = keyDelimiter ? ZKStringGetView(keyDelimiter) : ZKTextView();
    const auto appendElement = [&](ZKTextBuffer& text, const TextKeyedElement& element) {
        if (keyDelimiter) {
            text.append(element.key);
            text.append(afterKey);
        }
        return appendValue(text, element.value);
    };
    const auto appendIndexed = [&](ZKTextBuffer& text, const IndexedElement& element) {
        if (keyDelimiter) {
            text.append(IndexText(element.index).view());
            text.append(afterKey);
        }
        return appendValue(text, element.value);
    };
    const std::vector<IndexedElement> indexed = indexedElementsByKey(array);
    if (!indexed.empty()) {
        join(context, indexed, elementDelimiter, appendIndexed, result);
        return;
    }
    std::vector<IndexDigits> digits;
    const std::vector<TextKeyedElement> elements = elementsByKey(array, digits);
    if (ZKTextBuffer text;
        keyDelimiter && joinNativeElements(elements, ZKStringGetView(elementDelimiter), afterKey, text)) {
        context.check(text.takeText(result));
        return;
    }
    join(context, elements, elementDelimiter, appendElement, result);
}

void ZKArraysExecCombineByRow(ZKExecutionContext& context, ZKArrayRef array, ZKStringRef& result)
{
    ZKArraysExecCombine(context, array, context.rowDelimiter(), nullptr, result);
}

void ZKArraysExecCombineByColumn(ZKExecutionContext& context, ZKArrayRef array, ZKStringRef& result)
{
    std::vector<Column> columns;
    if (!columnsOf(context, array, columns)) {
        context.check(ZKStringCopy(kZKEmptyString, result));
        return;
    }
    size_t rowCount = 0;
    for (const Column& column : columns)
        rowCount = std::max(rowCount, column.rows.size());
    std::vector<size_t> rows(rowCount);
    std::iota(rows.begin(), rows.end(), size_t{0});
    const auto appendRow = [&](ZKTextBuffer& text, size_t row) {
        for (size_t index = 0; index < columns.size(); ++index) {
            if (index != 0)
                text.append(ZKStringGetView(context.columnDelimiter()));
            const Column& column = columns[index];
            if (row < column.rows.size())
                text.append(ZKStringGetView(column.text).slice(column.rows[row]));
        }
        return true;
    };
    join(context, rows, context.rowDelimiter(), appendRow, result);
}

void ZKArraysExecCombineAsSet(ZKExecutionContext& context, ZKArrayRef array, ZKStringRef delimiter, ZKStringRef& result)
{
    const auto appendKey = [](ZKTextBuffer& text, const ZKArrayElement& element) {
        text.append(keyText(element));
        return true;
    };
    join(context, ZKArrayElements(array), delimiter, appendKey, result);
}

void ZKArraysExecSplit(ZKExecutionContext& context, ZKStringRef text, ZKStringRef elementDelimiter,
                       ZKStringRef keyDelimiter, ZKArrayRef& result)
{
    context.check(ZKStringSplit(text, elementDelimiter, keyDelimiter, context.compareOptions(), result));
}

void ZKArraysExecSplitByColumn(ZKExecutionContext& context, ZKStringRef text, ZKArrayRef& result)
{
    std::vector<ZKRef<ZKStringRef>> columns;
    const std::vector<ZKRange> rows = chunksOf(text, context.rowDelimiter(), context.compareOptions());
    for (size_t row = 0; row < rows.size(); ++row) {
        ZKRef<ZKStringRef> line;
        if (!context.check(copyInto(text, rows[row], line)))
            return;
        const std::vector<ZKRange> cells = chunksOf(line, context.columnDelimiter(), context.compareOptions());
        for (size_t cell = 0; cell < std::max(cells.size(), columns.size()); ++cell) {
            if (cell == columns.size()) {
                // A column first met in a later row starts with an empty cell for each row before it.
                if (!context.check(ZKStringCreateMutable(0, columns.emplace_back().out())))
                    return;
                for (size_t earlier = 0; earlier < row; ++earlier)
                    if (!context.check(ZKStringAppend(columns[cell], context.rowDelimiter())))
                        return;
            } else if (row > 0 && !context.check(ZKStringAppend(columns[cell], context.rowDelimiter()))) {
                return;
            }
            if (cell < cells.size() && !context.check(ZKStringAppendSubstring(columns[cell], line, cells[cell])))
                return;
        }
    }
    ZKRef<ZKArrayRef> array;
    if (!context.check(ZKArrayCreateMutable(array.out())))
        return;
    for (size_t index = 0; index < columns.size(); ++index)
        if (!context.check(ZKArrayStoreValueAtIndex(array, int32_t(index + 1), columns[index].get())))
            return;
    context.check(ZKArrayCopyAndRelease(array.release(), result));
}

void ZKArraysExecSplitAsSet(ZKExecutionContext& context, ZKStringRef text, ZKStringRef delimiter, ZKArrayRef& result)
{
    ZKRef<ZKArrayRef> elements;
    ZKRef<ZKArrayRef> set;
    if (!context.check(ZKStringSplit(text, delimiter, nullptr, context.compareOptions(), elements.out()) &&
                       ZKArrayCreateMutable(set.out())))
        return;
    for (auto [key, value] : ZKArrayElements(elements)) {
        ZKRef<ZKNameRef> name;
        ZKRef<ZKStringRef> element;
        if (!context.check(context.convertToString(value, element) && ZKNameCreate(element, name.out()) &&
                           ZKArrayStoreValue(set, ZKKeyCaseOf(context.caseSensitive()), name, kZKTrue)))
            return;
    }
    context.check(ZKArrayCopyAndRelease(set.release(), result));
}

namespace {

enum class Join : uint8_t { Union, Intersect };
// Whether the elements that both arrays have are joined in turn, where both are arrays.
enum class Depth : bool { TopLevel, Recursive };

bool joinArrays(ZKExecutionContext& context, Join kind, Depth depth, ZKValueRef left, ZKValueRef right,
                ZKRef<ZKValueRef>& result);

// Both operands are arrays: a copy of the left one gains or loses keys of the right one.
bool joinBoth(ZKExecutionContext& context, Join kind, Depth depth, ZKArrayRef left, ZKArrayRef right,
              ZKRef<ZKValueRef>& result)
{
    const bool caseSensitive = context.caseSensitive();
    ZKRef<ZKArrayRef> copy;
    if (!context.check(ZKArrayMutableCopy(left, copy.out())))
        return false;
    const ZKArrayRef walked = kind == Join::Union ? right : left;
    for (auto [key, value] : ZKArrayElements(walked)) {
        ZKValueRef other = nullptr;
        const bool shared =
            ZKArrayFetchValue(kind == Join::Union ? left : right, ZKKeyCaseOf(caseSensitive), key, other);
        bool stored = true;
        if (!shared) {
            stored = kind == Join::Union ? ZKArrayStoreValue(copy, ZKKeyCaseOf(caseSensitive), key, value)
                                         : ZKArrayRemoveValue(copy, ZKKeyCaseOf(caseSensitive), key);
        } else if (depth == Depth::Recursive) {
            ZKRef<ZKValueRef> joined;
            const ZKValueRef first = kind == Join::Union ? other : value;
            const ZKValueRef second = kind == Join::Union ? value : other;
            if (!joinArrays(context, kind, depth, first, second, joined))
                return false;
            stored = ZKArrayStoreValue(copy, ZKKeyCaseOf(caseSensitive), key, joined);
        }
        if (!context.check(stored))
            return false;
    }
    ZKArrayRef immutable = nullptr;
    if (!context.check(ZKArrayCopyAndRelease(copy.release(), immutable)))
        return false;
    result = ZKAdopt(reinterpret_cast<ZKValueRef>(immutable));
    return true;
}

bool joinArrays(ZKExecutionContext& context, Join kind, Depth depth, ZKValueRef left, ZKValueRef right,
                ZKRef<ZKValueRef>& result)
{
    const ZKArrayRef leftArray = ZKValueAs<ZKArrayRef>(left);
    const ZKArrayRef rightArray = ZKValueAs<ZKArrayRef>(right);
    if (kind == Join::Union && (!rightArray || !leftArray)) {
        result.assign(rightArray ? right : left);
        return true;
    }
    if (kind == Join::Intersect && (!leftArray || !rightArray)) {
        result.assign(leftArray ? reinterpret_cast<ZKValueRef>(kZKEmptyString) : left);
        return true;
    }
    return joinBoth(context, kind, depth, leftArray, rightArray, result);
}

void runJoin(ZKExecutionContext& context, Join kind, Depth depth, ZKValueRef left, ZKValueRef right, ZKValueRef& result)
{
    ZKRef<ZKValueRef> joined;
    if (joinArrays(context, kind, depth, left, right, joined))
        result = joined.release();
}

} // namespace

void ZKArraysExecUnion(ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, ZKValueRef& result)
{
    runJoin(context, Join::Union, Depth::TopLevel, left, right, result);
}

void ZKArraysExecUnionRecursive(ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, ZKValueRef& result)
{
    runJoin(context, Join::Union, Depth::Recursive, left, right, result);
}

void ZKArraysExecIntersect(ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, ZKValueRef& result)
{
    runJoin(context, Join::Intersect, Depth::TopLevel, left, right, result);
}

void ZKArraysExecIntersectRecursive(ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, ZKValueRef& result)
{
    runJoin(context, Join::Intersect, Depth::Recursive, left, right, result);
}
