// The rules of the file panels that need no toolkit.
#pragma once

#include "platform/core/toolkit.h"

#include <string_view>

// Reads "label|extension,extension|code,code".
ZKToolkitFileFilter ZKPlatformParseFileFilter(std::string_view type);

// Sets the folder at which the panel opens and, when saving, the name that it proposes.
void ZKPlatformResolveInitialPath(const std::string& path, ZKToolkitFilePanelRequest&);
