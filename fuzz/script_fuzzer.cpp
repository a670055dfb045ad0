// Reads arbitrary bytes as a script. Whatever the text, parsing it must end, and what it builds must describe itself
// to the syntax trace log and be deleted without fault. A script that parses then becomes the script of a stack, the
// way a script-only stack file is read, and each of its handlers is dispatched to that stack in turn, the way a test
// runner dispatches a test. Its stacks and the values of the globals it set are gone before the next input.
//
// A run is kept sound and quick by the set-up alone, and the language is what a user has: secure mode
// withholds the disk, the network, processes and everything else that reaches out of the process; there is no user
// interface, so no dialog waits for anyone; standard input is empty; the wait lets no time pass; the recursion limit is
// low; and once an input has used its time or its share of memory, the running handlers are stopped as the abort key
// stops them. Single blocks beyond a cap fail to allocate, so that the engine's own report of failed allocation is
// exercised.
#include "app/engine_lifecycle.h"
#include "exec/engine/messages.h"
#include "foundation/base.h"
#include "foundation/string.h"
#include "foundation/system/system.h"
#include "fuzz/fuzzer_signals.h"
#include "lang/debugger.h"
#include "lang/execution_context.h"
#include "lang/handler_list.h"
#include "lang/script_state.h"
#include "lang/syntax_trace.h"
#include "lang/variable.h"
#include "object/current_tool.h"
#include "object/deletion_pool.h"
#include "object/dispatch.h"
#include "object/editing_settings.h"
#include "object/message_state.h"
#include "runloop/display_connection.h"
#include "runloop/execution_state.h"
#include "runloop/input_globals.h"
#include "runloop/runloop_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/stack_list.h"
#include "stack/window_settings.h"
#include "support/error_list.h"
#include "support/geometry.h"
#include "support/names.h"
#include "support/result.h"
#include "support/secure_mode.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"
#include "system/services.h"
#include "system/system_globals.h"
#include "system/system_services.h"

#include <sanitizer/allocator_interface.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// What one input may spend. The time is that of a sanitized build.
constexpr double kSecondsPerInput = 0.2;
constexpr size_t kBytesPerInput = size_t{128} << 20;
// Machine stack that handlers may use, in bytes: a few dozen nested calls in a sanitized build.
constexpr uint32_t kRecursionLimit = 128 * 1024;
// Handlers beyond this many are not dispatched.
constexpr size_t kMaxHandlersRun = 32;

constexpr std::string_view kScriptHeader = "script \"Fuzz\"\n";

// The expectations that the project's test scripts call, as a back script, so that their bodies run on past the first
// check. An expected error runs its statements as the test runner does; the rest check nothing.
constexpr std::string_view kLibraryScript = R"(script "FuzzLibrary"
command expectEqual pActual, pExpected
end expectEqual
command expectTrue pValue
end expectTrue
command expectFalse pValue
end expectFalse
command expectError pStatements, pCode
   try
      do pStatements
   catch tErrors
   end try
end expectError
command expectParseError pStatements, pCode
   if there is no stack "ParseProbe" then create invisible stack "ParseProbe"
   set the script of stack "ParseProbe" to "on probe" & return & pStatements & return & "end probe"
end expectParseError
command expectCases pTable
end expectCases
function testFolder
   return empty
end testFolder
function testProgram
   return empty
end testProgram
)";

// Where an input stands against what it may spend.
struct Budget {
    double deadline = 0;
    size_t byteLimit = 0;
    bool isSpent = false;

    void start()
    {
        deadline = ZKServicesGetCurrentTime() + kSecondsPerInput;
        byteLimit = __sanitizer_get_current_allocated_bytes() + kBytesPerInput;
        isSpent = false;
    }

    // Once spent, it stays spent until the next input.
    bool check()
    {
        isSpent =
            isSpent || ZKServicesGetCurrentTime() > deadline || __sanitizer_get_current_allocated_bytes() > byteLimit;
        return isSpent;
    }
};
Budget budget;

// Stands in for the user at the abort key. The wait runs what is due and lets no time pass.
class FuzzDisplay : public ZKDisplayConnection {
public:
    bool wait(double, ZKWaitOptions options) override
    {
        if (abortKey())
            return true;
        double now = ZKServicesGetCurrentTime();
        double wakeUp = now;
        handlePendingMessages(now, wakeUp, options);
        return gZKRunLoop.quit;
    }

    bool abortKey() override
    {
        if (!budget.check())
            return false;
        // Nobody will answer a debugger that waits for its trace to be returned, nor close a modal stack: the
        // user quits instead.
        gZKDebugger.traceAbort = true;
        gZKAttention.exitToTop = true;
        gZKRunLoop.quit = true;
        return true;
    }
};

// The process-wide settings that scripts change and that hold no object, as they were before the first input.
struct Settings {
    ZKInputSettings input;
    ZKEditingSettings editing;
    ZKGridSettings grid;
    ZKToolGlobals tool;
    ZKWindowSettings windows;

    void save()
    {
        input = gZKInputSettings;
        editing = gZKEditing;
        grid = gZKGrid;
        tool = gZKTool;
        windows = gZKWindowSettings;
    }

    void restore() const
    {
        gZKInputSettings = input;
        gZKEditing = editing;
        gZKGrid = grid;
        gZKTool = tool;
        gZKWindowSettings = windows;
    }
};
Settings initialSettings;

// The engine comes up as the program starts it with no user interface, then takes the fuzzer's display.
bool initialize()
{
    const ZKFuzzerSignalsKept kept;
    if (!ZKInitialize() || !ZKSInitialize() || !ZKEnginePrepare())
        return false;
    gZKSystem.noUserInterface = true;
    const ZKStringRef arguments[] = {ZKSTR("vexel")};
    if (!ZKEngineOpen(arguments, {}))
        return false;
    delete std::exchange(gZKDisplay, new FuzzDisplay);
    // Standard input is outside the process too: it is at its end.
    static const ZKIOHandlePtr noInput = ZKServicesOpenMemoryHandle(nullptr, 0);
    gZKSystem.standardInput = noInput.get();
    ZKSecureModeForbid(kZKAllFacilities);
    gZKScript.recursionLimit = kRecursionLimit;
    ZKRecursionBoundsChanged();
    // As after an alarm signal, loops look up at every pass, and so find out at once when the budget is spent.
    gZKAttention.alarm = true;
    initialSettings.save();
    return gZKDisplay->open();
}

// Null when the text is no script-only stack.
ZKStack* loadScriptOnlyStack(std::string bytes)
{
    if (!bytes.starts_with("script "))
        bytes.insert(0, kScriptHeader);
    ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
    ZKStack* stack = gZKDispatch->readStackFromStream(ZKSTR("/fuzz.kiv"), *stream);
    if (stack)
        gZKDispatch->adoptLoadedStack(stack);
    return stack;
}

struct HandlerToRun {
    ZKHandlerKind kind;
    ZKRef<ZKNameRef> name;
};

// The public message and function handlers of the stack's script, in the order of its handler list.
std::vector<HandlerToRun> listHandlers(ZKStack& stack)
{
    std::vector<HandlerToRun> handlers;
    ZKHandlerList* list = stack.handlerList();
    if (!list)
        return handlers;
    ZKExecutionContext context(&stack, list);
    std::vector<ZKRef<ZKStringRef>> lines;
    list->listHandlers(context, ZKHandlerListing::NamesOnly, lines);
    for (const ZKRef<ZKStringRef>& line : lines) {
        // "M name first last" or "F name first last"; a private one starts "PM" or "PF".
        const std::vector<ZKRef<ZKStringRef>> words = ZKStringPieces(line, ' ');
        const ZKUniChar kind = ZKStringGetCharAtIndex(words[0], 0);
        ZKRef<ZKNameRef> name;
        if ((kind == 'M' || kind == 'F') && handlers.size() < kMaxHandlersRun && ZKNameCreate(words[1], name.out()))
            handlers.push_back({kind == 'M' ? ZKHandlerKind::Message : ZKHandlerKind::Function, std::move(name)});
    }
    return handlers;
}

// What the test runner's process would lose by ending: the locks, the errors, the stop request and the quit.
void tidyUp()
{
    ZKResetTransientState(ZKTransientReset::Locks);
    gZKAttention.exitToTop = false;
    gZKAttention.abortRequested = false;
    gZKRunLoop.quit = false;
    gZKDebugger.traceAbort = false;
    gZKExecErrors.clear();
    gZKParseErrors.clear();
    ZKResultClear();
}

void dispatchEach(ZKStack& stack, const std::vector<HandlerToRun>& handlers)
{
    const ZKObjectHandle target(&stack);
    for (const HandlerToRun& handler : handlers) {
        if (!target || budget.check())
            return;
        gZKScript.stackBase = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        ZKRecursionBoundsChanged();
        gZKStacks.defaultStack = &stack;
        ZKExecutionContext context(&stack, stack.handlerList());
        ZKEngineExecDispatch(context, handler.kind, handler.name, &stack, nullptr);
        tidyUp();
    }
}

// Every stack goes, every global is emptied, the debugger forgets what it was told, and the settings above and the
// language's own are put back, so that one input changes little of how the next one parses and runs.
void forgetEverything()
{
    for (ZKStack* stack : std::vector(gZKDispatch->stacks()))
        gZKDispatch->destroyStack(stack, ZKStackListing::TakeOut);
    gZKStacksToDelete.destroyAll();
    ZKInsertedScriptsPurge();
    ZKDeletionPoolDrain();
    ZKDebuggerSetTracing(false);
    ZKDebuggerClearBreakpoints(nullptr);
    ZKDebuggerClearWatchedVariables();
    gZKDebugger = {};
    initialSettings.restore();
    gZKScript.explicitVariables = false;
    gZKScript.preserveVariables = false;
    gZKScript.recursionLimit = kRecursionLimit;
    ZKRecursionBoundsChanged();
    for (ZKVariable* global : ZKVariable::globals()) {
        // Those of the environment say what the process's environment holds.
        const ZKStringRef name = ZKNameGetString(global->name());
        if (ZKStringGetLength(name) == 0 || ZKStringGetCharAtIndex(name, 0) != '$')
            global->clear();
    }
    tidyUp();
}

void run(const std::string& bytes)
{
    ZKStack* library = loadScriptOnlyStack(std::string(kLibraryScript));
    if (library)
        library->executeStatements(ZKSTR("insert the script of me into back"), nullptr);
    if (ZKStack* stack = loadScriptOnlyStack(bytes))
        dispatchEach(*stack, listHandlers(*stack));
    forgetEverything();
}

} // namespace

extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=64";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    [[maybe_unused]] static const bool initialized = initialize();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateWithUTF8(bytes, text.out()))
        return 0;
    ZKHandlerList handlers;
    if (handlers.parse(nullptr, text)) {
        ZKSyntaxTraceLog log;
        handlers.compile(log);
    }
    gZKParseErrors.clear();
    budget.start();
    run(std::string(bytes));
    return 0;
}
