// Where one text occurs in another. The answer is the number of the chunk, counted from 1 after `skip` chunks, or 0.
#pragma once

#include "foundation/base.h"
#include "lang/codes.h"

class ZKExecutionContext;

void ZKStringsEvalLineOffset(ZKExecutionContext&, ZKStringRef part, ZKStringRef whole, uint32_t skip, uint32_t&);
void ZKStringsEvalItemOffset(ZKExecutionContext&, ZKStringRef part, ZKStringRef whole, uint32_t skip, uint32_t&);

// The chunks that are found by stepping through them one by one: paragraphs, sentences, words, true words and
// codepoints.
void ZKStringsEvalIteratedOffset(ZKExecutionContext&, ZKChunkType type, ZKStringRef part, ZKStringRef whole,
                                 uint32_t skip, uint32_t&);
template <ZKChunkType Type>
void ZKStringsEvalChunkOffset(ZKExecutionContext& context, ZKStringRef part, ZKStringRef whole, uint32_t skip,
                              uint32_t& result)
{
    ZKStringsEvalIteratedOffset(context, Type, part, whole, skip, result);
}
inline constexpr auto ZKStringsEvalParagraphOffset = &ZKStringsEvalChunkOffset<ZKChunkType::Paragraph>;
inline constexpr auto ZKStringsEvalSentenceOffset = &ZKStringsEvalChunkOffset<ZKChunkType::Sentence>;
inline constexpr auto ZKStringsEvalWordOffset = &ZKStringsEvalChunkOffset<ZKChunkType::Word>;
inline constexpr auto ZKStringsEvalTrueWordOffset = &ZKStringsEvalChunkOffset<ZKChunkType::TrueWord>;
inline constexpr auto ZKStringsEvalCodepointOffset = &ZKStringsEvalChunkOffset<ZKChunkType::Codepoint>;

void ZKStringsEvalOffset(ZKExecutionContext&, ZKStringRef part, ZKStringRef whole, uint32_t skip, uint32_t&);
void ZKStringsEvalCodeunitOffset(ZKExecutionContext&, ZKStringRef part, ZKStringRef whole, uint32_t skip, uint32_t&);
void ZKStringsEvalByteOffset(ZKExecutionContext&, ZKDataRef part, ZKDataRef whole, uint32_t skip, uint32_t&);
