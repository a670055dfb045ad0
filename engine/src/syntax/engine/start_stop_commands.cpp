// The commands start, library, stop and release.

#include "controls/player/player.h"
#include "exec/engine/messages.h"
#include "exec/interface/activities.h"
#include "exec/multimedia/sound.h"
#include "exec/text/font_files.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/invoke.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "support/error_list.h"

namespace {

using Action = ZKStartWord;

// Holds what start, library and stop have in common: the action word and the operand it acts on. A
// parse settles m_action first and then fills at most one of the three operand pointers. The later
// steps tell the forms apart by which pointer is set, so exec and compile depend on a parse that
// succeeded. A chunk can name an object of any type, and the type is known only when the script
// runs, so the derived classes test it there before they cast.
class ZKActivityCommand : public ZKStatement {
protected:
    // "Player" and "me" are left to be read again, as the first word of the object.
    bool parseAction(ZKScriptPoint& point, ZKParseError missing, ZKParseError unknown)
    {
        if (!point.nextToken())
            return point.fail(missing);
        const auto action = point.lookup<Action>();
        if (!action)
            return point.fail(unknown);
        m_action = *action;
        if (m_action == Action::Player)
            point.backup();
        return true;
    }

    // A stack, a font file, or the name of a stack.
    bool parseWhatIsUsed(ZKScriptPoint& point)
    {
        // nextIs only looks ahead, so the keyword is still there for parseChunk to read as part of
        // the object. What is neither a chunk nor a font is read as an expression: start using
        // "tools" gives a name to look up at run time, not an object.
        if (point.nextIs(ZKChunkType::Stack) || point.nextIs(ZKChunkType::This))
            return parseChunk(point, m_object, ZKParseError::StartBadChunk);
        if (point.skip("font"))
            return point.expect("file", ZKParseError::StartBadChunk) &&
                   parseOperand(point, m_fontPath, ZKParseError::StartBadChunk);
        return parseOperand(point, m_stackName, ZKParseError::StartBadChunk);
    }

    // Using is the default because library reads no action word, and its ZKStart must still take
    // the branch for using.
    Action m_action = Action::Using;
    // For a "using" command exactly one of these three is set after a good parse.
    ZKChunkPtr m_object;
    ZKExpressionPtr m_stackName;
    ZKExpressionPtr m_fontPath;
};

class ZKStart final : public ZKActivityCommand {
public:
    explicit ZKStart(bool readsAction) : m_readsAction(readsAction) {}

    bool parse(ZKScriptPoint& point) override
    {
        if (m_readsAction && !parseAction(point, ZKParseError::StartNoActionSpecified, ZKParseError::StartBadAction))
            return false;
        // Session needs no operand and parses without error, so that it fails only when it is run.
        // The other actions take a chunk of any type here, and start() sorts out the type later.
        if (m_action != Action::Using)
            return m_action == Action::Session || parseChunk(point, m_object, ZKParseError::StartBadChunk);
        if (!parseWhatIsUsed(point))
            return false;
        // The word is looked for only after a font path. After a stack it stays unread.
        m_globally = m_fontPath && point.skip("globally");
        return true;
    }

    // The operands that need no object are tried first. If ensureDiskAccess refuses, control moves
    // on to the last branch, where m_object is null for a font, so nothing is started.
    void exec(ZKExecutionContext& context) override
    {
        if (m_action == Action::Session)
            context.raiseError(ZKExecError::SessionNotSupportedInThisEnvironment);
        else if (m_stackName)
            ZKInvoke(context, ZKEngineExecStartUsingStackByName,
                     ZKArgument{m_stackName, ZKExecError::StartCantFindObject});
        else if (m_fontPath && context.ensureDiskAccess())
            ZKInvoke(context, ZKTextExecStartUsingFont, ZKArgument{m_fontPath, ZKExecError::FontCouldntFindFont},
                     m_globally);
        else if (ZKObjectReference reference;
                 m_object && m_object->getObject(context, ZKExecError::StartCantFindObject, reference))
            start(context, *reference.object);
    }

    // Operands are tested before the action, so the branch for Using is reached only with m_object
    // set, and the last branch only with an object whose type is still open.
    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_fontPath)
            trace(log, "Text.StartUsingFont", {m_fontPath, m_globally});
        else if (m_stackName)
            trace(log, "Engine.StartUsingStackByName", {m_stackName});
        else if (m_action == Action::Using)
            trace(log, "Engine.StartUsingStack", {m_object});
        else if (m_action == Action::Session)
            trace(log, nullptr);
        else
            traceEither(log);
    }

private:
    // Each static_cast relies on the type test just before it. With using, only a stack will do.
    // For the other actions the object's type decides what happens: a player starts to play and a
    // group is opened for editing.
    void start(ZKExecutionContext& context, ZKObject& object) const
    {
        if (m_action == Action::Using && object.is(ZKObjectType::Stack))
            ZKEngineExecStartUsingStack(context, static_cast<ZKStack&>(object));
        else if (m_action == Action::Using)
            context.raiseError(ZKExecError::StartCantFindObject);
        else if (object.is(ZKObjectType::Player))
            ZKMultimediaExecStartPlayer(context, static_cast<ZKPlayer&>(object));
        else if (object.is(ZKObjectType::Group))
            ZKInterfaceExecStartEditingGroup(context, static_cast<ZKGroup&>(object));
        else
            context.raiseError(ZKExecError::StartExpressionNotGroup);
    }

    // Which of the two operations runs depends on the object.
    void traceEither(ZKSyntaxTraceLog& log)
    {
        log.beginStatement();
        m_object->compile(log);
        log.exec("Multimedia.StartPlayer");
        log.exec("Interface.StartEditingGroup");
        log.endStatement();
    }

    bool m_readsAction;
    bool m_globally = false;
};

class ZKStop final : public ZKActivityCommand {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseAction(point, ZKParseError::StopNoAction, ZKParseError::StopBadAction))
            return false;
        if (m_action == Action::Using)
            return parseWhatIsUsed(point);
        if (m_action == Action::Recording || m_action == Action::Session)
            return true;
        // These two may stand alone. If more words follow, they need an object like the rest.
        if ((m_action == Action::Playing || m_action == Action::Drag) && point.atStatementEnd())
            return true;
        // Editing may go without an object, and the stop then applies to the default stack. Moving
        // may not: "stop moving" alone fails here, which is why exec can dereference its object
        // without a test.
        return parseObjectQuietly(point) || m_action == Action::Editing || point.fail(ZKParseError::StopBadChunk);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKObjectReference reference;
        // Without a chunk the reference stays null, and the cases below take that as "no target
        // given". A chunk that can't be resolved ends the command here, so null never means "not
        // found".
        if (m_object && !m_object->getObject(context, ZKExecError::StopBadExpression, reference))
            return;
        switch (m_action) {
        case Action::Editing:
            return stopEditing(context, reference.object);
        case Action::Moving:
            return ZKInterfaceExecStopMoving(context, *reference.object);
        case Action::Using:
            return stopUsing(context, reference.object);
        case Action::Session:
            return context.raiseError(ZKExecError::SessionNotSupportedInThisEnvironment);
        case Action::Player:
        case Action::Playing:
            if (reference.object)
                return ZKMultimediaExecStopPlayingObject(context, *reference.object);
            return ZKMultimediaExecStopPlaying(context);
        case Action::Recording:
            return ZKMultimediaExecStopRecording(context);
        case Action::Drag:
            return;
        }
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_fontPath)
            trace(log, "Text.StopUsingFont", {m_fontPath});
        else if (m_stackName)
            trace(log, "Engine.StopUsingStackByName", {m_stackName});
        else
            trace(log, methodName());
    }

private:
    // Tries to read an object and leaves no trace if there is none. Errors are locked out until
    // the method returns, the parse runs on a copy of the point that is taken over only on
    // success, and m_object is reset in case the failed parse left something in it. The caller can
    // then go on from the same word.
    bool parseObjectQuietly(ZKScriptPoint& point)
    {
        ZKScopedErrorLock quiet;
        ZKScriptPoint trial = point;
        if (!parseChunk(trial, m_object, ZKParseError::StopBadChunk)) {
            m_object.reset();
            return false;
        }
        point = trial;
        return true;
    }

    static void stopEditing(ZKExecutionContext& context, ZKObject* object)
    {
        if (!object)
            ZKInterfaceExecStopEditing(context);
        else if (object->is(ZKObjectType::Group))
            ZKInterfaceExecStopEditingGroup(context, static_cast<ZKGroup&>(*object));
        else
            context.raiseError(ZKExecError::StopTargetNotGroup);
    }

    // The object is null for the font and name forms, so they must be tested before it is
    // dereferenced.
    void stopUsing(ZKExecutionContext& context, ZKObject* object)
    {
        if (m_fontPath)
            ZKInvoke(context, ZKTextExecStopUsingFont, ZKArgument{m_fontPath, ZKExecError::FontCouldntFindFont});
        else if (m_stackName)
            ZKInvoke(context, ZKEngineExecStopUsingStackByName,
                     ZKArgument{m_stackName, ZKExecError::StopBadExpression});
        else if (object->is(ZKObjectType::Stack))
            ZKEngineExecStopUsingStack(context, static_cast<ZKStack&>(*object));
        else
            context.raiseError(ZKExecError::StopBadExpression);
    }

    // Null stands for an action with no operation to trace, such as session or drag. The font and
    // name forms don't get here, because compile deals with them first.
    const char* methodName() const
    {
        switch (m_action) {
        case Action::Editing:
            return m_object ? "Interface.StopEditingGroup" : "Interface.StopEditingDefaultStack";
        case Action::Moving:
            return "Interface.StopMovingObject";
        case Action::Player:
        case Action::Playing:
            return m_object ? "Multimedia.StopPlayingObject" : "Multimedia.StopPlaying";
        case Action::Recording:
            return "Multimedia.StopRecording";
        case Action::Using:
            return "Engine.StopUsingStack";
        default:
            return nullptr;
        }
    }
};

} // namespace

void ZKRegisterStartStopCommands(ZKSyntaxRegistry& registry)
{
    // One class serves both commands: library "tools" runs exactly as start using "tools" does.
    registry.command<ZKStart, /* readsAction */ true>(ZKCommandCode::Start);
    registry.command<ZKStart, /* readsAction */ false>(ZKCommandCode::Library);
    registry.command<ZKStop>(ZKCommandCode::Stop);
}
