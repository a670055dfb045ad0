// The threads of the map external: the bus thread that hears the location service, the poll thread that fetches
// tiles and the one that finds routes, each started when first wanted and all stopped when the external is let go.
#pragma once

#include "externals/support/dbus/vx_dbus.h"
#include "externals/support/vx_async.h"

struct MapServices {
    VXDBusThread bus{G_BUS_TYPE_SYSTEM};
    VXPollLoop tiles;
    VXPollLoop routes;
};

// Null when a thread cannot be made.
VXDBusThread* MapBusThread();
VXPollLoop* MapTileThread();
VXPollLoop* MapRouteThread();
void MapServicesStop();
