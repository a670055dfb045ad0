// The text terms of a chunk expression with their numbers evaluated.
#include "lang/text_selection.h"

#include "foundation/data.h"
#include "lang/unboxed.h"
#include "support/exec_errors.h"

#include <cstdio>

namespace {

// A whole number that can be had directly skips the full evaluation. The limits are tested before
// the cast, which is undefined for a double out of range. NaN, fractions and the two limits
// themselves go to evalOperand(), which is given the error to use.
bool evalIndex(ZKExecutionContext& context, ZKExpression& operand, ZKExecError error, int32_t& index)
{
    const double number = ZKPeekNumber(context, operand);
    if (number > INT32_MIN && number < INT32_MAX && number == static_cast<int32_t>(number)) {
        index = static_cast<int32_t>(number);
        return true;
    }
    return context.evalOperand(operand, error, index);
}

} // namespace

// Merges two lists, both ordered from coarse to fine, into one. Terms for a line and a word with
// an adopted item give line, item, word. Where both have the same type, the adopted one goes in
// first and the other is skipped, its numbers unevaluated.
bool ZKTextSelection::evaluate(ZKExecutionContext& context, std::span<const ZKChunkReference> terms,
                               std::span<const ZKChunkReference> adopted, ZKMarkOptions options)
{
    auto other = adopted.begin();
    for (const ZKChunkReference& term : terms) {
        for (; other != adopted.end() && other->type <= term.type; ++other) {
            if (!append(context, *other, options))
                return false;
        }
        if (finestType() != term.type && !append(context, term, options))
            return false;
    }
    // What is left of the adopted terms is finer than all the others. The first failure stops the
    // evaluation.
    return std::all_of(other, adopted.end(),
                       [&](const ZKChunkReference& term) { return append(context, term, options); });
}

bool ZKTextSelection::append(ZKExecutionContext& context, const ZKChunkReference& term, ZKMarkOptions options)
{
    // The level counts from here on even if its numbers then fail, so the selection is of use only
    // after evaluate() has answered true.
    Level& level = m_levels[m_count++];
    level.type = term.type;
    level.form = term.form;
    if (term.form != ZKOrdinal::Expression && !ZKOrdinalSelectsText(term.form)) {
        if (options.fill || options.includeDelimiter)
            std::fputs("ZKChunk: ERROR bad extents\n", stderr);
        return context.fail(ZKExecError::ChunkBadExtentsProvided);
    }
    if (term.form != ZKOrdinal::Expression)
        return true;

    if (!evalIndex(context, *term.start, ZKExecError::ChunkBadRangeStart, level.first))
        return false;
    level.last = level.first;
    return !term.end || evalIndex(context, *term.end, ZKExecError::ChunkBadRangeEnd, level.last);
}

// Negative numbers are passed on as they are, and on false neither output is written.
bool ZKTextSelection::isLinesByNumber(int32_t& first, int32_t& last) const
{
    if (m_count != 1 || m_levels[0].type != ZKChunkType::Line || m_levels[0].form != ZKOrdinal::Expression)
        return false;
    first = m_levels[0].first;
    last = m_levels[0].last;
    return true;
}

bool ZKTextSelection::mark(ZKExecutionContext& context, ZKValueRef value, ZKMarkOptions options,
                           ZKMarkedText& mark) const
{
    // Each byte of data is one character, so only the coarser chunks need it as text.
    if (ZKValueIs<ZKDataRef>(value) && m_levels[0].type >= ZKChunkType::Character) {
        mark.text.assign(value);
        mark.finish = ZKDataGetLength(ZKValueCast<ZKDataRef>(value));
    } else {
        ZKRef<ZKStringRef> text;
        if (ZKValueIs<ZKStringRef>(value))
            text.assign(ZKValueCast<ZKStringRef>(value));
        else if (!context.convertToString(value, text))
            return context.fail();
        // The length is read before the string is moved into the mark.
        mark.finish = ZKStringGetLength(text);
        mark.text = std::move(text);
    }
    mark.start = 0;
    return narrow(context, options, mark);
}

bool ZKTextSelection::narrow(ZKExecutionContext& context, ZKMarkOptions options, ZKMarkedText& mark) const
{
    // Each level searches only the run that the one before it left, so the coarsest has to come
    // first.
    for (uint32_t index = 0; index < m_count; ++index) {
        const Level& level = m_levels[index];
        // Only the finest level may take in a delimiter. Deleting a word of a line must not widen
        // the line's own run first.
        const ZKMarkOptions levelOptions = {options.fill, options.includeDelimiter && index + 1 == m_count};
        if (level.form == ZKOrdinal::Expression)
            ZKStringsMarkTextChunkByRange(context, level.type, level.first, level.last, levelOptions, mark);
        else
            ZKStringsMarkTextChunkByOrdinal(context, level.type, level.form, levelOptions, mark);
        // The marking functions return nothing, so the context alone tells whether one failed.
        if (context.hasFailed())
            return false;
    }
    return true;
}
