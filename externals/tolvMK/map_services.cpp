// Starting the map external's threads when they are first wanted, and stopping them all when it is let go.
#include "externals/tolvMK/map_services.h"

#include <memory>

namespace {

std::unique_ptr<MapServices> gServices;

MapServices& services()
{
    if (!gServices)
        gServices = std::make_unique<MapServices>();
    return *gServices;
}

VXPollLoop* started(VXPollLoop& loop)
{
    return loop.start() ? &loop : nullptr;
}

} // namespace

VXDBusThread* MapBusThread()
{
    VXDBusThread& bus = services().bus;
    return bus.start() ? &bus : nullptr;
}

VXPollLoop* MapTileThread()
{
    return started(services().tiles);
}

VXPollLoop* MapRouteThread()
{
    return started(services().routes);
}

void MapServicesStop()
{
    if (!gServices)
        return;
    gServices->bus.stop();
    gServices->tiles.stop();
    gServices->routes.stop();
    gServices.reset();
}
