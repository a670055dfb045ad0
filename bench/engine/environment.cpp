// Brings the foundation up before any benchmark runs.
#include "foundation/base.h"

namespace {

[[maybe_unused]] const bool initialized = ZKInitialize();

} // namespace
