// The commands send, call, dispatch, insert and remove.

#include "exec/engine/messages.h"
#include "exec/objects/object_layering.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/handler_kind.h"
#include "lang/invoke.h"
#include "lang/parameter.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "object/deletion_pool.h"
#include "object/object.h"
#include "stack/card.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"

namespace {

// send message [to object [in delay]], or send message to program name [with type] [without reply]
class ZKSendBase final : public ZKStatement {
public:
    explicit ZKSendBase(bool isSend) : m_isSend(isSend) {}

    bool parse(ZKScriptPoint& point) override
    {
        if (!parseOperand(point, m_message, ZKParseError::SendBadMessageOr))
            return false;
        if (!point.skip(ZKKeywordKind::To) && !point.skip(ZKKeywordKind::Of))
            return true;
        if (point.skip("program") || point.skip("process") || point.skip("application"))
            return parseProgram(point);
        return parseChunk(point, m_target, ZKParseError::SendBadTargetChunkOrProgram) &&
               parseDelay(point, m_delay, m_unit);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> message;
        if (!context.evalOperand(m_message, ZKExecError::SendBadMessage, message))
            return;
        if (m_program) {
            ZKInvoke(context, ZKScriptingExecSendToProgram, message, ZKArgument{m_program, ZKExecError::SendBadProgram},
                     ZKArgument{m_eventType, ZKExecError::SendBadMessage, kZKEmptyString}, m_waitsForReply);
            return;
        }

        ZKObjectReference target;
        if (m_target && !m_target->getObject(context, ZKExecError::SendBadTarget, target))
            return;
        const ZKObjectPin pin(target.object);
        if (m_delay)
            ZKInvoke(context, ZKEngineExecSendInTime, message, target.object,
                     ZKArgument{m_delay, ZKExecError::SendBadIn}, m_unit);
        else
            (m_isSend ? ZKEngineExecSend : ZKEngineExecCall)(context, message, target.object);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_program)
            trace(log, "Scripting.SendToProgram", {m_message, m_program, m_eventType, m_waitsForReply});
        else if (m_delay)
            trace(log, "Engine.SendInTime", {m_message, m_target, m_delay, m_unit});
        else
            trace(log, m_isSend ? "Engine.Send" : "Engine.Call", {m_message, m_target});
    }

private:
    bool parseProgram(ZKScriptPoint& point)
    {
        if (!parseOperand(point, m_program, ZKParseError::SendBadTargetChunkOrProgram))
            return false;
        if (point.skip("with") && !point.skip("reply") &&
            !parseOperand(point, m_eventType, ZKParseError::SendBadEventType))
            return false;
        if (point.skip("without")) {
            point.skip("reply");
            point.skip("waiting");
            m_waitsForReply = false;
        }
        return true;
    }

    ZKExpressionPtr m_message;
    ZKChunkPtr m_target;
    ZKExpressionPtr m_delay;
    ZKExpressionPtr m_program;
    ZKExpressionPtr m_eventType;
    ZKFunctionCode m_unit = ZKFunctionCode::Ticks;
    bool m_waitsForReply = true;
    bool m_isSend;
};

// dispatch [command | function] name [to object] [with parameters]
class ZKDispatchCommand final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (point.skip("function"))
            m_kind = ZKHandlerKind::Function;
        else if (!point.skip("command"))
            point.skip("on");
        return parseOperand(point, m_name, ZKParseError::DispatchBadMessage) &&
               (!point.skip(ZKKeywordKind::To) || parseChunk(point, m_target, ZKParseError::DispatchBadTarget)) &&
               (!point.skip("with") || parseParameters(point, m_parameters) ||
                point.fail(ZKParseError::DispatchBadParameters));
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKNameRef> name;
        ZKObjectReference target;
        if (!context.evalOperand(m_name, ZKExecError::DispatchBadMessage, name) ||
            (m_target && !m_target->getObject(context, ZKExecError::DispatchBadTarget, target)))
            return;
        const ZKObjectPin pin(target.object);
        ZKParameterList passed;
        if (m_parameters.evaluate(context, ZKExecError::HandlerBadSource, passed))
            ZKEngineExecDispatch(context, m_kind, name, target.object, passed);
    }

private:
    ZKExpressionPtr m_name;
    ZKChunkPtr m_target;
    ZKParameterList m_parameters;
    ZKHandlerKind m_kind = ZKHandlerKind::Message;
};

// insert [the] script of object into front | back
class ZKInsert final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        point.skip(ZKKeywordKind::The);
        if (!point.expect(ZKPropertyCode::Script, ZKParseError::InsertExpectedFrontOrBack) ||
            !point.expect(ZKKeywordKind::Of, ZKParseError::InsertExpectedFrontOrBack) ||
            !parseChunk(point, m_object, ZKParseError::InsertBadObjectSpecification) ||
            !point.expect(ZKPreposition::Into, ZKParseError::InsertExpectedInto))
            return false;
        m_inFront = point.skip(ZKInsertWord::Front);
        return m_inFront || point.expect(ZKInsertWord::Back, ZKParseError::InsertMissingScript);
    }

    void exec(ZKExecutionContext& context) override
    {
        if (ZKObjectReference reference; m_object->getObject(context, ZKExecError::InsertCantFindObject, reference))
            ZKEngineExecInsertScriptOfObjectInto(context, *reference.object, m_inFront);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        trace(log, "Engine.InsertScriptOfObjectInto", {m_object, m_inFront});
    }

private:
    ZKChunkPtr m_object;
    bool m_inFront = false;
};

// remove [the] script [of] object from front | back, remove all word from front | back, or remove group {from} card
class ZKRemove final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        point.skip(ZKKeywordKind::The);
        if (point.skip(ZKPropertyCode::Script)) {
            point.skip(ZKKeywordKind::Of);
            m_form = Form::Script;
            return parseChunk(point, m_object, ZKParseError::RemoveBadObject) && parseList(point);
        }
        if (point.skip("all")) {
            m_form = Form::All;
            point.nextToken();
            return parseList(point);
        }
        if (!parseChunk(point, m_object, ZKParseError::RemoveBadObject))
            return false;
        while (point.skip(ZKPreposition::From)) {
        }
        return parseChunk(point, m_card, ZKParseError::RemoveBadObject);
    }

    void exec(ZKExecutionContext& context) override
    {
        if (m_form == Form::All)
            return ZKEngineExecRemoveAllScriptsFrom(context, m_inFront);
        ZKObjectReference object;
        if (!m_object->getObject(context, ZKExecError::RemoveCantFindObject, object))
            return;
        if (m_form == Form::Script)
            return ZKEngineExecRemoveScriptOfObjectFrom(context, *object.object, m_inFront);
        if (!object.object->is(ZKObjectType::Group))
            return context.raiseError(ZKExecError::RemoveObjectNotGroup);
        ZKObjectReference card;
        if (!m_card->getObject(context, ZKExecError::RemoveCantFindObject, card))
            return;
        if (!card.object->is(ZKObjectType::Card))
            return context.raiseError(ZKExecError::RemoveObjectNotCard);
        ZKInterfaceExecRemoveGroupFromCard(context, object, static_cast<ZKCard&>(*card.object));
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_form == Form::All)
            trace(log, "Engine.RemoveAllScriptsFrom", {m_inFront});
        else if (m_form == Form::Script)
            trace(log, "Engine.RemoveScriptOfObjectFrom", {m_object, m_inFront});
        else
            trace(log, "Interface.RemoveGroupFromCard", {m_object, m_card});
    }

private:
    enum class Form : uint8_t { Group, Script, All };

    // The list that the script or all form takes objects out of.
    bool parseList(ZKScriptPoint& point)
    {
        if (!point.expect(ZKPreposition::From, ZKParseError::RemoveExpectedFrom))
            return false;
        m_inFront = point.skip(ZKInsertWord::Front);
        return m_inFront || point.expect(ZKInsertWord::Back, ZKParseError::RemoveExpectedFrontOrBack);
    }

    ZKChunkPtr m_object;
    ZKChunkPtr m_card;
    Form m_form = Form::Group;
    bool m_inFront = false;
};

} // namespace

void ZKRegisterMessageCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ZKSendBase, /* isSend */ true>(ZKCommandCode::Send);
    registry.command<ZKSendBase, /* isSend */ false>(ZKCommandCode::Call);
    registry.command<ZKDispatchCommand>(ZKCommandCode::Dispatch);
    registry.command<ZKInsert>(ZKCommandCode::Insert);
    registry.command<ZKRemove>(ZKCommandCode::Remove);
}
