// The clients' verbose log, to the system log: what was asked of which service and how it was answered. It never
// holds a key, a signature, a header or a query, which may carry one.
#pragma once

#include <string>

void AwsSetVerboseLogging(bool on);
void AwsLogRequest(const std::string& method, const std::string& what, long status);
