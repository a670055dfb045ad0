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

#include <unordered_map>

class ZKSyntaxRegistry {
public:
    // The values are passed to the node's constructor.
    template <typename Node, auto... values>
    void command(ZKCommandCode code)
    {
        m_commands[code] = &make<ZKStatement, Node, values...>;
    }

    template <typename Node, auto... values>
    void function(ZKFunctionCode code)
    {
        m_functions[code] = &make<ZKExpression, Node, values...>;
    }

    template <typename Node, auto... values>
    void operation(ZKOperatorCode code)
    {
        m_operators[code] = &make<ZKOperator, Node, values...>;
    }

    bool has(ZKCommandCode code) const { return m_commands.contains(code); }
    bool has(ZKFunctionCode code) const { return m_functions.contains(code); }
    bool has(ZKOperatorCode code) const { return m_operators.contains(code); }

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

    std::unordered_map<ZKCommandCode, ZKStatement* (*)()> m_commands;
    std::unordered_map<ZKFunctionCode, ZKExpression* (*)()> m_functions;
    std::unordered_map<ZKOperatorCode, ZKOperator* (*)()> m_operators;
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
