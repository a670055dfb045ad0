#include "exec/strings/sorting.h"

#include "exec/date_time/date_conversion.h"

#include "foundation/data.h"
#include "foundation/memory.h"
#include "foundation/string.h"
#include "foundation/text/locale.h"
#include "lang/execution_context.h"
#include "lang/expression.h"
#include "lang/script_state.h"
#include "lang/variable.h"
#include "support/error_list.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <numeric>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr double kNoNumber = std::numeric_limits<double>::lowest();

// The chunks of the text between delimiters; a trailing delimiter makes no empty last chunk.
std::vector<ZKRange> chunksOf(std::u16string_view text, std::u16string_view delimiter, ZKStringRef string,
                              ZKStringRef delimiterString, ZKStringOptions options)
{
    std::vector<ZKRange> chunks;
    const uint32_t length = uint32_t(text.size());
    uint32_t start = 0;
    const bool exact = options == kZKStringOptionCompareExact || delimiter.size() != 1 ||
                       !(delimiter[0] < 'A' || (delimiter[0] > 'Z' && delimiter[0] < 'a') || delimiter[0] > 'z');
    while (start < length) {
        uint32_t end = length;
        uint32_t after = length;
        if (exact || delimiter.empty()) {
            const size_t found = delimiter.empty() ? std::u16string_view::npos : text.find(delimiter, start);
            if (found != std::u16string_view::npos)
                end = uint32_t(found), after = end + uint32_t(delimiter.size());
        } else {
            ZKRange found = {0, 0};
            if (ZKStringFind(string, {start, length - start}, delimiterString, options, &found))
                end = found.offset, after = found.end();
        }
        chunks.push_back({start, end - start});
        start = after;
    }
    return chunks;
}

// A number from the start of a text: the conversion of the whole, or else the longest run of digits and signs.
double numericKey(const ZKExecutionContext& context, std::u16string_view text, ZKStringRef whole, ZKRange range)
{
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    std::string run;
    for (size_t at = start; at < text.size(); ++at) {
        const char16_t unit = text[at];
        if (!((unit >= '0' && unit <= '9') || unit == '+' || unit == '-' || unit == '.'))
            break;
        run += char(unit);
    }
    double number = 0;
    const char* first = run.data() + (run.starts_with('+') ? 1 : 0);
    const auto [end, error] = std::from_chars(first, run.data() + run.size(), number);
    if (error == std::errc() && end == run.data() + run.size() && start + run.size() == text.size())
        return number;
    // What is more than a plain decimal goes through the full conversion.
    ZKRef<ZKStringRef> piece;
    if (ZKStringCopySubstring(whole, range, piece.out()) && context.convertToReal(piece.get(), number))
        return number;
    if (run.empty() || error != std::errc())
        return kNoNumber;
    return number;
}

} // namespace

ZKSorter::ZKSorter(ZKExecutionContext& context, ZKSortWord form, ZKExpression* key)
    : m_context(context), m_form(form), m_key(key)
{}

ZKSorter::~ZKSorter()
{
    if (m_collator)
        ZKLocaleCollatorRelease(m_collator);
}

bool ZKSorter::makeKeys(ZKStringRef text, const std::u16string& units, const std::vector<ZKRange>& chunks, bool plain)
{
    m_plain = plain && !m_key && m_form != ZKSortWord::International && m_form != ZKSortWord::DateTime;
    for (ZKRange chunk : chunks)
        if (!addKey(text, units, chunk))
            return false;
    return true;
}

std::vector<uint32_t> ZKSorter::order(bool ascending) const
{
    std::vector<uint32_t> indices(count());
    std::iota(indices.begin(), indices.end(), 0u);
    if (ascending)
        std::ranges::stable_sort(indices, [this](uint32_t left, uint32_t right) { return less(left, right); });
    else
        std::ranges::stable_sort(indices, [this](uint32_t left, uint32_t right) { return less(right, left); });
    return indices;
}

size_t ZKSorter::count() const
{
    return hasNumberKeys()                       ? m_keys.numbers.size()
           : m_form == ZKSortWord::International ? m_keys.bytes.size()
                                                 : m_keys.ranges.size();
}

bool ZKSorter::less(uint32_t left, uint32_t right) const
{
    if (!m_keys.isLast.empty() && m_keys.isLast[left] != m_keys.isLast[right])
        return m_keys.isLast[right];
    if (hasNumberKeys())
        return m_keys.numbers[left] < m_keys.numbers[right];
    if (m_form == ZKSortWord::International)
        return m_keys.bytes[left] < m_keys.bytes[right];
    const std::u16string_view units = m_keys.units;
    const ZKRange a = m_keys.ranges[left];
    const ZKRange b = m_keys.ranges[right];
    return units.substr(a.offset, a.length) < units.substr(b.offset, b.length);
}

bool ZKSorter::makeCollator()
{
    return m_collator || ZKLocaleCollatorCreate(
                             kZKDefaultLocale, ZKLocaleCollatorFlagsForOptions(m_context.compareOptions()), m_collator);
}

// The chunk itself, or what the key expression makes of it.
bool ZKSorter::keyText(ZKStringRef text, ZKRange chunk, ZKRef<ZKStringRef>& result)
{
    if (!ZKStringCopySubstring(text, chunk, result.out()))
        return m_context.fail();
    if (!m_key)
        return true;
    ZKScopedErrorLock quiet;
    gZKScript.each->setValue(result.get());
    ZKRef<ZKValueRef> value;
    ZKRef<ZKStringRef> answer;
    if (m_context.evalExprAsValue(m_key, ZKExecError::SortErrorSorting, value) &&
        m_context.convertToString(value, answer))
        result = std::move(answer);
    m_context.clearFailure();
    return true;
}

bool ZKSorter::addKey(ZKStringRef text, const std::u16string& units, ZKRange chunk)
{
    if (m_plain) {
        const std::u16string_view piece = std::u16string_view(units).substr(chunk.offset, chunk.length);
        if (m_form == ZKSortWord::Numeric)
            m_keys.numbers.push_back(numericKey(m_context, piece, text, chunk));
        else
            appendUnits(piece);
        return true;
    }
    ZKRef<ZKStringRef> key;
    return keyText(text, chunk, key) && addKeyText(key);
}

bool ZKSorter::addKeyText(ZKStringRef key)
{
    if (!m_keys.isLast.empty())
        m_keys.isLast.push_back(false);
    const std::u16string keyUnits = ZKStringToStdUTF16(key);
    if (m_form == ZKSortWord::Numeric) {
        m_keys.numbers.push_back(numericKey(m_context, keyUnits, key, {0, uint32_t(keyUnits.size())}));
    } else if (m_form == ZKSortWord::DateTime) {
        m_keys.numbers.push_back(dateTimeKey(key));
    } else if (m_form == ZKSortWord::International) {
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

void ZKSorter::addLastKey()
{
    m_keys.isLast.resize(count());
    if (hasNumberKeys())
        m_keys.numbers.push_back(std::numeric_limits<double>::max());
    else if (m_form == ZKSortWord::International)
        m_keys.bytes.emplace_back();
    else
        appendUnits({});
    m_keys.isLast.push_back(true);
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

} // namespace

void ZKInterfaceExecSortContainer(ZKExecutionContext& context, ZKStringRef text, bool byLines, bool ascending,
                                  ZKSortWord form, ZKExpression* key, ZKStringRef& result)
{
    const ZKStringRef delimiter = byLines ? context.lineDelimiter() : context.itemDelimiter();
    const std::u16string units = ZKStringToStdUTF16(text);
    const std::u16string delimiterUnits = ZKStringToStdUTF16(delimiter);
    const std::vector<ZKRange> chunks = chunksOf(units, delimiterUnits, text, delimiter, context.compareOptions());

    // Folding may change lengths; then each chunk is folded on its own.
    ZKRef<ZKStringRef> source;
    if (!keySource(context, text, form, source))
        return;
    std::u16string sourceUnits = ZKStringToStdUTF16(source);
    std::vector<ZKRange> sourceChunks =
        chunksOf(sourceUnits, delimiterUnits, source, delimiter, kZKStringOptionCompareExact);
    const bool foldedApart = sourceChunks.size() != chunks.size();

    ZKSorter sorter(context, form, key);
    const bool plain = !foldedApart && !key;
    if (!(plain ? sorter.makeKeys(source, sourceUnits, sourceChunks, true)
                : sorter.makeKeys(text, units, chunks, false)))
        return;

    ZKRef<ZKStringRef> output;
    if (!context.check(ZKStringCreateMutable(uint32_t(units.size()), output.out())))
        return;
    bool first = true;
    for (uint32_t index : sorter.order(ascending)) {
        if (!first && !context.check(ZKStringAppend(output, delimiter)))
            return;
        first = false;
        if (!context.check(ZKStringAppendSubstring(output, text, chunks[index])))
            return;
    }
    context.check(ZKStringCopyAndRelease(output.release(), result));
}
