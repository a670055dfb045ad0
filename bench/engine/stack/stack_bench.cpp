// Creating, visiting, saving and loading stacks of many cards, and cards of many controls. Each size is run at 1,000
// and 10,000, which should cost about ten times as much, not a hundred; the stack whose background field holds a text
// on every card is saved at 1,600 and 16,000 cards.
#include "app/stack_services.h"
#include "controls/button/button.h"
#include "controls/control_factory.h"
#include "controls/field/field.h"
#include "foundation/string.h"
#include "lang/script_state.h"
#include "object/dispatch.h"
#include "render/font.h"
#include "runloop/display_connection.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack_file/stack_file_format.h"
#include "stack_file/stack_protection.h"
#include "support/names.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"
#include "system/system_globals.h"
#include "system/system_services.h"

#include <benchmark/benchmark.h>

namespace {

// Builds stacks in memory in three shapes: many cards sharing one background, one card with many
// groups, and cards with their own field texts and buttons. The benchmarks then time building
// them, looking up their parts, writing them to a byte string and reading them back. Services must
// be started before a stack is made, so each benchmark calls this first; the static lets the start
// run once. Stacks are held by a smart pointer whose deleter goes through the dispatcher, so the
// dispatcher must still exist when one is released.
void initializeOnce()
{
    [[maybe_unused]] static const bool initialized = ZKStackServicesStart();
}

// These stacks get the dispatcher as owner but are never appended to it, hence AlreadyOut. The
// smart pointer does not call the deleter for null.
struct StackDeleter {
    void operator()(ZKStack* stack) const { gZKDispatch->destroyStack(stack, ZKStackListing::AlreadyOut); }
};
using StackPtr = std::unique_ptr<ZKStack, StackDeleter>;

StackPtr emptyStack()
{
    StackPtr stack(ZKStackCreate());
    stack->setOwner(gZKDispatch);
    return stack;
}

// The group gets its id, owner and background flag before the stack receives it. The returned
// pointer is for placing the group on cards and is not to be deleted by the caller.
ZKGroup* addBackground(ZKStack& stack)
{
    auto* background = new ZKGroup;
    background->storeId(stack.allocateId());
    background->setOwner(&stack);
    background->setBackground(true);
    stack.addControl(background);
    return background;
}

// The id is stored before the card is appended, so callers can use card->id() at once, as the text
// setup does.
ZKCard* appendCard(ZKStack& stack)
{
    auto* card = new ZKCard;
    card->storeId(stack.allocateId());
    stack.appendCard(card);
    return card;
}

// All the cards show the same group: a count of 10,000 makes 10,000 cards and one background, so
// what grows is the card list and not the number of controls.
StackPtr stackOfCards(int64_t count)
{
    StackPtr stack = emptyStack();
    ZKGroup* background = addBackground(*stack);
    for (int64_t index = 0; index < count; ++index)
        appendCard(*stack)->addControl(background);
    return stack;
}

// The opposite shape: one card and many controls. Each group is entered both in the stack and on
// the card. They are groups because the visiting benchmark counts and looks up by that type.
StackPtr cardOfControls(int64_t count)
{
    StackPtr stack = emptyStack();
    ZKCard* card = appendCard(*stack);
    for (int64_t index = 0; index < count; ++index) {
        auto* group = new ZKGroup;
        group->storeId(stack->allocateId());
        group->setOwner(stack.get());
        stack->addControl(group);
        card->addControl(group);
    }
    return stack;
}

// Cards that each show a background field with a text of their own, and a button of their own.
StackPtr stackOfTexts(int64_t count)
{
    StackPtr stack = emptyStack();
    ZKGroup* background = addBackground(*stack);
    // The cast holds because a Field was asked for; the texts are set through ZKField.
    auto* field = static_cast<ZKField*>(ZKControlCreate(ZKObjectType::Field).release());
    field->storeId(stack->allocateId());
    // The field goes inside the background, so each card that shows the background shows this one
    // field.
    background->addControl(field);
    for (int64_t index = 0; index < count; ++index) {
        ZKCard* card = appendCard(*stack);
        card->addControl(background);
        std::unique_ptr<ZKControl> button = ZKControlCreate(ZKObjectType::Button);
        button->storeId(stack->allocateId());
        button->setOwner(stack.get());
        stack->addControl(button.get());
        // The stack was given the raw pointer one line above; releasing here ends the smart
        // pointer's hold, so the button is not deleted at the end of the turn.
        card->addControl(button.release());
        // The text is filed under the card's id, so a single field carries as many texts as there
        // are cards: 1,600 cards give 1,600 texts.
        field->setPlainText(card->id(), ZKStringFromNative("the text of card " + std::to_string(index)));
    }
    return stack;
}

// Writes to a memory handle, so no disk time is measured. The buffer is taken after the writing is
// done, since it then holds the complete file.
std::string save(ZKStack& stack)
{
    ZKIOHandlePtr memory = ZKServicesCreateMemoryHandle();
    std::string bytes;
    ZKDispatch::writeStackToStream(stack, *memory, kZKFileVersionUnicode);
    ZKServicesTakeHandleBuffer(memory, bytes);
    return bytes;
}

// Wraps the stack that was read, so that the caller's scope decides when it is destroyed.
StackPtr load(const std::string& bytes)
{
    ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
    return StackPtr(gZKDispatch->readStackFromStream(ZKSTR("/bench.kiv"), *stream));
}

void BM_CreateCards(benchmark::State& state)
{
    initializeOnce();
    // The stack is a temporary that dies at the end of the statement, so the time covers
    // destroying it as well as building it.
    for (auto _ : state)
        benchmark::DoNotOptimize(stackOfCards(state.range(0)));
}

// Every card by number and by id, as a script that walks the stack would.
void BM_VisitCards(benchmark::State& state)
{
    initializeOnce();
    StackPtr stack = stackOfCards(state.range(0));
    for (auto _ : state) {
        // Card numbers start at 1, so the last one equals the size. Each card is looked up twice,
        // by number and then by the id found. If a lookup walked the list, ten times the cards
        // would cost a hundred times as much.
        for (uint32_t number = 1; number <= stack->cards().size(); ++number) {
            ZKCard* card = stack->findCardByNumber(number);
            benchmark::DoNotOptimize(stack->findCardById(card->id()));
        }
    }
}

void BM_VisitControls(benchmark::State& state)
{
    initializeOnce();
    StackPtr stack = cardOfControls(state.range(0));
    ZKCard* card = stack->cards().first();
    for (auto _ : state) {
        // The count is taken anew in each pass and is part of the time.
        uint32_t count = card->countControls(ZKObjectType::Group);
        for (uint32_t number = 1; number <= count; ++number) {
            ZKControl* control = card->findControlByNumber(number, ZKObjectType::Group);
            benchmark::DoNotOptimize(card->getControlById(control->id(), ZKObjectType::Group));
        }
    }
}

void BM_SaveCards(benchmark::State& state)
{
    initializeOnce();
    StackPtr stack = stackOfCards(state.range(0));
    // Writes the same unchanged stack in each pass; building it stays outside the loop.
    for (auto _ : state)
        benchmark::DoNotOptimize(save(*stack));
}

void BM_SaveCardTexts(benchmark::State& state)
{
    initializeOnce();
    StackPtr stack = stackOfTexts(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(save(*stack));
}

void BM_LoadCards(benchmark::State& state)
{
    initializeOnce();
    // The source stack is a temporary and is gone after this line, so just its bytes remain while
    // loading is timed.
    std::string bytes = save(*stackOfCards(state.range(0)));
    for (auto _ : state) {
        // Destroyed at the end of the pass, so the time includes taking the loaded stack down.
        StackPtr loaded = load(bytes);
        benchmark::DoNotOptimize(loaded.get());
    }
}

void BM_LoadControls(benchmark::State& state)
{
    initializeOnce();
    std::string bytes = save(*cardOfControls(state.range(0)));
    for (auto _ : state) {
        StackPtr loaded = load(bytes);
        // The saved stack has a single card, so the first card holds all the controls that were
        // written.
        benchmark::DoNotOptimize(loaded->cards().first()->controls().size());
    }
}

BENCHMARK(BM_CreateCards)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisitCards)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisitControls)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCards)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveCardTexts)->Arg(1600)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCards)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadControls)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
