// The verbose log of aws_log.h.
#include "externals/tolvAWS/aws_log.h"

#include <syslog.h>

#include <atomic>

namespace {

std::atomic<bool> gVerbose = false;

} // namespace

void AwsSetVerboseLogging(bool on)
{
    gVerbose = on;
}

void AwsLogRequest(const std::string& method, const std::string& what, long status)
{
    if (gVerbose)
        syslog(LOG_DEBUG, "tolvAWS: %s %s: %ld", method.c_str(), what.c_str(), status);
}
