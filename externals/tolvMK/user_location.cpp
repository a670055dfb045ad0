// Following the user's location from the location service and reporting each move on the main thread.
#include "externals/tolvMK/user_location.h"

#include "externals/support/location/geoclue.h"
#include "externals/tolvMK/map_services.h"

namespace {

// Every move is worth showing on a map.
constexpr unsigned kEveryMove = 0;

} // namespace

// The service may be slow to answer, so the client is made and started on the bus thread while the script goes on;
// the moves come posted when they come.
UserLocation::UserLocation(Moved moved)
    : m_moved(std::make_shared<Moved>(std::move(moved))), m_client(std::make_shared<GeoClueClient>())
{
    VXDBusThread* bus = MapBusThread();
    if (!bus)
        return;
    std::weak_ptr<Moved> listener = m_moved;
    bus->post([bus, client = m_client, listener] {
        const auto reported = [listener](Coordinate location, double /*time*/) {
            VXPostBlockOnMainThread([listener, location] {
                if (const std::shared_ptr<Moved> moved = listener.lock())
                    (*moved)(location);
            });
        };
        if (bus->connection() && client->create(bus->connection(), kEveryMove, reported))
            client->start();
    });
}

// The bus thread runs its work in order, so the client goes after its start has been answered.
UserLocation::~UserLocation()
{
    m_moved.reset();
    if (VXDBusThread* bus = MapBusThread())
        bus->post([client = std::move(m_client)]() mutable { client.reset(); });
}
