// The global properties of fonts. None of them has been built yet, so the table has no rows.
#include "lang/global_properties.h"

constinit const ZKPropertyTable kZKTextProperties = {nullptr, {}};
