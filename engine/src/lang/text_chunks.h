// Finding, counting and walking the lines, items, words and characters of a text, with the delimiters and the
// comparison options of the running handler.
#pragma once

#include "foundation/text/string_chunks.h"
#include "lang/codes.h"
#include "lang/marked_text.h"
#include "stack/ordinal.h"

class ZKExecutionContext;

constexpr bool ZKChunkTypeIsText(ZKChunkType type)
{
    return type >= ZKChunkType::Line && type <= ZKChunkType::Byte;
}

ZKTextChunkType ZKChunkTypeToTextChunkType(ZKChunkType type);

uint32_t ZKStringsCountChunks(const ZKExecutionContext& context, ZKChunkType type, ZKStringRef text);
// The characters, code points or code units of a marked run of a string in which each character is one code unit;
// nothing for any other text, whose characters a run may have to be counted apart from their neighbours.
std::optional<uint32_t> ZKStringsCountMarkedCharacters(ZKChunkType type, const ZKMarkedText& mark);

struct ZKMarkOptions {
    // Missing lines and items become the mark's padding, as for a put.
    bool fill = false;
    // The run takes in one of the delimiters next to it, as for a delete.
    bool includeDelimiter = false;
    // The run is for a property of the text, which only buttons and fields keep.
    bool forProperty = false;
};

// A run of chunks that was found in a string.
struct ZKChunkExtent {
    uint32_t start = 0;
    uint32_t finish = 0;
    uint32_t missingDelimiters = 0;
};

// `chunks` counts from 0 inside `enclosing`, which the result never leaves.
ZKChunkExtent ZKStringsMarkTextChunkInRange(const ZKExecutionContext& context, ZKStringRef text, ZKRange enclosing,
                                            ZKChunkType type, ZKRange chunks, ZKMarkOptions options);

// These narrow the mark. Indices count from 1, or from the end when they are negative, and need not exist. The mark's
// text may be data for bytes and for the kinds of character, and must be a string for the other types.
void ZKStringsMarkTextChunkByRange(ZKExecutionContext& context, ZKChunkType type, int32_t first, int32_t last,
                                   ZKMarkOptions options, ZKMarkedText& mark);
void ZKStringsMarkTextChunkByOrdinal(ZKExecutionContext& context, ZKChunkType type, ZKOrdinal ordinal,
                                     ZKMarkOptions options, ZKMarkedText& mark);

// "First" to "tenth", "last", "middle" and "any".
constexpr bool ZKOrdinalSelectsText(ZKOrdinal ordinal)
{
    return (ordinal >= ZKOrdinal::First && ordinal <= ZKOrdinal::Last) || ordinal == ZKOrdinal::Middle ||
           ordinal == ZKOrdinal::Any;
}

// Bytes of data become native characters, and the other way round. Null when memory runs out.
ZKRef<ZKStringRef> ZKStringsCopyMarkedText(const ZKMarkedText& mark);
ZKRef<ZKDataRef> ZKStringsCopyMarkedBytes(const ZKMarkedText& mark);

// For any text type but bytes.
std::unique_ptr<ZKTextChunkIterator> ZKStringsCreateChunkIterator(const ZKExecutionContext& context, ZKStringRef text,
                                                                  ZKChunkType type);
// Steps with the delimiters and options that the context has now. False when no chunk is left.
bool ZKStringsIterateChunk(const ZKExecutionContext& context, ZKTextChunkIterator& iterator);
