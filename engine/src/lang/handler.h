// One parsed handler of a script. What belongs to a single run of it is in a ZKFrame (frame.h).
#pragma once

#include "lang/handler_kind.h"
#include "lang/statement.h"
#include "lang/variable.h"

#include <span>
#include <vector>

class ZKArgumentSlots;

// A local, or a constant. A local without a value reads as its own name.
struct ZKDeclaration {
    ZKRef<ZKNameRef> name;
    ZKRef<ZKValueRef> value;
    // What a local starts a run with: the value, or else the name.
    ZKExecValue initial;
};

// Whether a handler can be reached from outside its script, or only by the script's own calls.
enum class ZKHandlerAccess : bool { Public, Private };

class ZKHandler {
public:
    struct FormalParameter {
        ZKRef<ZKNameRef> name;
        bool isByReference;
    };

    ZKHandler(ZKHandlerKind kind, ZKHandlerAccess access);
    ~ZKHandler();

    // The point stands after the handler's keyword.
    bool parse(ZKScriptPoint& point);

    // Runs the handler in a context that was made for it. The parameters have been prepared, and are not evaluated.
    ZKExecStatus exec(ZKExecutionContext& context, ZKParameter* parameters);
    // The same for arguments that are all passed by value, evaluated into the slots that the frame takes over. The
    // handler takes none by reference. Its definition is in lang/handler_run.h.
    ZKExecStatus exec(ZKExecutionContext& context, ZKArgumentSlots& arguments);
    // The part of exec() that follows the making of the frame.
    [[gnu::always_inline]] ZKExecStatus runBody(ZKExecutionContext& context);
    // Offers the last line to the debugger as the run's statements end, and answers the status that the run ends with.
    [[gnu::always_inline]] ZKExecStatus endBody(ZKExecutionContext& context, ZKExecStatus status);

    ZKHandlerKind kind() const { return m_kind; }
    ZKNameRef name() const { return m_name; }
    bool isPrivate() const { return m_isPrivate; }
    ZKHandlerList* owner() const { return m_owner; }
    uint16_t firstLine() const { return m_firstLine; }
    uint16_t lastLine() const { return m_lastLine; }
    uint32_t lineCount() const { return ZKStatementListCountLines(m_statements); }
    const std::vector<FormalParameter>& formalParameters() const { return m_parameters; }
    bool takesReferences() const { return m_takesReferences; }

    // Whether the body has a "pass" statement.
    bool mayPass() const { return m_mayPass; }
    void notePass() { m_mayPass = true; }

    // Names, for the parsers. The finders answer null for an unknown name. What is declared while the handler runs
    // belongs to that run alone.

    std::unique_ptr<ZKVariableReference> findVariable(ZKNameRef name);
    std::unique_ptr<ZKVariableReference> newVariable(ZKNameRef name, ZKValueRef initialValue);
    ZKExpressionPtr findConstant(ZKNameRef name) const;
    void newConstant(ZKNameRef name, ZKValueRef value);
    void newGlobal(ZKNameRef name);
    ZKVariableReference& getItReference() const { return *m_it; }

    // The innermost run, or null. For the parameters of one particular run ask its context's frame.
    ZKFrame* activeFrame() const { return m_activeFrame; }
    uint32_t getParameterCount() const;
    // Borrowed. 0 is the handler's name, and there is empty beyond the last.
    ZKValueRef getParameter(uint32_t number) const;

    // Comma-separated names.
    ZKRef<ZKStringRef> listParameterNames() const;
    ZKRef<ZKStringRef> listLocalNames() const;
    ZKRef<ZKStringRef> listGlobalNames() const;
    // One line each for the parameters, the locals, the script's locals and, if wanted, the globals.
    ZKRef<ZKStringRef> listVariableNames(bool includeGlobals) const;

    void compile(ZKSyntaxTraceLog& log);

private:
    friend class ZKFrame;
    friend class ZKScopedActiveFrame;

    bool isPropertyHandler() const { return m_kind == ZKHandlerKind::GetProp || m_kind == ZKHandlerKind::SetProp; }
    bool parseName(ZKScriptPoint& point);
    bool parseKeyParameter(ZKScriptPoint& point);
    bool parseParameters(ZKScriptPoint& point);
    bool newParameter(ZKScriptPoint& point);
    bool parseBody(ZKScriptPoint& point);
    bool parseEnd(ZKScriptPoint& point);
    std::unique_ptr<ZKVariableReference> localReference(uint32_t index);
    std::unique_ptr<ZKVariableReference> parameterReference(uint32_t index);
    // What exec() does once the frame is bound.
    [[gnu::always_inline]] ZKExecStatus run(ZKExecutionContext& context, ZKFrame& frame);
    [[gnu::cold]] ZKExecStatus retryOrFail(ZKExecutionContext& context, ZKStatement& statement);
    // An error, or a next or an exit of a repeat that no repeat took.
    static bool isStatementFailure(ZKExecStatus status);

    ZKStatementList m_statements;
    ZKFrame* m_activeFrame = nullptr;
    // In a frame the slots of the locals follow those of the parameters.
    std::vector<FormalParameter> m_parameters;
    std::vector<ZKDeclaration> m_locals;
    // The locals that have slots in a frame: those declared when the handler was parsed.
    uint32_t m_slotLocalCount = 0;
    // The size of m_parameters, which every frame counts its slots from.
    uint32_t m_formalCount = 0;
    std::vector<ZKDeclaration> m_constants;
    std::vector<ZKVariable*> m_globals;
    std::unique_ptr<ZKVariableReference> m_it;
    ZKHandlerList* m_owner = nullptr;
    ZKRef<ZKNameRef> m_name;
    uint16_t m_firstLine = 0;
    uint16_t m_lastLine = 0;
    ZKHandlerKind m_kind;
    bool m_isPrivate;
    bool m_hasKeyParameter = false;
    bool m_takesReferences = false;
    bool m_mayPass = false;
    // The only local declared when the handler was parsed is "it", which starts as the empty name.
    bool m_localsAreJustIt = false;
};
