// The string operations that scripts lean on. Where there are two sizes, the time for an item should be the same in
// both.
#include <benchmark/benchmark.h>

#include "foundation/ref.h"
#include "foundation/string.h"
#include "foundation/text/string_chunks.h"

namespace {

using String = ZKRef<ZKStringRef>;

// Times appending, copying, chunk lookup, counting, searching and joining on strings made by
// repeating a short sample line. The samples differ in script: plain ASCII, Cyrillic, and text
// with combining marks, so that the cost of each kind shows separately. Sized benchmarks report
// items processed, which lets the time per item be compared between 10,000 and 100,000. Texts and
// needles are built before the timed loops.
constexpr const char* kNative = "The quick brown fox, the lazy dog\n";
constexpr const char* kCyrillic = "Съешь же ещё этих, да выпей чаю\n";
// Here a visible character can take several code points: e followed by U+0301 counts as one
// grapheme, so grapheme indices and string positions drift apart.
constexpr const char* kCombining = "cafe\u0301 \U0001F600 and cre\u0300me, s'il vous plai\u0302t\n";

// Builds the text by padding an empty mutable string with count copies of the line; a count of 1
// gives the line itself.
String repeated(const char* line, int64_t count)
{
    String piece, text;
    ZKStringCreateWithUTF8(line, piece.out());
    ZKStringCreateMutable(0, text.out());
    ZKStringPad(text, 0, static_cast<uint32_t>(count), piece);
    text.transform(ZKStringCopyAndRelease);
    return text;
}

void twoSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
}

// put line after text; get the length of text
void appendThenRead(benchmark::State& state, const char* line)
{
    String piece = repeated(line, 1);
    for (auto _ : state) {
        String text;
        // Each pass starts again from an empty string, so it grows through the same lengths as the
        // one before.
        ZKStringCreateMutable(0, text.out());
        for (int64_t i = 0; i < state.range(); ++i) {
            ZKStringAppend(text, piece);
            String value;
            // The copy is dropped before the next append. If copying duplicated the text, the loop
            // would cost the square of its size.
            ZKStringCopy(text, value.out());
            benchmark::DoNotOptimize(ZKStringCountGraphemesInRange(value, kZKRangeAll));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range());
}
BENCHMARK_CAPTURE(appendThenRead, native, kNative)->Apply(twoSizes);
BENCHMARK_CAPTURE(appendThenRead, cyrillic, kCyrillic)->Apply(twoSizes);
BENCHMARK_CAPTURE(appendThenRead, combining, kCombining)->Apply(twoSizes);

// Copies the units that `locate` gives for each index in turn.
template <typename Locate>
void readEach(benchmark::State& state, ZKStringRef text, Locate locate)
{
    for (auto _ : state) {
        for (uint32_t i = 0; i < state.range(); ++i) {
            ZKRange units;
            String chunk;
            // Asks for one chunk at a time, counted from 0. Nothing is carried from one index to
            // the next here, so a lookup that starts from the front each time shows up in the
            // larger size.
            locate(ZKRange{i, 1}, units);
            ZKStringCopySubstring(text, units, chunk.out());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range());
}

void successiveChars(benchmark::State& state, const char* line)
{
    // Each sample line has more than 20 graphemes, so there is one for every index: 10,000 / 20 =
    // 500 copies of the 34 in the ASCII line make 17,000.
    String text = repeated(line, state.range() / 20);
    readEach(state, text, [&](ZKRange chunk, ZKRange& units) { ZKStringMapGraphemeIndices(text, chunk, units); });
}
BENCHMARK_CAPTURE(successiveChars, native, kNative)->Apply(twoSizes);
BENCHMARK_CAPTURE(successiveChars, cyrillic, kCyrillic)->Apply(twoSizes);
BENCHMARK_CAPTURE(successiveChars, combining, kCombining)->Apply(twoSizes);

void successiveLines(benchmark::State& state, const char* line)
{
    // A sample ends in one line break, so the number of copies is the number of lines and each
    // index finds one.
    String text = repeated(line, state.range());
    readEach(state, text, [&](ZKRange chunk, ZKRange& units) {
        ZKStringForwardDelimitedRegion(text, kZKRangeAll, kZKLineEndString, chunk, kZKStringOptionCompareFolded, units);
    });
}
BENCHMARK_CAPTURE(successiveLines, native, kNative)->Apply(twoSizes);
BENCHMARK_CAPTURE(successiveLines, cyrillic, kCyrillic)->Apply(twoSizes);

void countChunks(benchmark::State& state, const char* line, ZKTextChunkType type)
{
    String text = repeated(line, 10'000);
    for (auto _ : state) {
        // A new iterator in each pass, so that counting starts from the beginning of the text.
        auto chunks = ZKChunkCreateTextChunkIterator(text, nullptr, type, kZKLineEndString, kZKCommaString,
                                                     kZKStringOptionCompareFolded);
        benchmark::DoNotOptimize(chunks->countChunks());
    }
    // Items are units of text here and not chunks, so the line and word cases can be compared
    // directly.
    state.SetItemsProcessed(state.iterations() * ZKStringGetLength(text));
}
BENCHMARK_CAPTURE(countChunks, lines, kNative, ZKTextChunkType::Line);
BENCHMARK_CAPTURE(countChunks, words, kNative, ZKTextChunkType::Word);

// The needle must not occur, or the search would stop early. Both needles share a beginning with
// the sample: "the lazy cat" agrees with "the lazy dog" for nine characters before it fails, once
// in each line.
void caselessSearch(benchmark::State& state, const char* line, const char* absent)
{
    String text = repeated(line, 10'000), needle = repeated(absent, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ZKStringContains(text, needle, kZKStringOptionCompareFolded));
    state.SetItemsProcessed(state.iterations() * ZKStringGetLength(text));
}
BENCHMARK_CAPTURE(caselessSearch, native, kNative, "the lazy cat");
BENCHMARK_CAPTURE(caselessSearch, cyrillic, kCyrillic, "ещё тех");

void joinShortStrings(benchmark::State& state)
{
    for (auto _ : state) {
        String joined;
        // The result is released at the end of each pass, so the time covers making and freeing
        // the string.
        ZKStringCreateWithStrings(joined.out(), kZKTrueString, kZKMixedString);
    }
}
BENCHMARK(joinShortStrings);

} // namespace
