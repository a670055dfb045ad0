// Chunks: turning the 1-based numbers of a chunk expression into an offset and a count, and walking the lines, items,
// words and characters of a string.
#pragma once

#include <memory>

#include "foundation/ref.h"
#include "foundation/text/text_types.h"

enum class ZKTextChunkType : uint32_t {
    Line,
    Paragraph,
    Sentence,
    Item,
    TrueWord,
    Word,
    Token,
    Character,
    Codepoint,
    Codeunit,
    Byte,
};

// Counts the units of the sub-range, or of the whole value when that is null.
using ZKChunkCountFunction = uint32_t (*)(void* context, const ZKRange* subRange);

// How the numbers of a chunk are held to the value. Without `strict` the clamps never fail and the results may reach
// beyond the value. With it, they fail (without an error) outside the value, except for the position just before or
// just after it where that is allowed.
struct ZKChunkClamping {
    bool strict = false;
    bool allowBefore = false;
    bool allowAfter = false;
};

// Negative numbers count from the end, and results are relative to the sub-range, which may be null. Units are
// counted only when needed.
ZK_EXPORT bool ZKChunkClampRange(ZKChunkClamping clamping, int32_t first, int32_t last, ZKChunkCountFunction countUnits,
                                 void* context, const ZKRange* subRange, uint32_t& offset, uint32_t& count);
ZK_EXPORT bool ZKChunkClampIndex(ZKChunkClamping clamping, int32_t index, ZKChunkCountFunction countUnits,
                                 void* context, const ZKRange* subRange, uint32_t& offset, uint32_t& count);
ZK_EXPORT bool ZKChunkClampByteRange(ZKDataRef data, const ZKRange* subRange, int32_t first, int32_t last,
                                     ZKChunkClamping clamping, uint32_t& offset, uint32_t& count);
ZK_EXPORT bool ZKChunkClampByteIndex(ZKDataRef data, const ZKRange* subRange, int32_t index, ZKChunkClamping clamping,
                                     uint32_t& offset, uint32_t& count);
ZK_EXPORT bool ZKChunkClampCodeunitRange(ZKStringRef string, const ZKRange* subRange, int32_t first, int32_t last,
                                         ZKChunkClamping clamping, uint32_t& offset, uint32_t& count);
ZK_EXPORT bool ZKChunkClampCodeunitIndex(ZKStringRef string, const ZKRange* subRange, int32_t index,
                                         ZKChunkClamping clamping, uint32_t& offset, uint32_t& count);
// The sub-range is in code units, the results in characters.
ZK_EXPORT bool ZKChunkClampCharRange(ZKStringRef string, const ZKRange* subRange, int32_t first, int32_t last,
                                     ZKChunkClamping clamping, uint32_t& offset, uint32_t& count);
ZK_EXPORT bool ZKChunkClampCharIndex(ZKStringRef string, const ZKRange* subRange, int32_t index,
                                     ZKChunkClamping clamping, uint32_t& offset, uint32_t& count);
ZK_EXPORT bool ZKChunkClampElementRange(ZKProperListRef list, const ZKRange* subRange, int32_t first, int32_t last,
                                        ZKChunkClamping clamping, uint32_t& offset, uint32_t& count);
ZK_EXPORT bool ZKChunkClampElementIndex(ZKProperListRef list, const ZKRange* subRange, int32_t index,
                                        ZKChunkClamping clamping, uint32_t& offset, uint32_t& count);

// Codeunit for characters and code points where the string has one unit for each; otherwise the type itself.
ZK_EXPORT ZKTextChunkType ZKChunkSimplifyTextChunkType(ZKStringRef string, ZKTextChunkType type);
ZK_EXPORT ZKTextChunkType ZKChunkTypeFromCharChunkType(ZKCharChunkType type);

// Whether the end of a word moves on over the white space that follows it.
enum class ZKTrailingSpace : bool { Excluded, Included };

// Moves from the start of a word to its end. A word that opens with a double quote runs to the closing quote, or to
// the end of the line if that comes first.
ZK_EXPORT void ZKChunkFindEndOfWord(ZKStringRef string, ZKStringRef lineDelimiter, ZKStringOptions options,
                                    ZKTrailingSpace trailingSpace, uint32_t& position);
ZK_EXPORT bool ZKChunkIsAmongDelimited(ZKStringRef needle, ZKStringRef string, ZKStringRef delimiter,
                                       ZKStringOptions options, ZKRange range);
// Whether a sought text may lie anywhere within a chunk, or must be the whole of one: an occurrence between two
// delimiters or ends of the string.
enum class ZKChunkMatch : bool { Within, Whole };

ZK_EXPORT bool ZKChunkFindDelimited(ZKStringRef string, ZKStringRef needle, ZKStringRef delimiter, ZKChunkMatch match,
                                    ZKStringOptions options, ZKRange range, uint32_t& offset);

// Walks the chunks of one kind in a string, or in a range of it. The three questions use the iterator up.
class ZKTextChunkIterator {
public:
    virtual ~ZKTextChunkIterator() = default;
    ZKTextChunkIterator(const ZKTextChunkIterator&) = delete;
    ZKTextChunkIterator& operator=(const ZKTextChunkIterator&) = delete;

    // Moves to the next chunk; false when there is none.
    virtual bool next() = 0;
    // The number, counted from 1 after `skip` chunks, of the first chunk that contains the needle (or that is the
    // needle, when the match is whole), or 0. At most `*limit` chunks are examined when a limit is given.
    virtual uint32_t chunkOffset(ZKStringRef needle, uint32_t skip, const uint32_t* limit, ZKChunkMatch match);
    virtual uint32_t countChunks();
    virtual bool isAmong(ZKStringRef needle);

    ZKStringRef string() const { return m_string.get(); }
    // The code units of the current chunk.
    ZKRange range() const { return m_range; }
    // Whether the current chunk is known to be the last.
    bool isExhausted() const { return m_exhausted; }
    // Whether the chunks could not be found, for lack of memory (with the error pending) or of the locale's rules for
    // them. Such an iterator has none.
    bool hasFailed() const { return m_failed; }
    ZKTextChunkType type() const { return m_type; }
    bool copyChunk(ZKStringRef& result) const;
    void setOptions(ZKStringOptions options) { m_options = options; }

protected:
    // A null range stands for the whole string.
    ZKTextChunkIterator(ZKStringRef string, ZKTextChunkType type, const ZKRange* range = nullptr);

    // The position after the current chunk.
    uint32_t position() const { return m_range.offset + m_range.length; }
    // Makes the units from `start` up to `end` the current chunk, and answers true.
    bool select(uint32_t start, uint32_t end);

    ZKRef<ZKStringRef> m_string;
    ZKRange m_range;
    bool m_exhausted;
    uint32_t m_end;
    ZKStringOptions m_options = kZKStringOptionCompareFolded;
    ZKTextChunkType m_type;
    bool m_failed = false;
};

// Changes the delimiter that an iterator of lines or items looks for from its next step on.
void ZKChunkIteratorSetDelimiter(ZKTextChunkIterator& iterator, ZKStringRef delimiter);

// Null for tokens and bytes. A null range stands for the whole string.
std::unique_ptr<ZKTextChunkIterator> ZKChunkCreateTextChunkIterator(ZKStringRef string, const ZKRange* range,
                                                                    ZKTextChunkType type, ZKStringRef lineDelimiter,
                                                                    ZKStringRef itemDelimiter, ZKStringOptions options);
