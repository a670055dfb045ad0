// How deeply the parsers have called each other for nested expressions and blocks. What they build is run and
// deleted by recursion as deep as the tree, so the limits here keep all three within the machine stack.
#pragma once

#include "lang/script_state.h"

#include <cstdint>

class [[nodiscard]] ZKScopedParseDepth {
public:
    enum class Kind : uint8_t { Statement, Expression };

    explicit ZKScopedParseDepth(Kind kind) : m_kind(kind)
    {
        ++s_depth;
        if (kind == Kind::Expression && s_expressionDepth++ == 0)
            s_operators = 0;
    }
    ~ZKScopedParseDepth()
    {
        --s_depth;
        if (m_kind == Kind::Expression)
            --s_expressionDepth;
    }
    ZKScopedParseDepth(const ZKScopedParseDepth&) = delete;
    ZKScopedParseDepth& operator=(const ZKScopedParseDepth&) = delete;

    bool isTooDeep() const { return s_depth > kMaxDepth || ZKMachineStackIsExhausted(); }

    // Counts an operator of the outermost expression or of one nested in it. False when there are too many.
    static bool addOperator() { return ++s_operators <= kMaxOperators; }

    // Nested calls, blocks and parentheses beyond this are refused.
    static constexpr uint32_t kMaxDepth = 256;
    // However they nest, an expression holds no more operators than this.
    static constexpr uint32_t kMaxOperators = 2048;

private:
    static inline uint32_t s_depth = 0;
    static inline uint32_t s_expressionDepth = 0;
    static inline uint32_t s_operators = 0;

    Kind m_kind;
};
