// The process-wide state of running scripts.
#include "lang/script_state.h"

#include "lang/debugger.h"
#include "support/names.h"
#include "system/thread_stack.h"

#include <algorithm>

namespace {

// Room that scripts never take: what runs below the last statement (a message, a conversion, the foundation, the C
// library) must still have stack left when the limit is reached.
constexpr uintptr_t kStackReserve = 512 * 1024;
// Where the real size cannot be learnt.
constexpr uintptr_t kAssumedStackSize = 8 * 1024 * 1024;

// The lowest address of the calling thread's stack.
uintptr_t stackLimit(uintptr_t here)
{
    uintptr_t lowest = 0;
    return ZKThreadStackLowest(lowest) ? lowest : here - kAssumedStackSize;
}

ZKVariable* makeVariable(std::string_view name)
{
    ZKRef<ZKNameRef> made;
    ZKNameCreateWithNativeChars(name, made.out());
    return ZKVariable::create(made).release();
}

} // namespace

void ZKLanguageInitialize()
{
    ZKLanguageFinalize();
    gZKScript = {};
    gZKScript.result = makeVariable("ZKresult");
    gZKScript.urlResult = makeVariable("ZKurlresult");
    gZKScript.dialogData = makeVariable("ZKdialogdata");
    gZKScript.messageBox = &ZKVariable::ensureGlobal(kZKNameMsg);
    gZKScript.messageBox->markAsMessageBox();
    gZKScript.each = &ZKVariable::ensureGlobal(kZKNameEach);

    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    gZKScript.stackBase = here;
    gZKScript.stackEnd = stackLimit(here) + kStackReserve;
    ZKRecursionBoundsChanged();
}

void ZKRecursionBoundsChanged()
{
    const uintptr_t limited =
        gZKScript.stackBase > gZKScript.recursionLimit ? gZKScript.stackBase - gZKScript.recursionLimit : 0;
    gZKScript.recursionFloor = gZKScript.checkRecursion ? std::max(gZKScript.stackEnd, limited) : gZKScript.stackEnd;
}

void ZKLanguageFinalize()
{
    delete std::exchange(gZKScript.result, nullptr);
    delete std::exchange(gZKScript.urlResult, nullptr);
    delete std::exchange(gZKScript.dialogData, nullptr);
    gZKScript.messageBox = nullptr;
    gZKScript.each = nullptr;
    ZKVariable::deleteGlobals();
    gZKDebugger.breakpoints.clear();
    gZKDebugger.watchedVariables.clear();
    ZKVariable::setAnyWatched(false);
}
