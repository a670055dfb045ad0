// Values and containers. The benchmarks that take a size run at several, ten times apart: each should take little
// more than ten times as long as the one before, the excess being the cost of outgrowing a cache.
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/ref.h"
#include "foundation/string.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Measures creating numbers and names, converting text, and filling, reading and copying arrays,
// data and lists. This function gives the container benchmarks their three sizes, which they read
// back through state.range(). Several of them change a container and copy it by turns, so an
// implementation that duplicates the contents at each turn would show as quadratic growth. Inputs
// meant to be free of charge are prepared before the loop; containers made inside it are also
// released there, so their release is timed.
void growingSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
}

// Fills keys 1 to count, each with its own number as value. Callers rely on the keys starting at 1
// and having no gaps.
ZKRef<ZKArrayRef> makeSequence(int32_t count)
{
    ZKRef<ZKArrayRef> array;
    ZKArrayCreateMutable(array.out());
    for (int32_t index = 1; index <= count; ++index) {
        ZKRef<ZKNumberRef> number;
        ZKNumberCreateWithInteger(index, number.out());
        ZKArrayStoreValueAtIndex(array, index, number);
    }
    return array;
}

void createAndReleaseNumber(benchmark::State& state)
{
    for (auto _ : state) {
        // The reference ends with the pass, so creation and release are timed together.
        ZKRef<ZKNumberRef> number;
        benchmark::DoNotOptimize(ZKNumberCreateWithReal(1.5, number.out()));
    }
}
BENCHMARK(createAndReleaseNumber);

// Takes a function and not a string, so that ZKSTR is evaluated when the benchmark runs and not
// during static initialization, when the cases are registered.
void convertTextToReal(benchmark::State& state, ZKStringRef (*text)())
{
    double value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ZKTypeConvertStringToReal(text(), value));
}
BENCHMARK_CAPTURE(convertTextToReal, integer, [] { return ZKSTR("123456"); });
BENCHMARK_CAPTURE(convertTextToReal, real, [] { return ZKSTR("1234.5678"); });
// Not a number, so this case times the path on which conversion fails.
BENCHMARK_CAPTURE(convertTextToReal, word, [] { return ZKSTR("nothing"); });

void findExistingName(benchmark::State& state)
{
    // Makes the name before the timing, so that the first pass also finds it existing.
    benchmark::DoNotOptimize(ZKNAME("mouseDown"));
    for (auto _ : state) {
        ZKRef<ZKNameRef> name;
        benchmark::DoNotOptimize(ZKNameCreate(ZKSTR("mouseDown"), name.out()));
    }
}
BENCHMARK(findExistingName);

void storeByIndex(benchmark::State& state)
{
    // The temporary array lives to the end of the statement, so each pass builds and releases a
    // whole array.
    for (auto _ : state)
        benchmark::DoNotOptimize(makeSequence(state.range()).get());
}
BENCHMARK(storeByIndex)->Apply(growingSizes);

void fetchByIndex(benchmark::State& state)
{
    const ZKRef<ZKArrayRef> array = makeSequence(state.range());
    ZKValueRef value = nullptr;
    for (auto _ : state) {
        // Runs from 1 to the size inclusive, matching the keys that makeSequence stored, so each
        // fetch finds a value.
        for (int32_t index = 1; index <= state.range(); ++index)
            benchmark::DoNotOptimize(ZKArrayFetchValueAtIndex(array, index, value));
    }
}
BENCHMARK(fetchByIndex)->Apply(growingSizes);

void storeByText(benchmark::State& state)
{
    // The strings "word0", "word1" and so on are formatted ahead, which leaves name creation and
    // storing in the timed part.
    std::vector<ZKRef<ZKStringRef>> words(state.range());
    for (size_t index = 0; index < words.size(); ++index)
        ZKStringFormat(words[index].out(), "word%zu", index);

    for (auto _ : state) {
        ZKRef<ZKArrayRef> array;
        ZKArrayCreateMutable(array.out());
        for (ZKStringRef word : words) {
            ZKRef<ZKNameRef> key;
            ZKNameCreate(word, key.out());
            ZKArrayStoreValue(array, ZKKeyCase::Insensitive, key, kZKTrue);
        }
    }
}
BENCHMARK(storeByText)->Apply(growingSizes);

// What a script does that passes a table to a function between changes of its rows.
void storeNestedAndCopyByTurns(benchmark::State& state)
{
    for (auto _ : state) {
        ZKRef<ZKArrayRef> table;
        ZKArrayCreateMutable(table.out());
        for (int32_t index = 1; index <= state.range(); ++index) {
            ZKRef<ZKNameRef> row;
            ZKNameCreateWithIndex(index, row.out());
            // A path of two keys: index 3 stores true at table[3]["column"], in a row that does
            // not exist before.
            const ZKNameRef path[] = {row, ZKNAME("column")};
            ZKArrayStoreValueOnPath(table, ZKKeyCase::Insensitive, path, std::size(path), kZKTrue);
            ZKRef<ZKArrayRef> copy;
            // The copy is released before the next store. Were the rows duplicated at each turn,
            // 10,000 turns would touch 1 + 2 + ... + 10,000 = 50,005,000 of them.
            ZKArrayCopy(table, copy.out());
        }
    }
}
BENCHMARK(storeNestedAndCopyByTurns)->Apply(growingSizes);

// Adding at one end and removing at the other leaves a trail of deleted slots.
void useArrayAsQueue(benchmark::State& state)
{
    // The queue holds a tenth of the turns, so its contents are replaced ten times over: 10,000
    // turns on 1,000 entries.
    const auto length = static_cast<int32_t>(state.range() / 10);
    for (auto _ : state) {
        const ZKRef<ZKArrayRef> queue = makeSequence(length);
        for (int32_t head = 1; head <= state.range(); ++head) {
            // Each key removed was stored earlier, by makeSequence or by a previous turn. With a
            // length of 1,000, the first turn removes 1 and stores 1,001, and the last removes
            // 10,000 and stores 11,000; the number of entries is the same after each turn.
            ZKArrayRemoveValueAtIndex(queue, head);
            ZKArrayStoreValueAtIndex(queue, head + length, kZKTrue);
        }
    }
}
BENCHMARK(useArrayAsQueue)->Apply(growingSizes);

void appendToDataAndCopyByTurns(benchmark::State& state)
{
    for (auto _ : state) {
        ZKRef<ZKDataRef> data;
        ZKDataCreateMutable(0, data.out());
        for (int64_t turn = 0; turn < state.range(); ++turn) {
            // Five bytes without the terminating zero. After 10,000 turns the data holds 50,000
            // bytes, yet copying it in full at each turn would move about 250 million.
            ZKDataAppendBytes(data, "bytes", 5);
            ZKRef<ZKDataRef> copy;
            ZKDataCopy(data, copy.out());
        }
    }
}
BENCHMARK(appendToDataAndCopyByTurns)->Apply(growingSizes);

void pushOntoListAndCopyByTurns(benchmark::State& state)
{
    for (auto _ : state) {
        ZKRef<ZKProperListRef> list;
        ZKProperListCreateMutable(list.out());
        for (int64_t turn = 0; turn < state.range(); ++turn) {
            // The same value is pushed at each turn, so what is measured is the list's own growth
            // and copying, not the making of elements.
            ZKProperListPushElementOntoBack(list, kZKTrue);
            ZKRef<ZKProperListRef> copy;
            ZKProperListCopy(list, copy.out());
        }
    }
}
BENCHMARK(pushOntoListAndCopyByTurns)->Apply(growingSizes);

} // namespace
