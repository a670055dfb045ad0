// The notification external: scripts observe named notifications of the process's notification centre and post
// them. Each observation sends the object that asked a message named like the notification, whenever one of that name
// is posted, for as long as the object exists.
#include "externals/support/vx_async.h"
#include "externals/support/vx_glue.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace {

struct Observation {
    std::shared_ptr<VXSharedObject> me;
    std::string name;
};

// Handlers run on the main thread, and so do postings, so the centre needs no lock. An observation's number is its
// key, and the map keeps them in the order they were made.
struct NotificationCentre {
    std::map<int32_t, Observation> observations;
};

std::unique_ptr<NotificationCentre> gCentre;

// Numbers are not used twice while the library stays loaded, across a shutdown and a new start-up too.
int32_t gNextObservation = 1;

bool tolvNotifyStartup()
{
    gCentre = std::make_unique<NotificationCentre>();
    return true;
}

void tolvNotifyShutdown()
{
    gCentre.reset();
}

int32_t tolvNotify(VXString pNotification, bool /*pDistributed*/)
{
    const int32_t number = gNextObservation++;
    gCentre->observations[number] = Observation{VXShareContextMe(), vx_values::textOf(pNotification)};
    return number;
}

void tolvNotifyCancel(double pNotificationID)
{
    if (std::trunc(pNotificationID) != pNotificationID)
        return;
    gCentre->observations.erase(static_cast<int32_t>(pNotificationID));
}

bool stillExists(const Observation& observation)
{
    bool exists = false;
    return observation.me && VXObjectExists(observation.me->get(), &exists) == kVXErrorNone && exists;
}

// A posting carries no user information, so each message's parameter is empty. The observers' messages are queued and
// arrive after the posting handler has returned.
void tolvNotifyPost(VXString pNotification, bool /*pDistributed*/, bool /*pDeliverImediately*/)
{
    const std::string name = vx_values::textOf(pNotification);
    for (const auto& [number, observation] : gCentre->observations) {
        if (observation.name == name && stillExists(observation))
            VXPostMessage(observation.me, name, {VXMessageArgument::text({})});
    }
}

constexpr VXParameter kObserveParameters[] = {{"pNotification"}, VXOptional("pDistributed")};
constexpr VXParameter kCancelParameters[] = {{"pNotificationID"}};
constexpr VXParameter kPostParameters[] = {
    {"pNotification"}, VXOptional("pDistributed"), VXOptional("pDeliverImediately")};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXCommand<tolvNotify, kObserveParameters, VXThread::System>("tolvNotify"),
    VXCommand<tolvNotifyCancel, kCancelParameters, VXThread::System>("tolvNotifyCancel"),
    VXCommand<tolvNotifyPost, kPostParameters, VXThread::System>("tolvNotifyPost"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvNotify", kZKExternalHandlers, tolvNotifyStartup, tolvNotifyShutdown)
