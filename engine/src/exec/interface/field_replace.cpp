// Replacing text within a field, keeping or dropping the styles of what is replaced.
#include "exec/interface/field_replace.h"

#include "controls/field/field.h"
#include "foundation/string.h"
#include "lang/chunk_targets.h"
#include "lang/execution_context.h"
#include "support/exec_errors.h"

// The matches are found in the text as it was read; each replacement moves the later ones by its change of length.
void ZKInterfaceExecReplaceInField(ZKExecutionContext& context, ZKStringRef pattern, ZKStringRef replacement,
                                   const ZKObjectChunk& chunk, bool preserving)
{
    ZKField* field = ZKAsField(chunk.object);
    if (!field)
        return context.raiseError(ZKExecError::ReplaceNotFieldChunk);
    // A whole field comes without its text.
    const bool hasText = chunk.mark.text && ZKValueIs<ZKStringRef>(chunk.mark.text.get());
    const ZKRef<ZKStringRef> whole = hasText ? nullptr : field->getParagraphsOfPart(chunk.part).text();
    const ZKStringRef source = hasText ? ZKValueCast<ZKStringRef>(chunk.mark.text.get()) : whole.get();
    const uint32_t finish = hasText ? chunk.mark.finish : ZKStringGetLength(source);
    const uint32_t start = hasText ? chunk.mark.start : 0;
    const uint32_t needle = ZKStringGetLength(pattern);
    const int32_t grown = static_cast<int32_t>(ZKStringGetLength(replacement)) - static_cast<int32_t>(needle);
    const ZKDeletionMode mode = preserving ? ZKDeletionMode::LeaveDeletedStyle : ZKDeletionMode::LeavePlainStyle;
    ZKObjectPin pin(field);
    int32_t shift = 0;
    uint32_t from = start;
    uint32_t found = 0;
    while (from + needle <= finish &&
           ZKStringFirstIndexOfStringInRange(source, pattern, ZKRangeMakeMinMax(from, finish), context.compareOptions(),
                                             found)) {
        const int32_t at = static_cast<int32_t>(found) + shift;
        field->setRangeText(chunk.part, at, at + static_cast<int32_t>(needle), replacement, ZKUndoSteps::Clear, mode);
        shift += grown;
        from = found + needle;
    }
}
