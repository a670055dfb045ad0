// The global properties of dialogs. None of them has been built yet, so the table has no rows.
#include "lang/global_properties.h"

constinit const ZKPropertyTable kZKDialogProperties = {nullptr, {}};
