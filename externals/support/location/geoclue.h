// The machine's location through the location service (GeoClue) on the system bus. Everything here runs on the bus
// thread of the external.
#pragma once

#include "externals/support/dbus/vx_dbus.h"
#include "externals/support/location/coordinate.h"

#include <functional>
#include <string>

// The service's name on the bus.
constexpr const char* kGeoClueService = "org.freedesktop.GeoClue2";

// How the service answered a start.
enum class GeoClueStart { Started, Denied, Unavailable };

class GeoClueClient {
public:
    // A location, and when it was measured, in seconds since 1970.
    using Moved = std::function<void(Coordinate, double time)>;

    ~GeoClueClient();

    // Whether the service answers on the bus.
    static bool available(GDBusConnection* connection);

    // Asks the service for a client that reports moves of at least the distance, in metres, and calls moved with each
    // new location from the next start on. Starting a started client does nothing.
    bool create(GDBusConnection* connection, unsigned distanceThreshold, Moved moved);
    GeoClueStart start();
    void stop();
    // The distance, in metres, from the last location reported that a move must pass to be reported.
    void setDistanceThreshold(unsigned distanceThreshold);

private:
    static void onLocationUpdated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                  GVariant* parameters, gpointer self);
    void reportLocation(const char* path);
    // When the location was measured; now when the service does not say.
    double timeOf(const char* path) const;

    GDBusConnection* m_connection = nullptr;
    std::string m_client;
    guint m_subscription = 0;
    bool m_started = false;
    Moved m_moved;
};
