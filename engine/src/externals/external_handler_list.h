// The externals of one owner, a stack or the engine as a whole, and their handlers by name.
#pragma once

#include "externals/loaded_external.h"
#include "foundation/ref.h"
#include "lang/handler_kind.h"

#include <memory>

class ZKObject;

#include <vector>

class ZKExternalHandlerList {
public:
    ZKExternalHandlerList() = default;
    ~ZKExternalHandlerList();
    ZKExternalHandlerList(const ZKExternalHandlerList&) = delete;
    ZKExternalHandlerList& operator=(const ZKExternalHandlerList&) = delete;

    // A path that gave no external, and why, for a person to read: "not found, or not a library", "not an external",
    // "its start-up failed".
    struct Unloaded {
        ZKRef<ZKStringRef> path;
        const char* reason;
    };

    // Loads every path of a list of lines. Answers null when none of them brought a handler, which lets the externals
    // go again at once. The paths that did not load are added to `unloaded`.
    static std::unique_ptr<ZKExternalHandlerList> createWithPaths(ZKStringRef paths, std::vector<Unloaded>& unloaded);

    bool isEmpty() const { return m_entries.empty(); }
    // Each line of the text is a path; those that do not load are passed over, and added to `unloaded` when given.
    void loadLines(ZKStringRef paths, std::vector<Unloaded>* unloaded = nullptr);
    // When two externals of the list have a handler of one name, in any case, the one loaded first keeps it.
    bool load(ZKStringRef path, ZKLoadedExternal::Failure* failure = nullptr);
    // NotHandled when no external of the list has a handler of the name.
    ZKExecStatus handle(ZKExecutionContext& context, ZKExternalKind kind, ZKNameRef name, ZKParameter* parameters);
    // A message that went past the owner's scripts: commands and functions only, in the context of the call that sent
    // it, or of the owner when the engine sent it.
    ZKExecStatus handleMessage(ZKObject& owner, ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters);
    bool hasHandler(ZKNameRef name, ZKExternalKind kind) const;
    // One line each: the externals' names in load order, and the handlers of a kind by name.
    bool listExternals(ZKStringRef& result) const;
    bool listHandlers(ZKExternalKind kind, ZKStringRef& result) const;

private:
    struct Entry {
        ZKRef<ZKNameRef> name;
        uint16_t external;
        uint16_t handler;
    };

    static bool addEntry(void* list, ZKExternalKind kind, const char* name, uint32_t index);
    // Where the name is, or would go.
    size_t search(ZKNameRef name, bool& found) const;
    const Entry* find(ZKNameRef name) const;

    std::vector<ZKLoadedExternal*> m_externals;
    // By the names' caseless keys.
    std::vector<Entry> m_entries;
};
