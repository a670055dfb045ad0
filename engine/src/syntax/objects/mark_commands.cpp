// The commands find, mark and unmark.

#include "exec/objects/card_marking.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/statement.h"
#include "lang/syntax_trace.h"
#include "stack/card.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"

namespace {

enum class Form : uint8_t { Card, Where, Finding, All };

std::optional<ZKFindMode> findModeWord(ZKScriptPoint& point)
{
    static constexpr std::pair<const char*, ZKFindMode> kWords[] = {
        {"normal", ZKFindMode::Normal}, {"whole", ZKFindMode::Whole},           {"word", ZKFindMode::Word},
        {"words", ZKFindMode::Word},    {"characters", ZKFindMode::Characters}, {"chars", ZKFindMode::Characters},
        {"string", ZKFindMode::String},
    };
    for (const auto& [word, mode] : kWords) {
        if (point.skip(word))
            return mode;
    }
    return std::nullopt;
}

template <bool Marks>
class ZKMarkBase final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (point.skip("all")) {
            m_form = Form::All;
            return point.skipPlural(ZKChunkType::Card) || point.fail(ZKParseError::MarkMissingCards);
        }
        if (point.skipPlural(ZKChunkType::Card))
            return parseCardsForm(point);
        if (point.atStatementEnd() || point.nextIs("by") || point.nextIs("finding") || point.nextIs("where"))
            return point.fail(ZKParseError::MarkMissingCards);
        return parseChunk(point, m_card, ZKParseError::MarkExpectedCards);
    }

    void exec(ZKExecutionContext& context) override
    {
        switch (m_form) {
        case Form::Card:
            return markCard(context);
        case Form::Where:
            ZKInterfaceExecMarkCardsConditional(context, *m_condition, Marks);
            break;
        case Form::Finding:
            if (ZKRef<ZKStringRef> text; context.evalExprAsString(m_text, ZKExecError::MarkBadFind, text))
                ZKInterfaceExecMarkFind(context, m_mode, text, m_field.get(), Marks);
            else
                return;
            break;
        case Form::All:
            ZKInterfaceExecMarkAllCards(context, Marks);
            break;
        }
        context.setStatus(ZKExecStatus::Normal);
    }

private:
    bool parseCardsForm(ZKScriptPoint& point)
    {
        if (point.atStatementEnd())
            return point.fail(ZKParseError::MarkMissingByOrWhere);
        if (point.skip("where")) {
            m_form = Form::Where;
            return parseOperand(point, m_condition, ZKParseError::MarkBadWhere);
        }
        if (!point.skip("by"))
            return point.fail(ZKParseError::MarkExpectedByOrWhere);
        if (!point.skip("finding"))
            return point.fail(ZKParseError::MarkMissingFinding);
        if (point.atStatementEnd())
            return point.fail(ZKParseError::MarkMissingFindingString);
        m_form = Form::Finding;
        m_mode = findModeWord(point).value_or(ZKFindMode::Normal);
        if (!parseOperand(point, m_text, ZKParseError::MarkBadFindingString))
            return false;
        return !point.skip(ZKPreposition::In) || parseChunk(point, m_field, ZKParseError::MarkBadField);
    }

    void markCard(ZKExecutionContext& context) const
    {
        ZKObjectReference card;
        if (!m_card->getObject(context, ZKExecError::MarkBadCard, card))
            return;
        if (!card.object->is(ZKObjectType::Card))
            return context.raiseError(ZKExecError::MarkBadCard);
        ZKInterfaceExecMarkCard(context, static_cast<ZKCard&>(*card.object), Marks);
    }

    Form m_form = Form::Card;
    ZKChunkPtr m_card;
    ZKExpressionPtr m_condition;
    ZKExpressionPtr m_text;
    ZKChunkPtr m_field;
    ZKFindMode m_mode = ZKFindMode::Normal;
};

class ZKFind final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (point.atStatementEnd())
            return point.fail(ZKParseError::FindNoStringExpression);
        m_mode = findModeWord(point).value_or(ZKFindMode::Normal);
        if (!parseOperand(point, m_text, ZKParseError::FindBadString))
            return false;
        return !point.skip(ZKPreposition::In) || parseChunk(point, m_field, ZKParseError::FindBadField);
    }

    void exec(ZKExecutionContext& context) override
    {
        if (ZKRef<ZKStringRef> text; context.evalExprAsString(m_text, ZKExecError::FindBadSourceString, text))
            ZKInterfaceExecFind(context, m_mode, text, m_field.get());
        else
            return;
        context.setStatus(ZKExecStatus::Normal);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginStatement();
        log.pushInteger(int32_t(m_mode));
        ZKTraceEntry(m_text).write(log);
        ZKTraceEntry(m_field).write(log);
        log.exec("Interface.Find");
        log.endStatement();
    }

private:
    ZKExpressionPtr m_text;
    ZKChunkPtr m_field;
    ZKFindMode m_mode = ZKFindMode::Normal;
};

} // namespace

void ZKRegisterMarkCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ZKFind>(ZKCommandCode::Find);
    registry.command<ZKMarkBase<true>>(ZKCommandCode::Mark);
    registry.command<ZKMarkBase<false>>(ZKCommandCode::Unmark);
}
