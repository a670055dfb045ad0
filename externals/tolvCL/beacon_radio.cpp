// The beacons' radio over BlueZ: listening for the advertisements of beacons and advertising one of our own.
#include "externals/tolvCL/beacon_radio.h"

#include <string_view>

namespace {

constexpr const char* kService = "org.bluez";
constexpr const char* kAdapterInterface = "org.bluez.Adapter1";
constexpr const char* kDeviceInterface = "org.bluez.Device1";
constexpr const char* kAdvertisingManager = "org.bluez.LEAdvertisingManager1";
constexpr const char* kAdvertisementInterface = "org.bluez.LEAdvertisement1";
constexpr const char* kObjectManager = "org.freedesktop.DBus.ObjectManager";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

// BlueZ knows our advertisement by this path, both when registering and when unregistering it.
// There is just the one, so a new advertisement has to replace the last.
constexpr const char* kAdvertisementPath = "/org/vexel/location/beacon";
// A beacon only broadcasts: nobody connects to it.
constexpr const char* kAdvertisementType = "broadcast";

constexpr const char* kIntrospection = R"(<node>
  <interface name="org.bluez.LEAdvertisement1">
    <method name="Release"/>
    <property name="Type" type="s" access="read"/>
    <property name="ManufacturerData" type="a{qv}" access="read"/>
  </interface>
</node>)";

// The description is parsed at the first call and kept for the life of the process, since
// advertise takes the interface from it each time.
GDBusNodeInfo* introspection()
{
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return node;
}

// What the bus callbacks are given instead of the radio itself. The weak pointer does not keep the
// radio alive, so a signal or reply that comes after its end finds nothing and is dropped.
struct Listener {
    std::weak_ptr<BeaconRadio> radio;
};

void freeListener(gpointer data)
{
    delete static_cast<Listener*>(data);
}

// The shared pointer returned holds the radio for as long as the callback runs, even if its last
// other owner lets go meanwhile.
std::shared_ptr<BeaconRadio> radioOf(gpointer data)
{
    return static_cast<Listener*>(data)->radio.lock();
}

void onInterfacesAdded(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                       gpointer data)
{
    if (std::shared_ptr<BeaconRadio> radio = radioOf(data))
        radio->interfacesAdded(parameters);
}

void onInterfacesRemoved(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                         gpointer data)
{
    if (std::shared_ptr<BeaconRadio> radio = radioOf(data))
        radio->interfacesRemoved(parameters);
}

void onPropertiesChanged(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*,
                         GVariant* parameters, gpointer data)
{
    if (std::shared_ptr<BeaconRadio> radio = radioOf(data))
        radio->propertiesChanged(path, parameters);
}

void onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                  GDBusMethodInvocation* invocation, gpointer data)
{
    // The call is answered even when the radio is gone, since the invocation must be completed and
    // the caller waits for a reply.
    if (std::shared_ptr<BeaconRadio> radio = radioOf(data))
        radio->methodCall(method, invocation);
    else
        g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError** error,
                        gpointer data)
{
    std::shared_ptr<BeaconRadio> radio = radioOf(data);
    GVariant* value = radio ? radio->property(name) : nullptr;
    // GDBus requires an error to be set whenever a getter returns null, whether the radio is gone
    // or the name is unknown.
    if (!value)
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
    return value;
}

// There is no setter, as the properties are declared read-only.
constexpr GDBusInterfaceVTable kVTable = {onMethodCall, onGetProperty, nullptr, {}};

VXGVariant call(GDBusConnection* connection, const std::string& path, const char* interface, const char* method,
                GVariant* parameters, const GVariantType* replyType = nullptr)
{
    return VXDBusCall(connection, kService, path.c_str(), interface, method, parameters, replyType);
}

// The slash after the adapter's path has to be checked as well as the prefix: "/org/bluez/hci1"
// also begins "/org/bluez/hci10/dev_X", but there a "0" follows it. Without an adapter nothing
// matches.
bool isDeviceOf(const std::string& path, const std::string& adapter)
{
    return !adapter.empty() && path.size() > adapter.size() && path.compare(0, adapter.size(), adapter) == 0 &&
           path[adapter.size()] == '/';
}

// The first beacon among the manufacturer data of an advertisement.
std::optional<BeaconAdvertisement> beaconIn(GVariant* manufacturerData)
{
    GVariantIter iter;
    g_variant_iter_init(&iter, manufacturerData);
    guint16 company = 0;
    GVariant* boxed = nullptr;
    while (g_variant_iter_next(&iter, "{qv}", &company, &boxed)) {
        // The iterator hands out a new reference each round, and this releases it on every way out
        // of the loop body.
        VXGVariant value(boxed);
        // The value is boxed and could hold another type, which must not be read as an array of
        // bytes.
        if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BYTESTRING))
            continue;
        gsize length = 0;
        const auto* bytes = static_cast<const char*>(g_variant_get_fixed_array(value.get(), &length, 1));
        if (std::optional<BeaconAdvertisement> beacon = BeaconFromManufacturerData(company, std::string(bytes, length)))
            return beacon;
    }
    return std::nullopt;
}

bool contains(GVariant* strings, std::string_view wanted)
{
    GVariantIter iter;
    g_variant_iter_init(&iter, strings);
    const char* each = nullptr;
    while (g_variant_iter_next(&iter, "&s", &each)) {
        if (wanted == each)
            return true;
    }
    return false;
}

} // namespace

// By now the weak pointers to this radio have expired, so a callback that still arrives does
// nothing. Discovery is stopped only if it was asked for and the adapter has power to have it
// running.
BeaconRadio::~BeaconRadio()
{
    stopAdvertising();
    if (m_listening && powered())
        call(m_connection, m_adapter, kAdapterInterface, "StopDiscovery", nullptr);
    for (guint subscription : m_subscriptions)
        g_dbus_connection_signal_unsubscribe(m_connection, subscription);
}

// No object path is given, so the signals of all BlueZ's objects come in and the handlers sort
// them by path. A weak pointer to this radio exists only once a shared pointer owns it, which is
// why subscribing is left to open and not done during construction.
void BeaconRadio::subscribe(const char* interface, const char* member, GDBusSignalCallback callback)
{
    m_subscriptions.push_back(g_dbus_connection_signal_subscribe(m_connection, kService, interface, member, nullptr,
                                                                 nullptr, G_DBUS_SIGNAL_FLAGS_NONE, callback,
                                                                 new Listener{weak_from_this()}, freeListener));
}

// The callbacks are stored before anything else, because the signal handlers call them without
// checking that they are set.
void BeaconRadio::open(Changed heard, Changed power)
{
    m_heard = std::move(heard);
    m_power = std::move(power);
    if (!m_connection)
        return;
    // The subscriptions come before the question for the objects that exist already. The other way
    // round, a device that appeared in between would be missed.
    subscribe(kObjectManager, "InterfacesAdded", onInterfacesAdded);
    subscribe(kObjectManager, "InterfacesRemoved", onInterfacesRemoved);
    subscribe(kProperties, "PropertiesChanged", onPropertiesChanged);
    // The reply maps each object path to its interfaces, and each interface to its properties.
    VXGVariant reply =
        call(m_connection, "/", kObjectManager, "GetManagedObjects", nullptr, G_VARIANT_TYPE("(a{oa{sa{sv}}})"));
    if (!reply)
        return;
    VXGVariant objects(g_variant_get_child_value(reply.get(), 0));
    // Adapters first, so that the devices under the first one are known as its own.
    for (const char* interface : {kAdapterInterface, kDeviceInterface})
        VXDBusEachObject(objects.get(), interface,
                         [&](const std::string& path, GVariant* properties) { adopt(path, interface, properties); });
}

// An adapter is taken when there is none yet; a device when it is the adapter's.
void BeaconRadio::adopt(const std::string& path, const char* interface, GVariant* properties)
{
    if (std::string_view(interface) == kAdapterInterface) {
        // The first adapter found is kept and further ones are passed over until interfacesRemoved
        // forgets it.
        if (present())
            return;
        m_adapter = path;
        VXGVariant powered(g_variant_lookup_value(properties, "Powered", G_VARIANT_TYPE_BOOLEAN));
        // An adapter that does not say whether it is powered counts as off.
        m_powered = powered && g_variant_get_boolean(powered.get());
        // Listening may have been asked for before there was an adapter; listen only noted the
        // wish, and it is met here.
        if (m_listening && m_powered)
            startDiscovery();
        return;
    }
    // A device already known keeps its entry, and update merges the new properties into it.
    if (isDeviceOf(path, m_adapter))
        update(m_devices[path], properties);
}

// Only the properties that are present change anything, since a signal may carry the strength
// alone and the beacon heard earlier must survive that. Manufacturer data that is present but
// holds no beacon does clear it.
void BeaconRadio::update(Device& device, GVariant* properties)
{
    if (VXGVariant data{g_variant_lookup_value(properties, "ManufacturerData", G_VARIANT_TYPE("a{qv}"))})
        device.beacon = beaconIn(data.get());
    if (VXGVariant rssi{g_variant_lookup_value(properties, "RSSI", G_VARIANT_TYPE_INT16)})
        device.rssi = g_variant_get_int16(rssi.get());
}

void BeaconRadio::interfacesAdded(GVariant* parameters)
{
    // The type is checked before unpacking, because the format string below must fit the value
    // exactly.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(oa{sa{sv}})")))
        return;
    const char* path = nullptr;
    GVariant* interfaces = nullptr;
    // The path is borrowed from the parameters, while the "@" gives a new reference to the
    // interfaces, which the next line takes charge of.
    g_variant_get(parameters, "(&o@a{sa{sv}})", &path, &interfaces);
    VXGVariant owned(interfaces);
    const bool hadAdapter = present();
    for (const char* interface : {kAdapterInterface, kDeviceInterface}) {
        if (VXGVariant properties{g_variant_lookup_value(interfaces, interface, G_VARIANT_TYPE("a{sv}"))})
            adopt(path, interface, properties.get());
    }
    // The power callback runs when an adapter has newly come, not for a device or a second
    // adapter.
    if (!hadAdapter && present())
        m_power();
    m_heard();
}

void BeaconRadio::interfacesRemoved(GVariant* parameters)
{
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(oas)")))
        return;
    const char* path = nullptr;
    GVariant* interfaces = nullptr;
    g_variant_get(parameters, "(&o@as)", &path, &interfaces);
    VXGVariant owned(interfaces);
    // With the adapter go all its devices. A removed device takes only its own entry, and erasing
    // a path that was never kept does nothing.
    if (path == m_adapter && contains(interfaces, kAdapterInterface)) {
        forgetAdapter();
        m_power();
    } else if (contains(interfaces, kDeviceInterface)) {
        m_devices.erase(path);
    }
    m_heard();
}

// The wish to listen is left as it is, so that adopt starts discovery again on the next adapter.
// Clearing m_advertising keeps stopAdvertising from unregistering with an adapter that is gone.
void BeaconRadio::forgetAdapter()
{
    m_adapter.clear();
    m_powered = false;
    m_devices.clear();
    m_advertising = false;
}

void BeaconRadio::propertiesChanged(const std::string& path, GVariant* parameters)
{
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)")))
        return;
    const char* interface = nullptr;
    GVariant* changed = nullptr;
    GVariant* invalidated = nullptr;
    g_variant_get(parameters, "(&s@a{sv}@as)", &interface, &changed, &invalidated);
    VXGVariant ownedChanged(changed);
    VXGVariant ownedInvalidated(invalidated);
    if (path == m_adapter && std::string_view(interface) == kAdapterInterface) {
        VXGVariant powered(g_variant_lookup_value(changed, "Powered", G_VARIANT_TYPE_BOOLEAN));
        // Signals about other adapter properties, or repeating the known power state, end here, so
        // that discovery is not started twice and m_power reports real changes.
        if (!powered || bool(g_variant_get_boolean(powered.get())) == m_powered)
            return;
        m_powered = g_variant_get_boolean(powered.get());
        // BlueZ drops its advertisements and discovery with the power.
        if (!m_powered)
            m_advertising = false;
        else if (m_listening)
            startDiscovery();
        m_power();
        return;
    }
    // Devices are looked up and not created here; adopt alone adds them, after checking that they
    // belong to the adapter.
    const auto device = m_devices.find(path);
    if (device == m_devices.end() || std::string_view(interface) != kDeviceInterface)
        return;
    update(device->second, changed);
    // An invalidated property comes by name only, without a value, so update cannot see it. A
    // strength of 0 stands for unknown, and heard then leaves the device out until a new
    // measurement comes.
    if (contains(invalidated, "RSSI"))
        device->second.rssi = 0;
    if (contains(invalidated, "ManufacturerData"))
        device->second.beacon.reset();
    m_heard();
}

void BeaconRadio::startDiscovery()
{
    GVariantBuilder filter;
    g_variant_builder_init(&filter, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&filter, "{sv}", "Transport", g_variant_new_string("le"));
    // Every advertisement, so that the signal strength of a beacon that stays put is measured again.
    g_variant_builder_add(&filter, "{sv}", "DuplicateData", g_variant_new_boolean(true));
    // The filter is set first, so that discovery begins with it.
    call(m_connection, m_adapter, kAdapterInterface, "SetDiscoveryFilter",
         g_variant_new("(@a{sv})", g_variant_builder_end(&filter)));
    call(m_connection, m_adapter, kAdapterInterface, "StartDiscovery", nullptr);
}

// The wish is stored even without power. Then adopt or propertiesChanged starts discovery once an
// adapter is powered, and turning listening off meanwhile needs no call.
void BeaconRadio::listen(bool on)
{
    if (on == m_listening)
        return;
    m_listening = on;
    if (!powered())
        return;
    if (on)
        startDiscovery();
    else
        call(m_connection, m_adapter, kAdapterInterface, "StopDiscovery", nullptr);
}

// A device is listed only with both a beacon and a known strength, as a strength of 0 gives no
// distance. Without power the list is empty, even though the devices are still remembered.
std::vector<RangedBeacon> BeaconRadio::heard() const
{
    std::vector<RangedBeacon> beacons;
    if (!powered())
        return beacons;
    for (const auto& [path, device] : m_devices) {
        if (device.beacon && device.rssi != 0)
            beacons.push_back({*device.beacon, device.rssi});
    }
    return beacons;
}

void BeaconRadio::advertise(const std::string& manufacturerData)
{
    // The object path can be exported only once at a time, so the last advertisement has to go
    // before the new one is registered.
    stopAdvertising();
    if (!powered())
        return;
    // The data is not part of the registering call. BlueZ asks for it through property, so it must
    // be in place before the object is exported.
    m_advertised = manufacturerData;
    GDBusInterfaceInfo* interface = g_dbus_node_info_lookup_interface(introspection(), kAdvertisementInterface);
    // The object has to be on the bus before BlueZ is told of its path, since BlueZ reads it while
    // registering. An id of 0 means that the export failed.
    m_advertisement = g_dbus_connection_register_object(m_connection, kAdvertisementPath, interface, &kVTable,
                                                        new Listener{weak_from_this()}, freeListener, nullptr);
    if (!m_advertisement)
        return;
    // This is set before the answer is known, so that a stop in the meantime still unregisters.
    m_advertising = true;
    // BlueZ reads the advertisement's properties from this thread while it registers it, so nothing may wait here.
    g_dbus_connection_call(
        m_connection, kService, m_adapter.c_str(), kAdvertisingManager, "RegisterAdvertisement",
        g_variant_new("(o@a{sv})", kAdvertisementPath, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
        nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, kVXDBusCallTimeoutMilliseconds, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // The listener made for this one call is freed here, whatever the answer and whether
            // or not the radio still exists.
            std::unique_ptr<Listener> listener(static_cast<Listener*>(data));
            GError* raw = nullptr;
            VXGVariant reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw));
            VXGError failure(raw);
            // Success needs no step, as m_advertising is already set. A refusal takes the object
            // off the bus again.
            if (std::shared_ptr<BeaconRadio> radio = listener->radio.lock(); radio && failure)
                radio->stopAdvertising();
        },
        new Listener{weak_from_this()});
}

// Two things are undone separately: the registration with BlueZ and the object on the bus. After a
// Release or a loss of power only the object is left, so m_advertising is false and no call is
// sent. Calling this with nothing advertised does nothing.
void BeaconRadio::stopAdvertising()
{
    // The call is sent without waiting and without a callback, so it can also be made from the
    // destructor.
    if (m_advertising && powered())
        g_dbus_connection_call(m_connection, kService, m_adapter.c_str(), kAdvertisingManager,
                               "UnregisterAdvertisement", g_variant_new("(o)", kAdvertisementPath), nullptr,
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, kVXDBusCallTimeoutMilliseconds, nullptr, nullptr,
                               nullptr);
    m_advertising = false;
    if (m_advertisement)
        g_dbus_connection_unregister_object(m_connection, m_advertisement);
    m_advertisement = 0;
}

void BeaconRadio::methodCall(const char* method, GDBusMethodInvocation* invocation)
{
    // BlueZ lets go of the advertisement itself when it can no longer advertise it.
    if (std::string_view(method) == "Release")
        m_advertising = false;
    // Null makes an empty reply. After a Release the object itself stays exported until
    // stopAdvertising removes it.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

// The values are made afresh for each question and handed over to GDBus through onGetProperty,
// which turns null into an error.
GVariant* BeaconRadio::property(const char* name) const
{
    const std::string_view property(name);
    if (property == "Type")
        return g_variant_new_string(kAdvertisementType);
    if (property != "ManufacturerData")
        return nullptr;
    // The bytes are copied into the value, so a later change of m_advertised does not touch it.
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, m_advertised.data(), m_advertised.size(), 1);
    GVariantBuilder data;
    g_variant_builder_init(&data, G_VARIANT_TYPE("a{qv}"));
    // The company is the key of the entry and not part of the bytes, the same split that beaconIn
    // reads on the receiving side.
    g_variant_builder_add(&data, "{qv}", kBeaconCompany, bytes);
    return g_variant_builder_end(&data);
}
