// Start-up and shutdown of the whole library.
#include "foundation/internal/kinds.h"
#include "foundation/text/locale.h"
#include "foundation/text/unicode.h"

#include <iterator>

namespace {

// Brings the library's modules up in the order of one table and takes them down in the reverse
// order, so that a module is finalized while those it may use are still up.
struct Module {
    bool (*initialize)();
    void (*finalize)();
};

// Each may use those before it.
constexpr Module kModules[] = {
    {ZKUnicodeInitialize, ZKUnicodeFinalize},     {__ZKValueInitialize, __ZKValueFinalize},
    {__ZKStringInitialize, __ZKStringFinalize},   {__ZKNameInitialize, __ZKNameFinalize},
    {__ZKErrorInitialize, __ZKErrorFinalize},     {__ZKTypeInfoInitialize, __ZKTypeInfoFinalize},
    {__ZKForeignInitialize, __ZKForeignFinalize}, {__ZKNumberInitialize, __ZKNumberFinalize},
    {__ZKArrayInitialize, __ZKArrayFinalize},     {__ZKListInitialize, __ZKListFinalize},
    {__ZKSetInitialize, __ZKSetFinalize},         {__ZKDataInitialize, __ZKDataFinalize},
    {ZKLocaleInitialize, ZKLocaleFinalize},       {__ZKProperListInitialize, __ZKProperListFinalize},
    {__ZKStreamInitialize, __ZKStreamFinalize},
};

} // namespace

bool ZKInitialize()
{
    // Stops at the first module that fails, since the later ones may use it.
    for (const Module& module : kModules) {
        if (!module.initialize())
            return false;
    }
    return true;
}

void ZKFinalize()
{
    // The index is compared before it is decremented, so the unsigned loop still reaches 0: with
    // 15 modules the body runs from 14 down to 0.
    for (size_t index = std::size(kModules); index-- > 0;)
        kModules[index].finalize();
}
