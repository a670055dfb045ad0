// The text terms of a chunk expression with their numbers evaluated. Once it is made, marking runs no script, so it
// can work on a value that is only borrowed.
#pragma once

#include "lang/chunk.h"

#include <array>

class ZKTextSelection {
public:
    // An adopted term takes the place of the chunk's own term of the same type. Both lists are outermost first.
    // A put or a delete, told by the options, also says on standard error that an ordinal names no text.
    bool evaluate(ZKExecutionContext& context, std::span<const ZKChunkReference> terms,
                  std::span<const ZKChunkReference> adopted = {}, ZKMarkOptions options = {});

    bool isEmpty() const { return m_count == 0; }
    ZKChunkType finestType() const { return isEmpty() ? ZKChunkType::Undefined : m_levels[m_count - 1].type; }

    // Marks the selection in the whole of a value. The mark shares the value even if that is mutable, so let go of it
    // before the value is changed.
    bool mark(ZKExecutionContext& context, ZKValueRef value, ZKMarkOptions options, ZKMarkedText& mark) const;
    // Marks it inside a run that is marked already.
    bool narrow(ZKExecutionContext& context, ZKMarkOptions options, ZKMarkedText& mark) const;
    // Whether the selection is one term of lines by number, and the numbers, counted from 1.
    bool isLinesByNumber(int32_t& first, int32_t& last) const;

private:
    static constexpr size_t kMaxLevels = size_t(ZKChunkType::Byte) - size_t(ZKChunkType::Line) + 1;

    struct Level {
        ZKChunkType type;
        ZKOrdinal form;
        int32_t first;
        int32_t last;
    };

    bool append(ZKExecutionContext& context, const ZKChunkReference& term, ZKMarkOptions options);

    std::array<Level, kMaxLevels> m_levels;
    uint32_t m_count = 0;
};
