// The process-wide state of running scripts. The exit-to-top flag is in runloop/attention.h.
#pragma once

#include "lang/variable.h"
#include "runloop/attention.h"
#include "support/global.h"

#include <array>

class ZKExecutionContext;

struct ZKScriptState {
    static constexpr uint16_t kMaxContexts = 100;
    static constexpr uint16_t kNoContext = UINT16_MAX;
    static constexpr uint32_t kDefaultRecursionLimit = 400000;

    // These exist from ZKLanguageInitialize to ZKLanguageFinalize. The last two are the globals "msg" and "each".
    ZKVariable* result = nullptr;
    ZKVariable* urlResult = nullptr;
    ZKVariable* dialogData = nullptr;
    ZKVariable* messageBox = nullptr;
    ZKVariable* each = nullptr;

    bool explicitVariables = false;
    bool preserveVariables = false;

    // While either is set, a failure is not offered to the debugger.
    int32_t tryDepth = 0;
    bool lockErrorDialogs = false;
    // While above zero, a message that the engine sends leaves its errors to the command that caused it, as inside a
    // try, rather than reporting them: the go command fails with those of the card messages, or reports them itself.
    int32_t errorsForCommandDepth = 0;

    // The context that made the innermost handler call or dispatch in progress.
    ZKExecutionContext* currentContext = nullptr;
    // The context of the innermost handler that is running statements, which is where what is unavailable fails.
    ZKExecutionContext* runningContext = nullptr;

    // The interrupted contexts, outermost first, and the one that the debugger looks into.
    std::array<ZKExecutionContext*, kMaxContexts> contexts{};
    uint16_t contextCount = 0;
    uint16_t selectedContext = kNoContext;

    // In bytes of machine stack below `stackBase`. Whatever the limit, scripts stop short of the real stack's end.
    uint32_t recursionLimit = kDefaultRecursionLimit;
    bool checkRecursion = true;
    uintptr_t stackBase = 0;
    uintptr_t stackEnd = 0;
    // The lowest frame at which script goes on, for the four above. Every run of a handler asks, so it is worked out
    // whenever one of them changes (ZKRecursionBoundsChanged) rather than at each run.
    uintptr_t recursionFloor = 0;

    // Null when none is selected.
    ZKExecutionContext* debuggedContext() const
    {
        return selectedContext < contextCount ? contexts[selectedContext] : nullptr;
    }
};
ZK_GLOBAL ZKScriptState gZKScript;

// Resets the state, makes the variables above and measures the machine stack from the caller down.
void ZKLanguageInitialize();
// Deletes those variables and all globals, and empties the debugger.
void ZKLanguageFinalize();

// Whether the machine stack is about to run out.
[[gnu::always_inline]] inline bool ZKMachineStackIsExhausted()
{
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < gZKScript.stackEnd;
}

// To be called when the recursion limit, whether it is checked, or the stack's base or end changes.
void ZKRecursionBoundsChanged();

// Whether running more script would go beyond the recursion limit.
[[gnu::always_inline]] inline bool ZKRecursionLimitIsReached()
{
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < gZKScript.recursionFloor;
}

enum class ZKRecursionCheck : bool { Off, On };

// Turns the check of the recursion limit on or off for a scope.
class [[nodiscard]] ZKScopedRecursionCheck {
public:
    explicit ZKScopedRecursionCheck(ZKRecursionCheck check)
        : m_saved(std::exchange(gZKScript.checkRecursion, check == ZKRecursionCheck::On))
    {
        ZKRecursionBoundsChanged();
    }
    ~ZKScopedRecursionCheck()
    {
        gZKScript.checkRecursion = m_saved;
        ZKRecursionBoundsChanged();
    }
    ZKScopedRecursionCheck(const ZKScopedRecursionCheck&) = delete;
    ZKScopedRecursionCheck& operator=(const ZKScopedRecursionCheck&) = delete;

private:
    bool m_saved;
};

// Puts a context on the stack of interrupted contexts for a scope, if there is room.
class [[nodiscard]] ZKScopedContextPush {
public:
    explicit ZKScopedContextPush(ZKExecutionContext& context) : m_previousCount(gZKScript.contextCount)
    {
        if (wasPushed())
            gZKScript.contexts[gZKScript.contextCount++] = &context;
    }
    ~ZKScopedContextPush() { gZKScript.contextCount = m_previousCount; }
    ZKScopedContextPush(const ZKScopedContextPush&) = delete;
    ZKScopedContextPush& operator=(const ZKScopedContextPush&) = delete;

    bool wasPushed() const { return m_previousCount < ZKScriptState::kMaxContexts; }

private:
    uint16_t m_previousCount;
};
