// Building a list and a string element by element in builder-language code. A target that nothing else holds is
// changed in place, so ten times the length should take about ten times as long.
#include "foundation/base.h"
#include "foundation/foreign.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/system/system.h"
#include "script/builder/assembler.h"
#include "script/stdlib/startup.h"

#include <benchmark/benchmark.h>

namespace {

using enum ZKScriptParameterMode;
using Kind = ZKScriptDefinitionKind;

// A library with two handlers that repeat an append as often as their count says.
ZKScriptInstance* buildLibrary()
{
    // Both handlers share this module, so the imports and the signature are declared once and used
    // by index in each body.
    ZKScriptAssembler module(ZKScriptModuleKind::Library, "com.example.building");
    const uint32_t builtin = module.dependency("__builtin__");
    const uint32_t any = module.optional(module.importType(builtin, "any"));
    const uint32_t uint = module.importType(builtin, "uint");
    const uint32_t repeat = module.import(builtin, "RepeatCounted", Kind::Handler);
    const uint32_t push =
        module.import(module.dependency("com.vexel.list"), "ZKListExecPushSingleElementOnto", Kind::Handler);
    const uint32_t append =
        module.import(module.dependency("com.vexel.string"), "ZKStringExecPutStringAfter", Kind::Handler);
    // One in-out count comes in and a value goes out. The result type is the optional form of
    // "any", so a list and a string fit the same signature.
    const uint32_t signature = module.handlerType(any, {{InOut, "rCount", uint}});
    // Count comes first because it is the register of the only parameter: neither handler assigns
    // it before use. The others are locals that each handler fills itself.
    enum Register : uint32_t { Count, Target, Element, Front, More };

    module.beginHandler("BuildList", signature);
    uint32_t top = module.label();
    uint32_t done = module.label();
    module.assignConstant(Target, module.value(kZKEmptyProperList));
    module.assignConstant(Element, module.string("x"));
    module.assignConstant(Front, module.value(kZKFalse));
    module.place(top);
    // The test stands before the body. With a count of 3 the repeat answers true three times and
    // false the fourth, so three elements are pushed; with 0 the empty list is returned.
    module.invoke(repeat, More, {Count});
    module.jumpIfFalse(More, done);
    // The push has no result that matters here, so it names More, which the repeat at the top
    // overwrites before the next jump reads it.
    module.invoke(push, More, {Element, Front, Target});
    module.jump(top);
    module.place(done);
    module.ret(Target);
    module.endHandler();

    module.beginHandler("BuildString", signature);
    // The C++ variables are reused, but the second handler needs labels of its own.
    top = module.label();
    done = module.label();
    module.assignConstant(Target, module.string(""));
    module.assignConstant(Element, module.string("x"));
    module.place(top);
    module.invoke(repeat, More, {Count});
    module.jumpIfFalse(More, done);
    module.invoke(append, More, {Element, Target});
    module.jump(top);
    module.place(done);
    module.ret(Target);
    module.endHandler();

    ZKScriptModule* loaded = nullptr;
    ZKScriptInstance* instance = nullptr;
    // The order counts: `loaded` is filled by the first call, checked by the second and
    // instantiated by the third. A failure ends the program, since there would be nothing to
    // measure.
    if (!module.load(loaded) || !ZKScriptEnsureModuleIsUsable(loaded) ||
        !ZKScriptCreateInstanceOfModule(loaded, instance))
        std::abort();
    return instance;
}

// Sets the engine up on the first call and hands the same instance to every later one, so both
// benchmarks and all their sizes share one library. The instance is never released and lives as
// long as the process.
ZKScriptInstance* library()
{
    static ZKScriptInstance* const instance = [] {
        if (!ZKInitialize() || !ZKSInitialize() || !ZKModulesInitialize() || !ZKScriptInitialize())
            std::abort();
        return buildLibrary();
    }();
    return instance;
}

void build(benchmark::State& state, const char* handler)
{
    // Fetched ahead of the timed loop, so that the one-time set-up isn't counted in the first
    // measurement.
    ZKScriptInstance* instance = library();
    const auto count = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        // Made anew in each iteration because the handler takes its count as in-out and counts it
        // down; a counter used twice would leave the second run with nothing to do.
        ZKForeignValueRef counter = nullptr;
        ZKForeignValueCreate(kZKUIntTypeInfo, const_cast<uint32_t*>(&count), counter);
        ZKValueRef arguments[] = {counter};
        ZKValueRef result = nullptr;
        if (!ZKScriptCallHandlerOfInstance(instance, (ZKNAME)(handler), arguments, 1, result))
            std::abort();
        ZKValueRelease(result);
        // The call may have put another value in the slot of the in-out parameter, so the slot is
        // released and not `counter`.
        ZKValueRelease(arguments[0]);
    }
    // Complexity() fits its curve against this number; without it there is no length to set the
    // times against.
    state.SetComplexityN(state.range(0));
}

// The text has to match the name given to beginHandler, because the handler is looked up by it at
// run time.
void BuildList(benchmark::State& state)
{
    build(state, "BuildList");
}

void BuildString(benchmark::State& state)
{
    build(state, "BuildString");
}

// Two lengths a factor of ten apart make the growth visible: in-place appends take about 10 times
// as long at 10000, while copying the target on each append would tend towards 100 times.
BENCHMARK(BuildList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BuildString)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace
