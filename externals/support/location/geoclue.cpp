// A client of the location service on the system bus: starting it, reading its locations and stopping it.
#include "externals/support/location/geoclue.h"

namespace {

constexpr const char* kService = kGeoClueService;
constexpr const char* kManagerPath = "/org/freedesktop/GeoClue2/Manager";
constexpr const char* kManagerInterface = "org.freedesktop.GeoClue2.Manager";
constexpr const char* kClientInterface = "org.freedesktop.GeoClue2.Client";
constexpr const char* kLocationInterface = "org.freedesktop.GeoClue2.Location";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
// The service tells its user which program asks by the name of its desktop file.
constexpr const char* kDesktopId = "vexel";
constexpr const char* kAccessDenied = "org.freedesktop.DBus.Error.AccessDenied";

// Reads a property through the standard Properties interface. The answer is null when the call
// fails; otherwise it is the value itself, taken out of its variant, whose type the caller still
// has to check.
VXGVariant getProperty(GDBusConnection* connection, const char* path, const char* interface, const char* name)
{
    VXGVariant reply = VXDBusCall(connection, kService, path, kProperties, "Get",
                                  g_variant_new("(ss)", interface, name), G_VARIANT_TYPE("(v)"));
    if (!reply)
        return nullptr;
    GVariant* value = nullptr;
    // Unpacking a "v" gives a new reference, which the returned holder takes over, so the value
    // outlives the reply.
    g_variant_get(reply.get(), "(v)", &value);
    return VXGVariant(value);
}

bool setProperty(GDBusConnection* connection, const std::string& path, const char* name, GVariant* value)
{
    // Building the tuple consumes a floating value, so callers need not release it. Set answers
    // with an empty tuple, which is still a non-null reply and so reads as success.
    return bool(VXDBusCall(connection, kService, path.c_str(), kProperties, "Set",
                           g_variant_new("(ssv)", kClientInterface, name, value), nullptr));
}

} // namespace

GeoClueClient::~GeoClueClient()
{
    // Stopping needs the connection, which is borrowed, so a client must be destroyed before its
    // bus thread closes. On a client that was never created, neither step touches the null
    // connection.
    stop();
    if (m_subscription)
        g_dbus_connection_signal_unsubscribe(m_connection, m_subscription);
}

bool GeoClueClient::available(GDBusConnection* connection)
{
    // The value is not looked at: any answer shows that the service is there, and asking for it
    // makes no client.
    return bool(getProperty(connection, kManagerPath, kManagerInterface, "AvailableAccuracyLevel"));
}

bool GeoClueClient::create(GDBusConnection* connection, unsigned distanceThreshold, Moved moved)
{
    m_connection = connection;
    m_moved = std::move(moved);
    VXGVariant client =
        VXDBusCall(connection, kService, kManagerPath, kManagerInterface, "GetClient", nullptr, G_VARIANT_TYPE("(o)"));
    if (!client)
        return false;
    const gchar* path = nullptr;
    // The path is borrowed from the reply, so it is copied into m_client, which the later calls
    // use.
    g_variant_get(client.get(), "(&o)", &path);
    m_client = path;
    // Both properties are set before any start, since the service expects to know which program
    // asks when it handles Start.
    if (!setProperty(connection, m_client, "DesktopId", g_variant_new_string(kDesktopId)) ||
        !setProperty(connection, m_client, "DistanceThreshold", g_variant_new_uint32(distanceThreshold)))
        return false;
    // Matches only signals from this client's own path. The raw this is handed to GLib, so the
    // object must stay at its address until the destructor unsubscribes.
    m_subscription =
        g_dbus_connection_signal_subscribe(connection, kService, kClientInterface, "LocationUpdated", m_client.c_str(),
                                           nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onLocationUpdated, this, nullptr);
    return true;
}

double GeoClueClient::timeOf(const char* path) const
{
    VXGVariant timestamp = getProperty(m_connection, path, kLocationInterface, "Timestamp");
    // The type is checked first because unpacking a value of another type would fail. The fallback
    // is the present time, in seconds like the normal answer.
    if (!timestamp || !g_variant_is_of_type(timestamp.get(), G_VARIANT_TYPE("(tt)")))
        return double(g_get_real_time()) / G_USEC_PER_SEC;
    guint64 seconds = 0;
    guint64 microseconds = 0;
    g_variant_get(timestamp.get(), "(tt)", &seconds, &microseconds);
    // For example, 1700000000 seconds and 250000 microseconds give 1700000000.25.
    return double(seconds) + double(microseconds) / G_USEC_PER_SEC;
}

void GeoClueClient::setDistanceThreshold(unsigned distanceThreshold)
{
    // Before create has obtained a client there is no path to address, so the call does nothing.
    if (!m_client.empty())
        setProperty(m_connection, m_client, "DistanceThreshold", g_variant_new_uint32(distanceThreshold));
}

GeoClueStart GeoClueClient::start()
{
    if (m_client.empty())
        return GeoClueStart::Unavailable;
    if (m_started)
        return GeoClueStart::Started;
    std::string error;
    // Only the service's own refusal counts as Denied. A timeout, whose error name is empty, or
    // any other error gives Unavailable, and m_started stays false so that a later start tries
    // again.
    if (!VXDBusCall(m_connection, kService, m_client.c_str(), kClientInterface, "Start", nullptr, nullptr, &error))
        return error == kAccessDenied ? GeoClueStart::Denied : GeoClueStart::Unavailable;
    // A location signal that arrives during the blocking call is not dispatched until the thread
    // returns to its loop, so reportLocation finds the flag already set.
    m_started = true;
    return GeoClueStart::Started;
}

void GeoClueClient::stop()
{
    if (!m_started)
        return;
    // Cleared before the call, so that reports end even if Stop fails.
    m_started = false;
    VXDBusCall(m_connection, kService, m_client.c_str(), kClientInterface, "Stop", nullptr, nullptr);
}

void GeoClueClient::onLocationUpdated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                      GVariant* parameters, gpointer self)
{
    const gchar* before = nullptr;
    const gchar* after = nullptr;
    // The signal carries the old and the new location's paths, borrowed from the parameters for
    // the length of this callback. Only the new one is read.
    g_variant_get(parameters, "(&o&o)", &before, &after);
    static_cast<GeoClueClient*>(self)->reportLocation(after);
}

void GeoClueClient::reportLocation(const char* path)
{
    // A signal queued before a stop can still be dispatched after it; it is dropped here.
    if (!m_started)
        return;
    VXGVariant latitude = getProperty(m_connection, path, kLocationInterface, "Latitude");
    VXGVariant longitude = getProperty(m_connection, path, kLocationInterface, "Longitude");
    // A location with a missing or mistyped coordinate is skipped rather than reported as zero.
    if (!latitude || !longitude || !g_variant_is_of_type(latitude.get(), G_VARIANT_TYPE_DOUBLE) ||
        !g_variant_is_of_type(longitude.get(), G_VARIANT_TYPE_DOUBLE))
        return;
    m_moved({g_variant_get_double(latitude.get()), g_variant_get_double(longitude.get())}, timeOf(path));
}
