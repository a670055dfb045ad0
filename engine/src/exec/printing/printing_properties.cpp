// The global properties of printing. None of them has been built yet, so the table has no rows.
#include "lang/global_properties.h"

constinit const ZKPropertyTable kZKPrintingProperties = {nullptr, {}};
