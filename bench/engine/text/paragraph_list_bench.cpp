// Appending lines to styled text one by one, and reading them back by number. 100,000 lines should cost about ten
// times as much as 10,000, not a hundred.
#include "foundation/string.h"
#include "text/paragraph_list.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

ZKRef<ZKStringRef> lineText(int64_t line)
{
    ZKRef<ZKStringRef> text;
    ZKStringCreateWithCString(("line " + std::to_string(line)).c_str(), text.out());
    return text;
}

// As a script that puts each line after the field's text does it: a break, then the line, at the end.
void appendLines(benchmark::State& state)
{
    const int64_t count = state.range(0);
    for (auto _ : state) {
        ZKParagraphList list(std::make_unique<ZKParagraph>());
        for (int64_t line = 0; line < count; line++) {
            const int32_t end = list.length();
            list.replaceRange({end, end}, lineText(line), ZKDeletionMode::LeaveNothing);
            list.replaceRange({list.length(), list.length()}, ZKSTR("\n"), ZKDeletionMode::LeaveNothing);
        }
        benchmark::DoNotOptimize(list.length());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void readLinesByNumber(benchmark::State& state)
{
    const int64_t count = state.range(0);
    ZKParagraphList list;
    for (int64_t line = 0; line < count; line++)
        list.append(std::make_unique<ZKParagraph>(lineText(line)));
    for (auto _ : state) {
        int64_t total = 0;
        for (int64_t line = 0; line < count; line++) {
            const ZKParagraph* paragraph = list.at(static_cast<uint32_t>(line));
            const int32_t start = list.startOf(*paragraph);
            ZKRef<ZKStringRef> text = list.textOfRange({start, start + paragraph->length()});
            total += ZKStringGetLength(text);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Typing one character in the middle of the text, and reading the whole text after it.
void typeAndReadText(benchmark::State& state)
{
    const int64_t count = state.range(0);
    ZKParagraphList list;
    for (int64_t line = 0; line < count; line++)
        list.append(std::make_unique<ZKParagraph>(lineText(line)));
    ZKParagraph& middle = *list.at(static_cast<uint32_t>(count / 2));
    for (auto _ : state) {
        middle.setFocusIndex(0);
        middle.insertTextAtFocus(ZKSTR("x"));
        benchmark::DoNotOptimize(list.text());
    }
}

} // namespace

BENCHMARK(appendLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(readLinesByNumber)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(typeAndReadText)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
