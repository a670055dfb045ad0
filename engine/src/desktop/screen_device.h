// The display connection of a program with a user interface.
#pragma once

#include <memory>

class ZKDisplayConnection;

// Opening it loads the toolkit. When that fails, the reason is in the result.
std::unique_ptr<ZKDisplayConnection> ZKMacScreenDeviceCreate();
