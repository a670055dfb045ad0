// The user's location for the map, from the location service: reported on the main thread with each move while the
// object lives.
#pragma once

#include "externals/support/location/coordinate.h"

#include <functional>
#include <memory>

class GeoClueClient;

class UserLocation {
public:
    using Moved = std::function<void(Coordinate)>;

    // Starts the service's client; a machine without the service reports nothing.
    explicit UserLocation(Moved moved);
    ~UserLocation();
    UserLocation(const UserLocation&) = delete;
    UserLocation& operator=(const UserLocation&) = delete;

private:
    // Shared with the moves in flight, which find it empty once the object is gone.
    std::shared_ptr<Moved> m_moved;
    // Used on the bus thread only, and let go of there.
    std::shared_ptr<GeoClueClient> m_client;
};
