// Emits the exported functions whose bodies stand in headers, so that they can be bound by name.
#define ZK_EMIT_INLINE_EXPORTS

#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "foundation/text/unicode.h"
#include "foundation/value.h"
