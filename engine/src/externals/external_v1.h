// A new-style external: a library that describes itself with a record of its name and handlers, and reaches the
// engine only through the interface table it is given when it is initialised.
#pragma once

#include "externals/interface/external.h"
#include "externals/loaded_external.h"

inline constexpr const char* kZKExternalDescribeName = "ZKExternalDescribe";
inline constexpr const char* kZKExternalInitializeName = "ZKExternalInitialize";
inline constexpr const char* kZKExternalFinalizeName = "ZKExternalFinalize";

class ZKLoadedExternalV1 final : public ZKLoadedExternal {
public:
    explicit ZKLoadedExternalV1(ZKModuleRef module) : ZKLoadedExternal(module) {}

    const char* getName() const override;
    ZKExternalKind getHandlerType(uint32_t index) const override;
    bool listHandlers(ZKExternalHandlerVisitor visitor, void* context) const override;
    ZKExecStatus handle(ZKExecutionContext& context, ZKExternalKind kind, uint32_t index,
                        ZKParameter* parameters) override;

protected:
    bool prepare() override;
    bool initialize() override;
    void finalize() override;

private:
    const ZKExternalInfo* m_info = nullptr;
};
