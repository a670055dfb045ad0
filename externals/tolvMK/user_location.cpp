// Following the user's location from the location service and reporting each move on the main thread.
#include "externals/tolvMK/user_location.h"

#include "externals/support/location/geoclue.h"
#include "externals/tolvMK/map_services.h"

namespace {

// Every move is worth showing on a map.
constexpr unsigned kEveryMove = 0;

} // namespace

UserLocation::UserLocation(Moved moved) : m_moved(std::make_shared<Moved>(std::move(moved)))
{
    VXDBusThread* bus = MapBusThread();
    if (!bus)
        return;
    std::weak_ptr<Moved> listener = m_moved;
    bus->call([&] {
        auto client = std::make_unique<GeoClueClient>();
        const auto reported = [listener](Coordinate location, double /*time*/) {
            VXPostBlockOnMainThread([listener, location] {
                if (const std::shared_ptr<Moved> moved = listener.lock())
                    (*moved)(location);
            });
        };
        if (bus->connection() && client->create(bus->connection(), kEveryMove, reported) &&
            client->start() == GeoClueStart::Started)
            m_client = std::move(client);
    });
}

UserLocation::~UserLocation()
{
    m_moved.reset();
    if (!m_client)
        return;
    if (VXDBusThread* bus = MapBusThread())
        bus->call([this] { m_client.reset(); });
}
