// The commands lock and unlock, of the screen, messages, error dialogs and the other engine-wide locks.

#include "exec/debugging/error_lock.h"
#include "exec/engine/messages.h"
#include "exec/interface/locks.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"
#include "syntax/objects/visual_effect_command.h"

namespace {

using LockOperation = void (*)(ZKExecutionContext&);

struct LockPair {
    ZKLockWord word;
    LockOperation lock;
    LockOperation unlock;
    const char* lockTrace;
    const char* unlockTrace;
};

// The clipboard forms write no trace line.
constexpr LockPair kLocks[] = {
    {ZKLockWord::Colormap, ZKLegacyExecLockColormap, ZKLegacyExecUnlockColormap, "Legacy.LockColormap",
     "Legacy.UnlockColormap"},
    {ZKLockWord::Cursor, ZKInterfaceExecLockCursor, ZKInterfaceExecUnlockCursor, "Interface.LockCursor",
     "Interface.UnlockCursor"},
    {ZKLockWord::Dialog, ZKEngineExecLockErrors, ZKEngineExecUnlockErrors, "Engine.LockErrors", "Engine.UnlockErrors"},
    {ZKLockWord::Menus, ZKInterfaceExecLockMenus, ZKInterfaceExecUnlockMenus, "Interface.LockMenus",
     "Interface.UnlockMenus"},
    {ZKLockWord::Messages, ZKEngineExecLockMessages, ZKEngineExecUnlockMessages, "Engine.LockMessages",
     "Engine.UnlockMessages"},
    {ZKLockWord::Moves, ZKInterfaceExecLockMoves, ZKInterfaceExecUnlockMoves, "Interface.LockMoves",
     "Interface.UnlockMoves"},
    {ZKLockWord::Recent, ZKInterfaceExecLockRecent, ZKInterfaceExecUnlockRecent, "Interface.LockRecent",
     "Interface.UnlockRecent"},
    {ZKLockWord::Screen, ZKInterfaceExecLockScreen, ZKInterfaceExecUnlockScreen, "Interface.LockScreen",
     "Interface.UnlockScreen"},
    {ZKLockWord::Clipboard, ZKPasteboardExecLockClipboard, ZKPasteboardExecUnlockClipboard, nullptr, nullptr},
};

const LockPair& pairOf(ZKLockWord word)
{
    for (const LockPair& pair : kLocks) {
        if (pair.word == word)
            return pair;
    }
    return kLocks[0];
}

struct LockErrors {
    ZKParseError none;
    ZKParseError bad;
};

// Reads the lock word, and the second word of "error dialogs".
bool parseLockWord(ZKScriptPoint& point, LockErrors errors, ZKLockWord& word)
{
    point.skip(ZKKeywordKind::The);
    if (point.atStatementEnd())
        return point.fail(errors.none);
    const std::optional<ZKLockWord> taken = point.take<ZKLockWord>();
    if (!taken)
        return point.fail(errors.bad);
    word = *taken;
    if (word == ZKLockWord::Dialog)
        point.take<ZKLockWord>();
    return true;
}

class ZKLock final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseLockWord(point, {ZKParseError::LockNoTargetObjectSpecified, ZKParseError::LockNotValidTargetObject},
                           m_word))
            return false;
        if (m_word != ZKLockWord::Screen || !point.skip(ZKRepeatWord::For))
            return true;
        if (!point.skip("visual") || !point.skip("effect"))
            return point.fail(ZKParseError::LockNotValidTargetObject);
        m_forEffect = true;
        if (!point.skip(ZKKeywordKind::In))
            return true;
        if (!point.skip("rect") && !point.skip("rectangle"))
            return point.fail(ZKParseError::LockMissingRectKeyword);
        return parseOperand(point, m_rect, ZKParseError::LockBadRect);
    }

    void exec(ZKExecutionContext& context) override
    {
        if (!m_forEffect)
            return pairOf(m_word).lock(context);
        std::optional<ZKRectangle> rect;
        if (m_rect) {
            rect.emplace();
            if (!context.evalExprAsRectangle(m_rect, ZKExecError::LockBadRectExpr, *rect))
                return;
        }
        ZKInterfaceExecLockScreenForEffect(context, rect);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_forEffect)
            return trace(log, "Interface.LockScreenForEffect", {m_rect});
        trace(log, pairOf(m_word).lockTrace);
    }

private:
    ZKLockWord m_word = ZKLockWord::Screen;
    bool m_forEffect = false;
    ZKExpressionPtr m_rect;
};

class ZKUnlock final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseLockWord(point, {ZKParseError::UnlockNoTypeSpecified, ZKParseError::UnlockBadTypeSpecified}, m_word))
            return false;
        if (m_word != ZKLockWord::Screen || point.atStatementEnd())
            return true;
        return ZKParseVisualEffectClause(point, m_effect, ZKParseError::UnlockNotVisualEffect);
    }

    void exec(ZKExecutionContext& context) override
    {
        if (m_effect)
            return ZKInterfaceExecUnlockScreenWithEffect(context, *m_effect);
        pairOf(m_word).unlock(context);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (!m_effect)
            return trace(log, pairOf(m_word).unlockTrace);
        log.beginStatement();
        m_effect->compileEffect(log);
        log.exec("Interface.UnlockScreenWithEffect");
        log.endStatement();
    }

private:
    ZKLockWord m_word = ZKLockWord::Screen;
    std::unique_ptr<ZKVisualEffect> m_effect;
};

} // namespace

void ZKRegisterLockCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ZKLock>(ZKCommandCode::Lock);
    registry.command<ZKUnlock>(ZKCommandCode::Unlock);
}
