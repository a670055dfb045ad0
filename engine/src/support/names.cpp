#include "support/names.h"

#include "foundation/name.h"

#include <string_view>
#include <utility>

#define ZK_NAME(constant, spelling) ZKNameRef constant = nullptr;
#include "support/names.def"
#undef ZK_NAME

namespace {

struct NameRow {
    ZKNameRef* constant;
    std::string_view spelling;
};

constexpr NameRow kNames[] = {
#define ZK_NAME(constant, spelling) {&constant, spelling},
#include "support/names.def"
#undef ZK_NAME
};

} // namespace

void ZKInitializeNames()
{
    for (const NameRow& row : kNames)
        ZKNameCreateWithNativeChars(row.spelling, *row.constant);
}

void ZKFinalizeNames()
{
    for (const NameRow& row : kNames)
        ZKValueRelease(std::exchange(*row.constant, nullptr));
}
