// Development tools follow the changes of objects by listening to them: an object marks what changed while it is
// listened to, and each turn of the wait sends every listener one message for each kind of change, at most once in
// each throttle interval of the watched object.
#pragma once

#include "foundation/ref.h"

#include <cstdint>
#include <vector>

class ZKObject;

// Registers the listener once; the watched object marks its changes from then on.
void ZKPropertyListenersAdd(ZKObject& watched, ZKObject& listener);
// Nothing happens for a listener that is not registered.
void ZKPropertyListenersCancel(ZKObject& watched, ZKObject& listener);
// Delivers what is pending; it does nothing when called again from inside a delivery.
void ZKPropertyListenersFlush();
// The time, in the seconds of the services' clock, at which changes held back by the throttle become due; infinity
// when none are.
double ZKPropertyListenersNextDelivery();
// The long ids of the live objects that the listener listens to.
std::vector<ZKRef<ZKStringRef>> ZKPropertyListenersGetListened(const ZKObject& listener);

uint32_t ZKPropertyListenersGetThrottle();
void ZKPropertyListenersSetThrottle(uint32_t milliseconds);
