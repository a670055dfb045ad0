// The parsed form of one object's script: its handlers, and the declarations that they share.
#pragma once

#include "lang/handler.h"

#include <array>
#include <unordered_map>

// Whether a search of the script locals finds those that still hold their own name, as one that was never given a
// value does. A handler's search passes over them.
enum class ZKOwnNameLocals : bool { Found, Skipped };

// How a new script local starts: with its initial value, or keeping the value of the variable of its name that the
// script had before it was parsed again, if there was one.
enum class ZKLocalStart : bool { KeepsEarlierValue, Initialised };

// Whether a listing of the handlers ends its first line with the object's long id.
enum class ZKHandlerListing : bool { NamesOnly, WithObjectId };

class ZKHandlerList {
public:
    ZKHandlerList();
    ~ZKHandlerList();

    // Replaces what the list held. On failure the errors are in the parse error list.
    bool parse(ZKObject* object, ZKStringRef text);
    void clear();

    ZKObject* getObject() const { return m_object; }

    // Null when there is none. Private handlers are found too.
    ZKHandler* findHandler(ZKHandlerKind kind, ZKNameRef name) const;
    bool hasHandler(ZKHandlerKind kind, ZKNameRef name) const { return findHandler(kind, name) != nullptr; }
    // A second handler of the same kind and name is dropped.
    void addHandler(std::unique_ptr<ZKHandler> handler);
    uint32_t lineCount() const;

    // Appends a line such as "PF foo 3 7" for each handler; the first ends with the object's long id if the listing
    // asks for it. Answers whether the id is still wanted, because there was no line to put it on.
    bool listHandlers(ZKExecutionContext& context, ZKHandlerListing listing,
                      std::vector<ZKRef<ZKStringRef>>& lines) const;

    // Names, for the parsers. The finders answer null for an unknown name.

    std::unique_ptr<ZKVariableReference> findVariable(ZKNameRef name, ZKOwnNameLocals ownNameLocals);
    std::unique_ptr<ZKVariableReference> newVariable(ZKNameRef name, ZKValueRef initialValue, ZKLocalStart start);
    ZKExpressionPtr findConstant(ZKNameRef name) const;
    void newConstant(ZKNameRef name, ZKValueRef value);
    void newGlobal(ZKNameRef name);

    // The script locals, in the order of their declarations.
    uint32_t getLocalCount() const { return static_cast<uint32_t>(m_locals.size()); }
    ZKVariable& getLocal(uint32_t index) const { return *m_locals[index].variable; }
    // A fresh copy of a script local, with its initial value, for a user of the script as a behaviour.
    std::unique_ptr<ZKVariable> instantiateLocal(uint32_t index) const;

    uint32_t getGlobalCount() const { return static_cast<uint32_t>(m_globals.size()); }
    ZKVariable& getGlobal(uint32_t index) const { return *m_globals[index]; }

    // Comma-separated names.
    ZKRef<ZKStringRef> listLocalNames() const;
    ZKRef<ZKStringRef> listGlobalNames() const;

    void compile(ZKSyntaxTraceLog& log);

private:
    struct Local {
        std::unique_ptr<ZKVariable> variable;
        ZKRef<ZKValueRef> initialValue;
    };

    struct Table {
        // In the order of the script.
        std::vector<std::unique_ptr<ZKHandler>> handlers;
        std::unordered_map<ZKNameRef, ZKHandler*, ZKNameCaselessHash, ZKNameCaselessEqual> byName;
    };

    struct PreviousLocals;

    bool parseContents(ZKScriptPoint& point);
    bool parseHandler(ZKScriptPoint& point, ZKHandlerKind kind, ZKHandlerAccess access);

    // By kind, from Message to After.
    std::array<Table, static_cast<size_t>(ZKHandlerKind::After)> m_tables;
    ZKObject* m_object = nullptr;
    std::vector<Local> m_locals;
    std::vector<ZKVariable*> m_globals;
    std::vector<ZKDeclaration> m_constants;
    // Only during a parse.
    PreviousLocals* m_previousLocals = nullptr;
};
