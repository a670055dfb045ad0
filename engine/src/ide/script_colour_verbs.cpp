// "_internal script colorize", "strip", "replace" and "flush": colouring the script text of a field.
#include "controls/field/field.h"
#include "foundation/string.h"
#include "ide/internal_verbs.h"
#include "ide/script_colorizer.h"
#include "ide/script_styles.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/script_point.h"
#include "support/exec_errors.h"
#include "text/paragraph_list.h"

namespace {

bool isField(const ZKObject* object)
{
    return object && object->is(ZKObjectType::Field);
}

// "char 3 to 9 of field 1"; the words that are missing fail the parse without an error of their own.
struct RangeOperands {
    ZKIdeRangeUnit unit = ZKIdeRangeUnit::Characters;
    ZKExpressionPtr start;
    ZKExpressionPtr end;
    std::unique_ptr<ZKChunk> field;

    bool parse(ZKScriptPoint& point)
    {
        const auto unit = point.take<ZKChunkType>();
        // A missing or different word leaves the optional empty, which is unequal to both values,
        // so it fails here too and the dereference below is reached only with a value.
        if (unit != ZKChunkType::Character && unit != ZKChunkType::Line)
            return false;
        this->unit = *unit == ZKChunkType::Line ? ZKIdeRangeUnit::Lines : ZKIdeRangeUnit::Characters;
        field = std::make_unique<ZKChunk>(ZKChunkUse::Destination);
        return point.parseExpression(ZKExpressionReach::AcrossCommas, start) && point.skip(ZKKeywordKind::To) &&
               point.parseExpression(ZKExpressionReach::AcrossCommas, end) && point.skip(ZKKeywordKind::Of) &&
               field->parse(point, ZKThePrefix::Absent);
    }

    // Null when it failed the context; a negative bound fails it without a message.
    ZKField* resolve(ZKExecutionContext& context, ZKIdeColorizeRange& range)
    {
        range.unit = unit;
        // The bounds are evaluated before the field is resolved, start first, and the first
        // failure ends the work.
        if (!context.evalExprAsInteger(start, ZKExecError::ObjectPropertyNotInteger, range.start) ||
            !context.evalExprAsInteger(end, ZKExecError::ObjectPropertyNotInteger, range.end))
            return nullptr;
        ZKObject* object = nullptr;
        uint32_t part = 0;
        if (!field->getObjectAndPart(context, object, part))
            return nullptr;
        // This check is what makes the downcast at the end valid.
        if (!isField(object)) {
            context.raiseError(ZKExecError::ChunkBadObject);
            return nullptr;
        }
        // Zero is let through, since colouring counts it as 1 and replace gives it a meaning of
        // its own. An end below the start is let through as well; the users of the range deal with
        // it.
        if (range.start < 0 || range.end < 0) {
            context.fail();
            return nullptr;
        }
        return static_cast<ZKField*>(object);
    }
};

void applyStyles(ZKParagraph& paragraph, std::span<const ZKIdeToken> tokens)
{
    ZKIdeApplyTokenStyles(paragraph, tokens);
}

// Strip passes this as its callback. ZKIdeColorizeField itself scans the paragraphs and records
// their depth changes, so the state is updated although no token is styled.
void ZKIdeIgnoreToken(ZKParagraph&, std::span<const ZKIdeToken>) {}

// Colorize styles the range and what a changed comment reaches after it; strip only brings the state up to date.
template <bool styles>
class ZKIdeScriptColorize final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override { return m_operands.parse(point); }

    void exec(ZKExecutionContext& context) override
    {
        ZKIdeColorizeRange range{};
        ZKField* field = m_operands.resolve(context, range);
        if (!field)
            return;
        ZKIdeFieldState& state = ZKIdeFieldStateFind(*field);
        // Strip stops at the end of its range, so the recorded changes of later paragraphs stay as
        // they were even if the depth reaching them is now different.
        ZKIdeColorizeField(*field, state, range, styles ? applyStyles : ZKIdeIgnoreToken,
                           styles ? ZKIdeColorizeReach::UntilDepthAgrees : ZKIdeColorizeReach::RangeOnly);
    }

private:
    RangeOperands m_operands;
};

// Replaces characters, then colours what was inserted. The replacement folds the old depth changes
// into the first paragraph's entry, so the colouring still knows the depth that the following text
// used to begin with and goes on after the insertion if it now differs.
class ZKIdeScriptReplace final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        return m_operands.parse(point) && point.skip(ZKRepeatWord::With) &&
               point.parseExpression(ZKExpressionReach::AcrossCommas, m_text);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKIdeColorizeRange range{};
        ZKField* field = m_operands.resolve(context, range);
        ZKRef<ZKStringRef> text;
        // The text is evaluated only once the field is resolved, and the field is not edited until
        // both have succeeded.
        if (!field || !context.evalExprAsString(m_text, ZKExecError::IDEScriptReplaceBadText, text))
            return;
        ZKIdeFieldState& state = ZKIdeFieldStateFind(*field);
        replaceChars(*field, state, range, text.get());
        const int32_t length = static_cast<int32_t>(ZKStringGetLength(text.get()));
        // Three characters put at 5 give the range 5 to 7. An empty text gives 5 to 5, so the
        // paragraph that lost characters is still coloured.
        const ZKIdeColorizeRange inserted = {ZKIdeRangeUnit::Characters, range.start,
                                             range.start + std::max(length, 1) - 1};
        ZKIdeColorizeField(*field, state, inserted, applyStyles, ZKIdeColorizeReach::UntilDepthAgrees);
        field->updateCaret({});
    }

private:
    // The range is always one of characters, and a start of 0 inserts before the first.
    static void replaceChars(ZKField& field, ZKIdeFieldState& state, ZKIdeColorizeRange range, ZKStringRef text)
    {
        // The range becomes a count of characters before it and a count up to its end: 3 to 9
        // gives 2 and 9, so 7 characters are replaced. With 7 to 6 both are 6, and the text goes
        // in before character 7 with nothing removed. An end further below the start is raised to
        // from in the same way.
        const int32_t from = range.start == 0 ? 0 : range.start - 1;
        const int32_t to = range.start == 0 ? range.end + 1 : range.end;
        ZKParagraphList& paragraphs = field.text();
        const int32_t first = paragraphs.moveByChars(0, from);
        const int32_t last = paragraphs.moveByChars(first, std::max(to, from) - from);
        // Both paragraph numbers are taken before the edit, while the paragraphs to be replaced
        // still exist. An empty list has no paragraph to look up, so 1 is used.
        const uint32_t firstNumber =
            paragraphs.empty() ? 1 : paragraphs.numberOf(*paragraphs.findParagraphAt(first).paragraph) + 1;
        const uint32_t lastNumber =
            paragraphs.empty() ? 1 : paragraphs.numberOf(*paragraphs.findParagraphAt(last).paragraph) + 1;
        // Lines that an edit before this one added or removed are followed first, as a colouring would.
        state.followParagraphCount(firstNumber, lastNumber, paragraphs.size());
        // Counted after the earlier edits were followed and just before this one, so that the
        // difference is due to this edit alone.
        const uint32_t countBefore = paragraphs.size();
        field.setRangeText(0, std::max(first, 0), last, text);
        const uint32_t countAfter = field.text().size();
        const uint32_t oldCount = lastNumber - firstNumber + 1;
        // When 3 paragraphs are replaced by text without line breaks in a field of 10, 8 remain
        // and the new count is 3 + 8 - 10 = 1. The addition comes first, which keeps the unsigned
        // arithmetic from going below 0.
        state.replaceParagraphs(firstNumber, oldCount, oldCount + countAfter - countBefore);
        // replaceParagraphs does not touch the count. Were it left at the old value, the colouring
        // that follows would take the same lines as added or removed a second time.
        state.paragraphCount = countAfter;
    }

    RangeOperands m_operands;
    ZKExpressionPtr m_text;
};

// Forgets the comment depths remembered for a field and leaves its text and styles alone. Flushing
// a field that has no state does nothing to it.
class ZKIdeScriptFlush final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        m_field = std::make_unique<ZKChunk>(ZKChunkUse::Destination);
        return m_field->parse(point, ZKThePrefix::Absent);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKObject* object = nullptr;
        uint32_t part = 0;
        if (!m_field->getObjectAndPart(context, object, part))
            return;
        // Checked before the cast below, which is valid only for a field.
        if (!isField(object))
            return context.raiseError(ZKExecError::ChunkBadObject);
        ZKIdeFieldStateRemove(*static_cast<ZKField*>(object));
    }

private:
    std::unique_ptr<ZKChunk> m_field;
};

} // namespace

ZKStatementPtr ZKIdeNewScriptColorize()
{
    return std::make_unique<ZKIdeScriptColorize<true>>();
}

// Shares its class with colorize; false selects the callback that ignores tokens and the reach
// that ends with the range.
ZKStatementPtr ZKIdeNewScriptStrip()
{
    return std::make_unique<ZKIdeScriptColorize<false>>();
}

ZKStatementPtr ZKIdeNewScriptReplace()
{
    return std::make_unique<ZKIdeScriptReplace>();
}

ZKStatementPtr ZKIdeNewScriptFlush()
{
    return std::make_unique<ZKIdeScriptFlush>();
}
