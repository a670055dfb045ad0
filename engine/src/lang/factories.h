// Makes the syntax node for a keyword's code. The node classes stay private to their files: each file has one function
// that registers them, and syntax/registrations.def lists those functions.
//
//     void ZKRegisterScriptCommands(ZKSyntaxRegistry& registry)
//     {
//         registry.command<ZKQuit>(ZKCommandCode::Quit);
//         registry.command<ZKInclude, /* isRequire */ true>(ZKCommandCode::Require);
//     }
#pragma once

#include "lang/codes.h"
#include "lang/statement.h"

#include <algorithm>
#include <array>
#include <cstddef>

// The factories of one kind of code, in a slot for each code. The codes are small and close together, so a slot for
// every one costs less to fill at start-up and to read than a hash.
template <typename Code, typename Base, size_t slotCount>
class ZKSyntaxSlots {
public:
    using Factory = Base* (*)();

    void set(Code code, Factory factory) { m_factories[slot(code)] = factory; }
    // Null where no class stands for the code.
    Factory find(Code code) const { return slot(code) < slotCount ? m_factories[slot(code)] : nullptr; }

private:
    static size_t slot(Code code) { return static_cast<size_t>(code); }

    std::array<Factory, slotCount> m_factories = {};
};

// One more than the largest code of each table.
constexpr size_t kZKCommandSlots = [] {
    constexpr ZKCommandCode codes[] = {
#define ZK_COMMAND(code, name, words) ZKCommandCode::name,
#include "lang/commands.def"
#undef ZK_COMMAND
    };
    return static_cast<size_t>(std::ranges::max(codes)) + 1;
}();
constexpr size_t kZKFunctionSlots = [] {
    constexpr ZKFunctionCode codes[] = {
#define ZK_FUNCTION(code, name, words) ZKFunctionCode::name,
#include "lang/functions.def"
#undef ZK_FUNCTION
    };
    return static_cast<size_t>(std::ranges::max(codes)) + 1;
}();
constexpr size_t kZKOperatorSlots = [] {
    constexpr ZKOperatorCode codes[] = {
#define ZK_OPERATOR(code, name, kind, words) ZKOperatorCode::name,
#include "lang/operators.def"
#undef ZK_OPERATOR
    };
    return static_cast<size_t>(std::ranges::max(codes)) + 1;
}();

class ZKSyntaxRegistry {
public:
    // The values are passed to the node's constructor.
    template <typename Node, auto... values>
    void command(ZKCommandCode code)
    {
        m_commands.set(code, &make<ZKStatement, Node, values...>);
    }

    template <typename Node, auto... values>
    void function(ZKFunctionCode code)
    {
        m_functions.set(code, &make<ZKExpression, Node, values...>);
    }

    template <typename Node, auto... values>
    void operation(ZKOperatorCode code)
    {
        m_operators.set(code, &make<ZKOperator, Node, values...>);
    }

    bool has(ZKCommandCode code) const { return m_commands.find(code) != nullptr; }
    bool has(ZKFunctionCode code) const { return m_functions.find(code) != nullptr; }
    bool has(ZKOperatorCode code) const { return m_operators.find(code) != nullptr; }

private:
    friend ZKStatementPtr ZKNewStatement(ZKCommandCode code);
    friend ZKExpressionPtr ZKNewFunction(ZKFunctionCode code);
    friend std::unique_ptr<ZKOperator> ZKNewOperator(ZKOperatorCode code);

    // Whether a node class stands for the code, so that its word does more than fail when it runs.
    bool ZKHasNode(ZKCommandCode code);
    bool ZKHasNode(ZKFunctionCode code);
    bool ZKHasNode(ZKOperatorCode code);

    template <typename Base, typename Node, auto... values>
    static Base* make()
    {
        return new Node(values...);
    }

    ZKSyntaxSlots<ZKCommandCode, ZKStatement, kZKCommandSlots> m_commands;
    ZKSyntaxSlots<ZKFunctionCode, ZKExpression, kZKFunctionSlots> m_functions;
    ZKSyntaxSlots<ZKOperatorCode, ZKOperator, kZKOperatorSlots> m_operators;
};

// The nodes have not parsed themselves yet. A command or a function whose class is not built fails when it runs; a
// function word that no class stands for gives null.
ZKStatementPtr ZKNewStatement(ZKCommandCode code);
ZKExpressionPtr ZKNewFunction(ZKFunctionCode code);
std::unique_ptr<ZKOperator> ZKNewOperator(ZKOperatorCode code);

// Whether a node class stands for the code, so that its word does more than fail when it runs.
bool ZKHasNode(ZKCommandCode code);
bool ZKHasNode(ZKFunctionCode code);
bool ZKHasNode(ZKOperatorCode code);
