// The commands group, ungroup, place and relayer.

#include "exec/objects/object_layering.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "stack/card.h"
#include "stack/group.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"

namespace {

class ZKGroupCommand final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        parseTargetsIfAny(point, m_objects);
        return true;
    }

    void exec(ZKExecutionContext& context) override
    {
        if (m_objects.empty())
            return ZKInterfaceExecGroupSelection(context);
        std::vector<ZKObjectReference> controls;
        for (const ZKChunkPtr& chunk : m_objects) {
            ZKObjectReference control;
            if (!chunk->getObject(context, control))
                return context.setStatus(ZKExecStatus::Error);
            if (!control.object->isControl())
                return context.setStatus(ZKExecStatus::Error);
            controls.push_back(control);
        }
        ZKInterfaceExecGroupControls(context, controls);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_objects.empty())
            return trace(log, "Interface.GroupSelection");
        log.beginStatement();
        for (const ZKChunkPtr& object : m_objects)
            object->compileForObject(log);
        log.pushList(static_cast<uint32_t>(m_objects.size()));
        log.exec("Interface.GroupControls");
        log.endStatement();
    }

private:
    ZKChunkList m_objects;
};

class ZKUngroup final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        ZKScopedErrorLock quiet;
        ZKScriptPoint trial = point;
        if (parseChunk(trial, m_group, ZKParseError::UngroupBadGroup))
            point = trial;
        else
            m_group.reset();
        return true;
    }

    void exec(ZKExecutionContext& context) override
    {
        if (!m_group)
            return ZKInterfaceExecUngroupSelection(context);
        ZKObjectReference group;
        if (!m_group->getObject(context, ZKExecError::UngroupCantFindGroup, group))
            return;
        if (!group.object->is(ZKObjectType::Group))
            return context.raiseError(ZKExecError::UngroupTargetNotGroup);
        ZKInterfaceExecUngroupObject(context, static_cast<ZKGroup&>(*group.object));
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (!m_group)
            return trace(log, "Interface.UngroupSelection");
        trace(log, "Interface.UngroupObject", {m_group});
    }

private:
    ZKChunkPtr m_group;
};

class ZKPlace final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseChunk(point, m_group, ZKParseError::PlaceBadBackground))
            return false;
        while (point.skip(ZKKeywordKind::Preposition)) {
        }
        return parseChunk(point, m_card, ZKParseError::PlaceBadCard);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKObjectReference group;
        if (!m_group->getObject(context, ZKExecError::PlaceCantFindGroup, group))
            return;
        if (!group.object->is(ZKObjectType::Group))
            return context.raiseError(ZKExecError::PlaceSourceNotGroupOrCannotBeUsed);
        ZKObjectReference card;
        if (!m_card->getObject(context, ZKExecError::PlaceCantFindCard, card))
            return;
        if (!card.object->is(ZKObjectType::Card))
            return context.raiseError(ZKExecError::PlaceDestinationNotCard);
        ZKInterfaceExecPlaceGroupOnCard(context, static_cast<ZKGroup&>(*group.object),
                                        static_cast<ZKCard&>(*card.object));
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Interface.PlaceGroupOnCard", {m_group, m_card}); }

private:
    ZKChunkPtr m_group;
    ZKChunkPtr m_card;
};

// relayer source [before | after | to front of | to back of] (layer n | owner | target)
class ZKRelayer final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!parseChunk(point, m_source, ZKParseError::RelayerBadSourceControl) || !parseRelation(point))
            return false;
        if (point.skip(ZKPropertyCode::Layer)) {
            m_form = Form::Layer;
            return parseOperand(point, m_layer, ZKParseError::RelayerBadTargetControl);
        }
        if (point.skip("owner")) {
            m_form = Form::Owner;
            return true;
        }
        m_form = Form::Target;
        return parseChunk(point, m_target, ZKParseError::RelayerBadTargetControl);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKObjectReference source;
        if (!m_source->getObject(context, ZKExecError::RelayerCouldntResolveSourceControl, source))
            return;
        switch (m_form) {
        case Form::Owner:
            return ZKInterfaceExecRelayerRelativeToOwner(context, m_relation, source);
        case Form::Layer:
            if (uint32_t layer = 0; context.evalExprAsUnsignedInteger(m_layer, ZKExecError::RelayerBadLayer, layer))
                ZKInterfaceExecRelayer(context, m_relation, source, layer);
            return;
        case Form::Target:
            if (ZKObjectReference target;
                m_target->getObject(context, ZKExecError::RelayerCouldntResolveTargetObject, target))
                ZKInterfaceExecRelayerRelativeToControl(context, m_relation, source, target);
            return;
        }
    }

private:
    enum class Form : uint8_t { Layer = 1, Target, Owner };

    bool parseRelation(ZKScriptPoint& point)
    {
        if (point.skip(ZKPreposition::Before)) {
            m_relation = ZKRelayerRelation::Before;
        } else if (point.skip(ZKPreposition::After)) {
            m_relation = ZKRelayerRelation::After;
        } else if (point.skip(ZKPreposition::To)) {
            if (point.skip(ZKInsertWord::Front))
                m_relation = ZKRelayerRelation::ToFront;
            else if (point.skip(ZKInsertWord::Back))
                m_relation = ZKRelayerRelation::ToBack;
            else
                return point.fail(ZKParseError::RelayerInvalidRelation);
            return point.expect(ZKKeywordKind::Of, ZKParseError::RelayerBadTargetControl);
        }
        return true;
    }

    ZKChunkPtr m_source;
    ZKChunkPtr m_target;
    ZKExpressionPtr m_layer;
    ZKRelayerRelation m_relation = ZKRelayerRelation::None;
    Form m_form = Form::Target;
};

} // namespace

void ZKRegisterLayerCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ZKGroupCommand>(ZKCommandCode::Group);
    registry.command<ZKUngroup>(ZKCommandCode::Ungroup);
    registry.command<ZKPlace>(ZKCommandCode::Place);
    registry.command<ZKRelayer>(ZKCommandCode::Relayer);
}
