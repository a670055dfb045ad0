// One interned name for each message, property and special word that the engine uses often.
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

// Making the names again, as each test suite may, replaces the ones made before.
void ZKInitializeNames()
{
    for (const NameRow& row : kNames) {
        ZKNameRef made = nullptr;
        ZKNameCreateWithNativeChars(row.spelling, made);
        ZKValueRelease(std::exchange(*row.constant, made));
    }
}

void ZKFinalizeNames()
{
    for (const NameRow& row : kNames)
        ZKValueRelease(std::exchange(*row.constant, nullptr));
}
