// Ordering the lines or items of a text, or any other run of elements, stably, by one of five kinds of key.
#include "lang/sort_keys.h"

#include "exec/date_time/date_conversion.h"
#include "exec/strings/radix_sort.h"
#include "exec/strings/text_buffer.h"
#include "exec/strings/unit_order.h"

#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/memory.h"
#include "foundation/string.h"
#include "foundation/text/locale.h"
#include "foundation/text/text_search.h"
#include "lang/execution_context.h"
#include "lang/expression.h"
#include "lang/script_state.h"
#include "lang/variable.h"
#include "lang/variable_reference.h"
#include "runloop/attention.h"
#include "runloop/runloop_globals.h"
#include "support/error_list.h"
#include "support/exec_errors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr double kNoNumber = std::numeric_limits<double>::lowest();
// Up to this many decimal digits make a whole number that a double holds exactly.
constexpr size_t kExactDigits = 15;
constexpr uint64_t kDecimalBase = 10;

// The chunks of the text between delimiters, found as chunk expressions find them; a text that ends in the delimiter
// has an empty last chunk.
std::vector<ZKRange> chunksOf(ZKTextView text, ZKTextView delimiter, ZKStringOptions options)
{
    std::vector<ZKRange> chunks;
    ZKTextSearcher(text, delimiter, options).findAll(0, chunks);
    // Each delimiter found becomes the chunk before it.
    uint32_t start = 0;
    for (ZKRange& chunk : chunks) {
        const uint32_t next = chunk.end();
        chunk = ZKRangeMakeMinMax(start, chunk.offset);
        start = next;
    }
    chunks.push_back(ZKRangeMakeMinMax(start, text.length()));
    return chunks;
}

bool isNumberUnit(ZKUniChar unit)
{
    return (unit >= '0' && unit <= '9') || unit == '+' || unit == '-' || unit == '.';
}

// The value of a text that is only decimal digits, few enough to be exact, which is what any conversion gives.
std::optional<double> wholeNumber(ZKTextView text)
{
    if (text.isEmpty() || text.length() > kExactDigits)
        return std::nullopt;
    // Counted in an integer, which is exact for that many digits, as the double it becomes is.
    return text.visit([](auto units) -> std::optional<double> {
        uint64_t number = 0;
        for (const auto unit : units) {
            if (unit < '0' || unit > '9')
                return std::nullopt;
            number = number * kDecimalBase + (unit - '0');
        }
        return static_cast<double>(static_cast<int64_t>(number));
    });
}

// The key of a text that is more than blanks and a whole number, apart from numericKey() so that the plain keys, which
// most sorts have, take none of its room.
[[gnu::noinline]] double numericKeyOfOther(const ZKExecutionContext& context, ZKTextView text, uint32_t start,
                                           ZKStringRef whole, ZKRange range)
{
    std::string run;
    for (uint32_t at = start; at < text.length() && isNumberUnit(text[at]); ++at)
        run += char(text[at]);
    const bool isWhole = start + run.size() == text.length();
    double number = 0;
    const char* first = run.data() + (run.starts_with('+') ? 1 : 0);
    const auto [end, error] = std::from_chars(first, run.data() + run.size(), number);
    if (error == std::errc() && end == run.data() + run.size() && isWhole)
        return number;
    // What is more than a plain decimal goes through the full conversion.
    ZKRef<ZKStringRef> piece;
    if (ZKStringCopySubstring(whole, range, piece.out()) && context.convertToReal(piece.get(), number))
        return number;
    // The run must read as a number whole: "1.2.3" and "5-" are no numbers, and sort below every number.
    if (run.empty() || error != std::errc() || end != run.data() + run.size())
        return kNoNumber;
    return number;
}

// A number from the start of a text: the conversion of the whole, or else the longest run of digits and signs. An
// empty key is below every number.
double numericKey(const ZKExecutionContext& context, ZKTextView text, ZKStringRef whole, ZKRange range)
{
    if (text.isEmpty())
        return kNoNumber;
    uint32_t start = 0;
    while (start < text.length() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    if (const std::optional<double> number = wholeNumber(text.from(start)))
        return *number;
    return numericKeyOfOther(context, text, start, whole, range);
}

// Numbers in order, with a NaN, which "nan" reads as and which orders with nothing, above every number: a sort needs
// each pair of keys ordered one way.
bool numberLess(double left, double right)
{
    return !std::isnan(left) && (std::isnan(right) || left < right);
}

// Indices in the order of their keys; ties keep their first order, and descending order reverses only the keys.
template <typename Key, typename Less = std::less<Key>>
std::vector<uint32_t> stableOrder(const std::vector<Key>& keys, bool ascending, Less less = {})
{
    std::vector<std::pair<Key, uint32_t>> keyed;
    keyed.reserve(keys.size());
    for (uint32_t index = 0; index < keys.size(); ++index)
        keyed.emplace_back(keys[index], index);
    if (ascending)
        std::ranges::stable_sort(keyed,
                                 [&](const auto& left, const auto& right) { return less(left.first, right.first); });
    else
        std::ranges::stable_sort(keyed,
                                 [&](const auto& left, const auto& right) { return less(right.first, left.first); });
    std::vector<uint32_t> indices(keyed.size());
    std::ranges::transform(keyed, indices.begin(), &std::pair<Key, uint32_t>::second);
    return indices;
}

// Numbers as unsigned integers in the same order: the sign bit flips the rest, and 0 and -0, which compare equal, are
// one integer.
uint64_t orderedBits(double number, bool ascending)
{
    const auto bits = std::bit_cast<uint64_t>(number == 0 ? 0.0 : number);
    constexpr uint64_t kSignBit = uint64_t{1} << 63;
    const uint64_t ordered = (bits & kSignBit) != 0 ? ~bits : bits | kSignBit;
    return ascending ? ordered : ~ordered;
}

// A stable sort of numbers a byte at a time from the lowest, which skips each byte that all of them share: numbers of
// one kind mostly differ in a few bytes only. A NaN, which is neither less nor more than anything, has no place in
// it.
std::vector<uint32_t> radixOrder(const std::vector<double>& numbers, bool ascending)
{
    struct Entry {
        uint64_t bits;
        uint32_t index;
    };
    std::vector<Entry> entries(numbers.size());
    for (uint32_t index = 0; index < numbers.size(); ++index)
        entries[index] = {orderedBits(numbers[index], ascending), index};
    std::vector<Entry> spare;
    ZKRadixSort<sizeof(uint64_t)>(std::span(entries), spare, [](const Entry& entry, size_t byte) {
        return uint32_t(entry.bits >> (byte * kZKRadixDigitBits) & (kZKRadixBuckets - 1));
    });
    std::vector<uint32_t> indices(entries.size());
    std::ranges::transform(entries, indices.begin(), &Entry::index);
    return indices;
}

// Whole numbers that all lie less than 2^32 apart, as most keys do, in the order of their distance from the least (or,
// descending, from the greatest): half the digits of the numbers' bits. Nothing when the keys are otherwise.
std::optional<std::vector<uint32_t>> narrowOrder(const std::vector<double>& numbers, bool ascending)
{
    constexpr double kNarrowSpan = double(uint64_t{1} << 32);
    constexpr double kExactWhole = double(uint64_t{1} << std::numeric_limits<double>::digits);
    if (numbers.empty())
        return std::nullopt;
    double least = numbers.front();
    double greatest = least;
    for (const double number : numbers) {
        if (!(std::fabs(number) < kExactWhole) || number != double(int64_t(number)))
            return std::nullopt;
        least = std::min(least, number);
        greatest = std::max(greatest, number);
    }
    if (!(greatest - least < kNarrowSpan))
        return std::nullopt;
    struct Entry {
        uint32_t distance;
        uint32_t index;
    };
    std::vector<Entry> entries(numbers.size());
    for (uint32_t index = 0; index < numbers.size(); ++index) {
        const double distance = ascending ? numbers[index] - least : greatest - numbers[index];
        entries[index] = {uint32_t(distance), index};
    }
    std::vector<Entry> spare;
    ZKRadixSort<sizeof(uint32_t)>(std::span(entries), spare, [](const Entry& entry, size_t byte) {
        return entry.distance >> (byte * kZKRadixDigitBits) & (kZKRadixBuckets - 1);
    });
    std::vector<uint32_t> indices(entries.size());
    std::ranges::transform(entries, indices.begin(), &Entry::index);
    return indices;
}

// Asks ahead for the elements that a key such as tArray[each] reads from a large array: the entry of the element some
// keys on, and the value of a nearer one, whose entry has come in by then. Without it each key waits twice for memory,
// as the keys of an array seldom come in the order of its elements. Another key, or a small array, asks for nothing.
class ElementLookAhead {
public:
    ElementLookAhead(ZKExecutionContext& context, ZKExpression* key, ZKTextView text, std::span<const ZKRange> chunks)
        : m_text(text), m_chunks(chunks)
    {
        ZKVariableReference* reference = key ? key->getRootVariableReference() : nullptr;
        if (reference != key || !reference)
            return;
        const ZKArrayRef array = reference->arrayKeyedBy(context, gZKScript.each);
        if (!array || ZKArrayGetCount(array) < kLeastCount)
            return;
        m_array.assign(array);
        for (size_t at = 0; at < kEntryAhead; ++at)
            askForEntry(at, at);
    }

    // Before the key of the chunk at `at` is made.
    void step(size_t at)
    {
        if (!m_array)
            return;
        if (at + kValueAhead < m_chunks.size())
            ZKArrayPrefetchAtIndex(m_array, m_indexes[(at + kValueAhead) % kEntryAhead], ZKArrayAhead::Value);
        askForEntry(at % kEntryAhead, at + kEntryAhead);
    }

private:
    // Below this many elements the array is taken to stay in the cache.
    static constexpr uint32_t kLeastCount = 16384;
    static constexpr size_t kEntryAhead = 8;
    static constexpr size_t kValueAhead = 4;

    void askForEntry(size_t place, size_t chunk)
    {
        if (chunk >= m_chunks.size())
            return;
        const std::optional<double> number = wholeNumber(m_text.slice(m_chunks[chunk]));
        m_indexes[place] = number && std::in_range<int32_t>(int64_t(*number)) ? int32_t(*number) : 0;
        ZKArrayPrefetchAtIndex(m_array, m_indexes[place], ZKArrayAhead::Entry);
    }

    ZKRef<ZKArrayRef> m_array;
    ZKTextView m_text;
    std::span<const ZKRange> m_chunks;
    // The indexes that the chunks at the steps ahead spell, by their step modulo kEntryAhead.
    std::array<int32_t, kEntryAhead> m_indexes{};
};

} // namespace

ZKSorter::ZKSorter(ZKExecutionContext& context, ZKSortWord form, ZKExpression* key)
    : m_context(context), m_form(form), m_key(key)
{}

ZKSorter::~ZKSorter()
{
    if (m_collator)
        ZKLocaleCollatorRelease(m_collator);
}

bool ZKSorter::makeKeys(ZKStringRef text, const std::vector<ZKRange>& chunks, ZKSortKeys keys)
{
    m_plain = keys == ZKSortKeys::BorrowedWherePlain && !m_key && m_form != ZKSortWord::International &&
              m_form != ZKSortWord::DateTime;
    // The commonest sorts, of plain lines, read the text once for all of their keys.
    const ZKTextView view = ZKStringGetView(text);
    if (m_plain && m_form == ZKSortWord::Numeric) {
        m_keys.numbers.reserve(chunks.size());
        for (ZKRange chunk : chunks)
            m_keys.numbers.push_back(numericKey(m_context, view.slice(chunk), text, chunk));
        return true;
    }
    if (m_plain) {
        m_keys.views.reserve(chunks.size());
        for (ZKRange chunk : chunks)
            m_keys.views.push_back(view.slice(chunk));
        return true;
    }
    if (hasNumberKeys())
        m_keys.numbers.reserve(chunks.size());
    ElementLookAhead ahead(m_context, m_key, view, chunks);
    for (size_t at = 0; at < chunks.size(); ++at) {
        ahead.step(at);
        if (!addKey(text, chunks[at]))
            return false;
    }
    return true;
}

std::vector<uint32_t> ZKSorter::order(bool ascending) const
{
    return keyOrder(ascending);
}

std::vector<uint32_t> ZKSorter::keyOrder(bool ascending) const
{
    if (hasNumberKeys()) {
        if (std::optional<std::vector<uint32_t>> narrow = narrowOrder(m_keys.numbers, ascending))
            return std::move(*narrow);
        const bool ordered = std::ranges::none_of(m_keys.numbers, [](double number) { return std::isnan(number); });
        return ordered ? radixOrder(m_keys.numbers, ascending) : stableOrder(m_keys.numbers, ascending, numberLess);
    }
    if (m_form == ZKSortWord::International) {
        std::vector<std::string_view> bytes(m_keys.bytes.begin(), m_keys.bytes.end());
        return stableOrder(bytes, ascending);
    }
    if (m_plain)
        return ZKUnitOrder(m_keys.views, ascending ? ZKSortOrder::Ascending : ZKSortOrder::Descending);
    std::vector<ZKTextView> keys;
    keys.reserve(m_keys.ranges.size());
    for (ZKRange range : m_keys.ranges)
        keys.emplace_back(m_keys.units.data() + range.offset, range.length);
    return ZKUnitOrder(keys, ascending ? ZKSortOrder::Ascending : ZKSortOrder::Descending);
}

size_t ZKSorter::count() const
{
    return hasNumberKeys()                       ? m_keys.numbers.size()
           : m_form == ZKSortWord::International ? m_keys.bytes.size()
           : m_plain                             ? m_keys.views.size()
                                                 : m_keys.ranges.size();
}

bool ZKSorter::makeCollator()
{
    return m_collator || ZKLocaleCollatorCreate(
                             kZKDefaultLocale, ZKLocaleCollatorFlagsForOptions(m_context.compareOptions()), m_collator);
}

// The numeric key of what a key expression answered, where that needs no text: a whole number that prints as its
// digits reads back as the number itself.
std::optional<double> ZKSorter::numberKeyOf(ZKValueRef value) const
{
    if (m_form != ZKSortWord::Numeric || ZKValueGetTypeCode(value) != ZKValueTypeCode::Number)
        return std::nullopt;
    const auto number = ZKValueCast<ZKNumberRef>(value);
    if (ZKNumberIsInteger(number))
        return ZKNumberFetchAsInteger(number);
    const double real = ZKNumberFetchAsReal(number);
    return m_context.numberFormat().printsAsPlainInteger(real) ? std::optional(real) : std::nullopt;
}

// The same for what the key expression answered unboxed: a number reads as it would once boxed.
std::optional<double> ZKSorter::numberKeyOf(const ZKExecValue& value) const
{
    if (m_form != ZKSortWord::Numeric)
        return std::nullopt;
    if (value.is(ZKExecValueType::Double)) {
        const double real = value.real();
        return m_context.numberFormat().printsAsPlainInteger(real) ? std::optional(real) : std::nullopt;
    }
    if (value.holdsValue())
        return numberKeyOf(value.value());
    const ZKLentValue lent(value);
    return lent ? numberKeyOf(lent.get()) : std::nullopt;
}

// What a key starts from: the errors to put back when it fails, and the count of abort keys taken so far.
struct ZKSorter::KeyStart {
    ZKErrorList errors = gZKExecErrors.saved();
    uint32_t abortKeysTaken = gZKRunLoop.abortKeysTaken;
};

// Errors in a key are held back, as they are while cards are found and marked: a key that fails gives its element the
// fallback key. A key that quits, exits to the top or is aborted still stops the sort.
ZKSortKeyOutcome ZKSorter::evaluateKey(ZKExpression* key, ZKRef<ZKValueRef>& value)
{
    const KeyStart start;
    bool answered = false;
    {
        const ZKScopedErrorLock quiet;
        answered = m_context.evalExprAsValue(key, ZKExecError::SortErrorSorting, value);
    }
    return outcomeOfKey(answered, start);
}

// The key's value as the expression gives it, without boxing it first.
ZKSortKeyOutcome ZKSorter::evaluateKey(ZKExpression* key, ZKExecValue& value)
{
    const KeyStart start;
    bool answered = false;
    {
        const ZKScopedErrorLock quiet;
        answered = m_context.evalExprAsExecValue(key, ZKExecError::SortErrorSorting, value);
    }
    return outcomeOfKey(answered, start);
}

// A key that failed leaves no trace, not even the text of a throw, which the lock does not hold back. The abort key
// is taken by whatever in the key saw it, and the error it raised there was held back with the others: the sort
// reports the abort itself, so that the script stops with it.
ZKSortKeyOutcome ZKSorter::outcomeOfKey(bool answered, const KeyStart& start)
{
    const bool aborted = gZKAttention.abortRequested || gZKRunLoop.abortKeysTaken != start.abortKeysTaken;
    m_stopped = gZKAttention.exitToTop || aborted;
    if (aborted)
        m_context.raiseError(ZKExecError::HandlerAborted);
    if (m_stopped)
        return ZKSortKeyOutcome::Stopped;
    if (answered)
        return ZKSortKeyOutcome::Answered;
    m_context.clearFailure();
    gZKExecErrors = start.errors.saved();
    return ZKSortKeyOutcome::Failed;
}

// The key of a chunk that is not a plain key: the chunk made into a key, or what the key expression makes of it.
bool ZKSorter::addKey(ZKStringRef text, ZKRange chunk)
{
    if (!m_key) {
        ZKRef<ZKStringRef> key;
        if (!ZKStringCopySubstring(text, chunk, key.out()))
            return m_context.fail();
        return addKeyText(key);
    }
    if (!handEach(text, chunk))
        return false;
    ZKExecValue value;
    switch (evaluateKey(m_key, value)) {
    case ZKSortKeyOutcome::Stopped:
        return false;
    case ZKSortKeyOutcome::Failed:
        return addKeyText(m_each);
    case ZKSortKeyOutcome::Answered:
        break;
    }
    if (const std::optional<double> number = numberKeyOf(value))
        return addNumberKey(*number);
    // A value with no text, such as an array, leaves the element as its own key.
    if (ZKRef<ZKStringRef> answer; m_context.convert(value, answer))
        return addKeyText(answer);
    return addKeyText(m_each);
}

// "each" gets the chunk in a string of the sort's own. When nobody but "each" kept the string of the element before,
// its characters are overwritten in place: a key expression that only reads "each" makes no string for each element.
[[gnu::always_inline]] bool ZKSorter::handEach(ZKStringRef text, ZKRange chunk)
{
    const ZKTextView piece = ZKStringGetView(text).slice(chunk);
    const ZKExecValue& each = gZKScript.each->value();
    const bool isHeld = m_each && each.is(ZKExecValueType::String) && each.string() == m_each;
    const bool isUnshared = m_each && ZKValueGetRetainCount(m_each) == (isHeld ? 2u : 1u);
    if (isUnshared && ZKStringRefill(m_each, piece, text)) {
        if (!isHeld)
            gZKScript.each->setValue(m_each);
        return true;
    }
    if (!ZKStringCreateRefillable(piece, text, isUnshared ? eachRoomFor(piece) : 0, m_each.out()))
        return m_context.fail();
    gZKScript.each->setValue(m_each);
    return true;
}

// Room for most elements behind the string's record, and for a longer one to follow a long one.
uint32_t ZKSorter::eachRoomFor(ZKTextView piece)
{
    constexpr uint32_t kMinCapacity = 63;
    constexpr uint32_t kMaxSlack = 1024;
    return std::max(kMinCapacity, piece.length() + std::min(piece.length() / 2, kMaxSlack));
}

[[gnu::always_inline]] bool ZKSorter::addNumberKey(double number)
{
    m_keys.numbers.push_back(number);
    return true;
}

bool ZKSorter::addKeyText(ZKStringRef key)
{
    if (m_form == ZKSortWord::Numeric) {
        m_keys.numbers.push_back(numericKey(m_context, ZKStringGetView(key), key, {0, ZKStringGetLength(key)}));
        return true;
    }
    if (m_form == ZKSortWord::DateTime) {
        m_keys.numbers.push_back(dateTimeKey(key));
        return true;
    }
    const std::u16string keyUnits = ZKStringToStdUTF16(key);
    if (m_form == ZKSortWord::International) {
        if (!m_context.check(makeCollator()))
            return false;
        uint8_t* bytes = nullptr;
        uint32_t size = 0;
        std::string& sortKey = m_keys.bytes.emplace_back();
        if (ZKLocaleCollatorGetSortKey(m_collator, keyUnits.data(), uint32_t(keyUnits.size()), bytes, size)) {
            sortKey.assign(reinterpret_cast<const char*>(bytes), size);
            ZKMemoryDeleteArray(bytes);
        }
    } else {
        appendUnits(foldedKey(key, keyUnits));
    }
    return true;
}

void ZKSorter::addFixedKey()
{
    if (hasNumberKeys())
        m_keys.numbers.push_back(std::numeric_limits<double>::max());
    else if (m_form == ZKSortWord::International)
        m_keys.bytes.emplace_back();
    else
        appendUnits({});
}

// Seconds since 1970 of the date and time the key names, in any form that convert reads.
double ZKSorter::dateTimeKey(ZKStringRef key) const
{
    ZKDateParts date;
    double seconds = 0;
    const bool isDate = ZKDateParse(m_context, key, int32_t(ZKDateTimeKind::Undetermined), 0, date) &&
                        ZKServicesDateToSeconds(date, seconds);
    return isDate ? seconds : kNoNumber;
}

std::u16string ZKSorter::foldedKey(ZKStringRef key, const std::u16string& units) const
{
    if (m_form != ZKSortWord::Text || m_context.compareOptions() == kZKStringOptionCompareExact)
        return units;
    ZKRef<ZKStringRef> folded;
    if (!ZKStringMutableCopy(key, folded.out()) || !ZKStringFold(folded, m_context.compareOptions()))
        return units;
    return ZKStringToStdUTF16(folded);
}

void ZKSorter::appendUnits(std::u16string_view piece)
{
    m_keys.ranges.push_back({uint32_t(m_keys.units.size()), uint32_t(piece.size())});
    m_keys.units += piece;
}

namespace {

// The text whose code units the plain keys are cut from: folded once, as a whole, when the options ignore case.
bool keySource(ZKExecutionContext& context, ZKStringRef text, ZKSortWord form, ZKRef<ZKStringRef>& source)
{
    if (form != ZKSortWord::Text || context.compareOptions() == kZKStringOptionCompareExact) {
        source.assign(text);
        return true;
    }
    return context.check(ZKStringMutableCopy(text, source.out()) && ZKStringFold(source, context.compareOptions()));
}

// The chunks of the text in the given order, with the delimiter between them, and after the last when the text
// ended in one that was not sorted.
bool joinChunks(ZKStringRef text, const std::vector<ZKRange>& chunks, const std::vector<uint32_t>& order,
                ZKStringRef delimiter, bool endsInDelimiter, ZKStringRef& result)
{
    const ZKTextView view = ZKStringGetView(text);
    const ZKTextView between = ZKStringGetView(delimiter);
    ZKTextBuffer joined;
    joined.reserve(view.length() + between.length());
    // The chunks come in the new order, from all over the text: the range of a chunk some steps on is asked for, and
    // the text of a nearer one, whose range has come in by then.
    constexpr size_t kRangeAhead = 16;
    constexpr size_t kTextAhead = 8;
    for (size_t at = 0; at < order.size(); ++at) {
        if (at + kRangeAhead < order.size())
            __builtin_prefetch(&chunks[order[at + kRangeAhead]]);
        if (at + kTextAhead < order.size())
            __builtin_prefetch(view.slice(chunks[order[at + kTextAhead]]).data());
        if (at != 0)
            joined.append(between);
        joined.append(view.slice(chunks[order[at]]));
    }
    if (endsInDelimiter)
        joined.append(between);
    return joined.copyText(result);
}

} // namespace

void ZKInterfaceExecSortContainer(ZKExecutionContext& context, ZKStringRef text, ZKSortedChunks sorted, bool ascending,
                                  ZKSortWord form, ZKExpression* key, ZKStringRef& result)
{
    const bool byLines = sorted == ZKSortedChunks::Lines;
    const ZKStringRef delimiter = byLines ? context.lineDelimiter() : context.itemDelimiter();
    const ZKTextView delimiterView = ZKStringGetView(delimiter);
    if (ZKStringIsEmpty(text))
        return (void)context.check(ZKStringCopy(kZKEmptyString, result));
    if (delimiterView.isEmpty())
        return (void)context.raiseError(ZKExecError::SortErrorSorting);
    std::vector<ZKRange> chunks = chunksOf(ZKStringGetView(text), delimiterView, context.compareOptions());
    // The empty item after a last item delimiter is sorted with the others; the return that ends the last line is not
    // a line, and stays at the end.
    const bool endsLine = byLines && chunks.back().length == 0;
    if (endsLine)
        chunks.pop_back();

    // Folding may change lengths; then each chunk is folded on its own.
    ZKRef<ZKStringRef> source;
    if (!keySource(context, text, form, source))
        return;
    const bool sameUnits = source.get() == text || (ZKStringIsNative(source) && ZKStringIsNative(text));
    std::vector<ZKRange> sourceChunks =
        sameUnits ? chunks : chunksOf(ZKStringGetView(source), delimiterView, kZKStringOptionCompareExact);
    if (!sameUnits && endsLine && !sourceChunks.empty() && sourceChunks.back().length == 0)
        sourceChunks.pop_back();
    const bool foldedApart = sourceChunks.size() != chunks.size();

    ZKSorter sorter(context, form, key);
    const bool plain = !foldedApart && !key;
    if (!(plain ? sorter.makeKeys(source, sourceChunks, ZKSortKeys::BorrowedWherePlain)
                : sorter.makeKeys(text, chunks, ZKSortKeys::Made)))
        return;
    context.check(joinChunks(text, chunks, sorter.order(ascending), delimiter, endsLine, result));
}
