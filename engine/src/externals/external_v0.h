// An old-style external: a library that exchanges tables with the engine through getXtable, and whose handlers take
// and answer C strings.
#pragma once

#include "externals/interface/xtable.h"
#include "externals/loaded_external.h"

#include <array>
#include <string>
#include <vector>

inline constexpr const char* kZKXtableGetName = "getXtable";
inline constexpr const char* kZKXtableSetVersionName = "setExternalInterfaceVersion";
inline constexpr const char* kZKXtableConfigureSecurityName = "configureSecurity";
inline constexpr const char* kZKXtableShutdownName = "shutdownXtable";

class ZKLoadedExternalV0 final : public ZKLoadedExternal {
public:
    explicit ZKLoadedExternalV0(ZKModuleRef module) : ZKLoadedExternal(module) {}

    const char* getName() const override { return m_name ? m_name : ""; }
    ZKExternalKind getHandlerType(uint32_t index) const override;
    bool listHandlers(ZKExternalHandlerVisitor visitor, void* context) const override;
    ZKExecStatus handle(ZKExecutionContext& context, ZKExternalKind kind, uint32_t index,
                        ZKParameter* parameters) override;

protected:
    bool prepare() override;
    bool initialize() override { return true; }
    void finalize() override;

private:
    const char* m_name = nullptr;
    const ZKXtableEntry* m_table = nullptr;
    ZKXtableFree m_free = nullptr;
    ZKXtableShutdownFunction m_shutdown = nullptr;
};

// The engine's tables that old-style externals are given.
using ZKXtableCallbackTable = std::array<ZKXtableCallback, kZKXtableCallbackCount>;
extern const ZKXtableCallbackTable kZKXtableEngineCallbacks;
extern const ZKXtableSecurityCallback kZKXtableSecurity[kZKXtableSecurityCount];

// The strings that callbacks hand out for the engine to free when the handler call returns. Calls nest, so each has a
// list of its own.
class ZKTemporaryCStrings {
public:
    ZKTemporaryCStrings();
    ~ZKTemporaryCStrings();
    ZKTemporaryCStrings(const ZKTemporaryCStrings&) = delete;
    ZKTemporaryCStrings& operator=(const ZKTemporaryCStrings&) = delete;

    // Takes the string, allocated with malloc, into the innermost list; without one it is freed at once and null is
    // answered.
    static char* keep(char* text);

private:
    std::vector<char*> m_strings;
    ZKTemporaryCStrings* m_previous;
};
