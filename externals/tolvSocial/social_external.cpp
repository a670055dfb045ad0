// The social sharing external: a script asks the system to post text, pictures and links to a social service under
// the user's account of it, or whether it could. This system keeps no accounts of these services for programs to
// post with, so no service is ever available: both commands fail with "service unavailable" before anything is
// shown, and both questions answer false.
#include "externals/support/vx_glue.h"

namespace {

enum ServiceType : int32_t { kServiceFacebook = 1, kServiceTwitter = 2, kServiceSinaWeibo = 3 };

constexpr VXEnumWord kServiceTypeWords[] = {
    {"facebook", kServiceFacebook}, {"twitter", kServiceTwitter}, {"weibo", kServiceSinaWeibo}};

using ServiceTypeWord = VXEnum<kServiceTypeWords>;

constexpr const char* kServiceUnavailable = "service unavailable";

// The arguments are checked by the glue all the same: a script learns of a wrong service word or count here as it
// would where a service can be used.
VXString tolvSocial(ServiceTypeWord /*pServiceType*/, VXString /*pText*/, VXString /*pImagePaths*/, VXString /*pURLs*/)
{
    VXExceptionRaise(kServiceUnavailable);
    return {};
}

bool tolvSocialIsAvailableForServiceType(ServiceTypeWord /*pServiceType*/)
{
    return false;
}

// The links come before the pictures here, unlike in tolvSocial.
VXString tolvTweet(VXString /*pBody*/, VXString /*pURLs*/, VXString /*pImages*/)
{
    VXExceptionRaise(kServiceUnavailable);
    return {};
}

bool tolvTweetCanSend()
{
    return false;
}

constexpr VXParameter kSocialParameters[] = {
    {"pServiceType"}, VXOptional("pText", ""), VXOptional("pImagePaths", ""), VXOptional("pURLs", "")};
constexpr VXParameter kAvailableParameters[] = {{"pServiceType"}};
constexpr VXParameter kTweetParameters[] = {{"pBody"}, VXOptional("pURLs", ""), VXOptional("pImages", "")};

// The commands run on the thread that the engine calls them on, the questions on the system thread.
constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXCommand<tolvSocial, kSocialParameters>("tolvSocial"),
    VXFunction<tolvSocialIsAvailableForServiceType, kAvailableParameters, VXThread::System>(
        "tolvSocialIsAvailableForServiceType"),
    VXCommand<tolvTweet, kTweetParameters>("tolvTweet"),
    VXFunction<tolvTweetCanSend, kVXNoParameters, VXThread::System>("tolvTweetCanSend"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvSocial", kZKExternalHandlers, nullptr, nullptr)
