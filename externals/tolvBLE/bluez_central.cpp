// The central role over BlueZ: scanning, connecting, and reading and writing the services of remote peripherals.
#include "externals/tolvBLE/bluez_central.h"

#include "externals/tolvBLE/bluez_values.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kDeviceInterface = "org.bluez.Device1";
constexpr const char* kServiceInterface = "org.bluez.GattService1";
constexpr const char* kCharacteristicInterface = "org.bluez.GattCharacteristic1";
constexpr const char* kDescriptorInterface = "org.bluez.GattDescriptor1";
constexpr const char* kObjectManager = "org.freedesktop.DBus.ObjectManager";

// The words of the state message.
constexpr const char* kStateUnsupported = "unsupported";
constexpr const char* kStatePoweredOff = "powered off";
constexpr const char* kStatePoweredOn = "powered on";

// The write types of GATT, as BlueZ names them, and the flags that allow them.
constexpr const char* kWriteWithResponse = "request";
constexpr const char* kWriteWithoutResponse = "command";
constexpr const char* kFlagWrite = "write";
constexpr const char* kFlagWriteWithoutResponse = "write-without-response";

// An empty error in a message means that the request went well.
constexpr const char* kNoError = "";
constexpr const char* kNoSignalStrength = "the signal strength of the peripheral is not known";

// A company's identifier leads its manufacturer data in an advertisement, low byte first.
constexpr int kByteBits = 8;
constexpr unsigned kByteMask = 0xff;

using Text = VXMessageArgument;

// The first entry of the manufacturer data, with its company's identifier in front as an advertisement carries it.
std::string manufacturerData(GVariant* properties)
{
    VXGVariant entries = BlueZLookup(properties, "ManufacturerData", G_VARIANT_TYPE("a{qv}"));
    // No entries give an empty string, without the two bytes of a company.
    if (!entries || g_variant_n_children(entries.get()) == 0)
        return {};
    guint16 company = 0;
    GVariant* boxed = nullptr;
    g_variant_get_child(entries.get(), 0, "{qv}", &company, &boxed);
    VXGVariant bytes(boxed);
    std::string data;
    // Company 0x1234 goes in as 0x34, then 0x12.
    data += char(company & kByteMask);
    data += char((company >> kByteBits) & kByteMask);
    return data + BlueZBytes(bytes.get());
}

// Keys that do not parse as UUIDs are left out. The rest are stored in the whole lower-case form,
// by which serviceData() looks them up. The text of uuid is borrowed from the dictionary, while
// boxed is a new reference on each turn, held by bytes until the turn ends.
std::map<std::string, std::string> serviceDataOf(GVariant* serviceData)
{
    std::map<std::string, std::string> entries;
    GVariantIter iter;
    g_variant_iter_init(&iter, serviceData);
    const char* uuid = nullptr;
    GVariant* boxed = nullptr;
    while (g_variant_iter_next(&iter, "{&sv}", &uuid, &boxed)) {
        VXGVariant bytes(boxed);
        if (std::optional<std::string> whole = BLEUUIDParse(uuid))
            entries[*whole] = BlueZBytes(bytes.get());
    }
    return entries;
}

// Tells whether path is root itself or an object beneath it. The character after the root has to
// be a slash, so that /org/bluez/hci0 does not claim /org/bluez/hci01, while /org/bluez/hci0/dev_1
// does lie under it.
bool isUnder(const std::string& path, const std::string& root)
{
    return path == root ||
           (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

// The property in which an object names its parent: a service its device, a characteristic its
// service. Whatever else is asked for is taken for a descriptor, so a further interface needs a
// case of its own here.
const char* parentKeyOf(std::string_view interface)
{
    if (interface == kServiceInterface)
        return "Device";
    if (interface == kCharacteristicInterface)
        return "Service";
    return "Characteristic";
}

// Each object of BlueZ that has the interface, with that interface's properties.
template <typename Visit>
void eachObject(GDBusConnection* connection, const char* interface, Visit&& visit)
{
    // Each use asks BlueZ for its whole object tree again, so nothing is cached here. A failed
    // call visits nothing, which callers cannot tell from a tree without such objects.
    VXGVariant reply =
        BlueZCall(connection, "/", kObjectManager, "GetManagedObjects", nullptr, G_VARIANT_TYPE("(a{oa{sa{sv}}})"));
    if (!reply)
        return;
    const VXGVariant objects(g_variant_get_child_value(reply.get(), 0));
    VXDBusEachObject(objects.get(), interface, std::forward<Visit>(visit));
}

// What a signal callback is given. The pointer is weak, so a subscription does not keep the
// central alive, and a signal that arrives after the central's end finds nothing to call.
struct Subscriber {
    std::weak_ptr<BlueZCentral> central;
};

// GLib calls this when a subscription has been removed and its data is no longer needed, so each
// subscription must have a Subscriber of its own.
void freeSubscriber(gpointer data)
{
    delete static_cast<Subscriber*>(data);
}

void onInterfacesAdded(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                       gpointer data)
{
    // The locked pointer keeps the central alive until the handler returns.
    if (std::shared_ptr<BlueZCentral> central = static_cast<Subscriber*>(data)->central.lock())
        central->interfacesAdded(parameters);
}

void onInterfacesRemoved(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                         gpointer data)
{
    if (std::shared_ptr<BlueZCentral> central = static_cast<Subscriber*>(data)->central.lock())
        central->interfacesRemoved(parameters);
}

void onPropertiesChanged(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*,
                         GVariant* parameters, gpointer data)
{
    if (std::shared_ptr<BlueZCentral> central = static_cast<Subscriber*>(data)->central.lock())
        central->propertiesChanged(path, parameters);
}

} // namespace

// Subscribing is left to open(), since weak_from_this() gives an empty pointer until a shared_ptr
// owns the object.
BlueZCentral::BlueZCentral(GDBusConnection* connection, std::shared_ptr<VXSharedObject> me)
    : m_connection(connection), m_me(std::move(me))
{}

BlueZCentral::~BlueZCentral()
{
    // The subscriptions live in the connection, not in the central, and would stay there after it
    // without this.
    for (guint subscription : m_subscriptions)
        g_dbus_connection_signal_unsubscribe(m_connection, subscription);
}

// To be called once, after a shared_ptr has taken the central. A second call would subscribe to
// everything again, and each signal would then be handled twice.
void BlueZCentral::open()
{
    if (m_connection) {
        const auto subscribe = [this](const char* interface, const char* member, GDBusSignalCallback callback) {
            // No object path and no first argument are given, so the signals of all objects of
            // BlueZ arrive and the handlers sort them by path.
            m_subscriptions.push_back(g_dbus_connection_signal_subscribe(
                m_connection, kBlueZService, interface, member, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, callback,
                new Subscriber{weak_from_this()}, freeSubscriber));
        };
        // The signals are subscribed to before the objects are listed, so that an adapter
        // appearing in between is not missed.
        subscribe(kObjectManager, "InterfacesAdded", onInterfacesAdded);
        subscribe(kObjectManager, "InterfacesRemoved", onInterfacesRemoved);
        subscribe(kBlueZProperties, "PropertiesChanged", onPropertiesChanged);
    }
    eachObject(m_connection, kBlueZAdapterInterface, [this](const std::string& path, GVariant*) {
        // The first adapter listed is used, and further ones are passed over.
        if (m_adapter.empty())
            m_adapter = path;
    });
    // Posted with or without an adapter, so that a script hears of the unsupported state too.
    postState();
}

// Without a receiver the message is dropped; the listener in postState() is called all the same.
void BlueZCentral::post(const char* message, std::vector<VXMessageArgument> arguments)
{
    if (m_me)
        VXPostMessage(m_me, message, std::move(arguments));
}

// The power state is asked of BlueZ each time rather than remembered. Having no adapter is told
// apart first; with one, only a Powered property that reads true counts as powered on.
const char* BlueZCentral::state() const
{
    if (m_adapter.empty())
        return kStateUnsupported;
    VXGVariant reply = BlueZCall(m_connection, m_adapter, kBlueZProperties, "GetAll",
                                 g_variant_new("(s)", kBlueZAdapterInterface), G_VARIANT_TYPE("(a{sv})"));
    VXGVariant properties(reply ? g_variant_get_child_value(reply.get(), 0) : nullptr);
    VXGVariant powered = BlueZLookup(properties.get(), "Powered", G_VARIANT_TYPE_BOOLEAN);
    return powered && g_variant_get_boolean(powered.get()) ? kStatePoweredOn : kStatePoweredOff;
}

// Tells the script first and the listener after, both with the word from a single query. The
// listener also gets the adapter's path, which is empty when there is none.
void BlueZCentral::postState()
{
    const char* word = state();
    post("tolvBLECentralManagerDidUpdateState", {Text::text(word)});
    if (m_stateListener)
        m_stateListener(m_adapter, word);
}

// Gives BlueZ a filter, starts discovery and keeps the same list for discovered() to apply.
// Without an adapter, or when discovery does not start, no peripheral is reported and the scanning
// state stays as it was.
void BlueZCentral::scan(const BLEUUIDList& services)
{
    if (m_adapter.empty())
        return;
    GVariantBuilder filter;
    g_variant_builder_init(&filter, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&filter, "{sv}", "Transport", g_variant_new_string("le"));
    // With all set, the UUIDs key is left out of the filter, and the transport alone is asked for.
    if (!services.all) {
        GVariantBuilder uuids;
        g_variant_builder_init(&uuids, G_VARIANT_TYPE_STRING_ARRAY);
        for (const std::string& uuid : services.uuids)
            g_variant_builder_add(&uuids, "s", uuid.c_str());
        g_variant_builder_add(&filter, "{sv}", "UUIDs", g_variant_builder_end(&uuids));
    }
    // The filter goes in before discovery starts, so that it holds from the first device on. The
    // result is not looked at; discovered() checks the services once more by itself.
    BlueZCall(m_connection, m_adapter, kBlueZAdapterInterface, "SetDiscoveryFilter",
              g_variant_new("(@a{sv})", g_variant_builder_end(&filter)), nullptr);
    if (!BlueZCall(m_connection, m_adapter, kBlueZAdapterInterface, "StartDiscovery", nullptr, nullptr))
        return;
    // Set only once discovery runs, and before the listing below, since discovered() compares
    // against m_scanning.
    m_scanning = services;
    m_isScanning = true;
    // Peripherals heard lately are already listed, and a scan reports them too.
    eachObject(m_connection, kDeviceInterface, [this](const std::string& path, GVariant* properties) {
        if (BlueZInt16(properties, "RSSI"))
            discovered(path, properties);
    });
}

// Does nothing when no scan is running. Clearing the flag stops deviceChanged() and
// interfacesAdded() from reporting advertisements. What was found stays in m_found, so a script
// can still connect to it.
void BlueZCentral::stopScan()
{
    if (!m_isScanning)
        return;
    m_isScanning = false;
    BlueZCall(m_connection, m_adapter, kBlueZAdapterInterface, "StopDiscovery", nullptr, nullptr);
}

// Takes each sighting of a device, be it from the listing in scan(), a new object or a changed
// property, then filters, records and posts it. Repeats are not held back: a known peripheral is
// posted again with each new advertisement.
void BlueZCentral::discovered(const std::string& path, GVariant* properties)
{
    // Devices of an adapter other than the one in use are passed over.
    if (!isUnder(path, m_adapter))
        return;
    std::vector<std::string> advertised;
    for (const std::string& uuid : BlueZStrings(properties, "UUIDs")) {
        if (std::optional<std::string> whole = BLEUUIDParse(uuid))
            advertised.push_back(*whole);
    }
    // One wanted service among the advertised ones is enough. A device that advertises none is
    // dropped unless all are wanted.
    if (!m_scanning.all &&
        std::none_of(advertised.begin(), advertised.end(), [&](const auto& uuid) { return m_scanning.admits(uuid); }))
        return;
    // The address becomes the id by which scripts name the peripheral, so a device without one
    // cannot be reported.
    const std::string id = BlueZString(properties, "Address");
    if (id.empty())
        return;
    // An entry that is already there is left alone, with its connected flag, its services and its
    // waiting discoveries. Assigning instead would wipe these each time a known device advertises.
    m_found.try_emplace(id, BLEPeripheral{path});
    VXGVariant serviceData = BlueZLookup(properties, "ServiceData", G_VARIANT_TYPE("a{sv}"));
    // A sighting without service data leaves the data from an earlier one in place.
    if (serviceData && g_variant_n_children(serviceData.get()) > 0)
        m_serviceData[id] = serviceDataOf(serviceData.get());
    // A signal strength or transmit power that is not known is sent as 0 and does not hold the
    // message back.
    post("tolvBLEDidDiscoverPeripheral",
         {Text::text(id), Text::text(BlueZString(properties, "Name")),
          Text::integer(BlueZInt16(properties, "RSSI").value_or(0)),
          Text::integer(BlueZInt16(properties, "TxPower").value_or(0)), Text::text(BLEUUIDJoin(advertised)),
          Text::data(manufacturerData(properties))});
}

// Null for an unknown id, which callers meet by doing nothing. The pointer leads into m_found and
// ends with its entry, on a disconnection or when the adapter goes, so it is not to be stored.
const BLEPeripheral* BlueZCentral::peripheral(const std::string& id) const
{
    const auto found = m_found.find(id);
    return found == m_found.end() ? nullptr : &found->second;
}

// Finds the peripheral that owns a path, which may be the device itself or anything below it. With
// a device at /org/bluez/hci0/dev_1, the path /org/bluez/hci0/dev_1/service0001 leads back to that
// device.
BLEPeripheral* BlueZCentral::peripheralOfPath(const std::string& path)
{
    for (auto& [id, peripheral] : m_found) {
        if (isUnder(path, peripheral.path))
            return &peripheral;
    }
    return nullptr;
}

// The same search, answered with the id; an empty string means that no found peripheral owns the
// path. The id is a copy, so deviceChanged() can go on using it while it erases the entry.
std::string BlueZCentral::idOfPath(const std::string& path) const
{
    for (const auto& [id, peripheral] : m_found) {
        if (isUnder(path, peripheral.path))
            return id;
    }
    return {};
}

void BlueZCentral::interfacesAdded(GVariant* parameters)
{
    const char* path = nullptr;
    GVariant* interfaces = nullptr;
    // The path is borrowed from parameters and lives as long as they do, while interfaces is a new
    // reference that owned takes over.
    g_variant_get(parameters, "(&o@a{sa{sv}})", &path, &interfaces);
    VXGVariant owned(interfaces);
    if (VXGVariant service = BlueZLookup(interfaces, kServiceInterface, G_VARIANT_TYPE("a{sv}"))) {
        // Recorded because the signal of a removal names only path and interfaces, not the UUID.
        // One that does not parse is kept as an empty string, and interfacesRemoved() then posts
        // nothing for it.
        if (BLEPeripheral* found = peripheralOfPath(path))
            found->services[path] = BLEUUIDParse(BlueZString(service.get(), "UUID")).value_or("");
    }
    VXGVariant device(g_variant_lookup_value(interfaces, kDeviceInterface, G_VARIANT_TYPE("a{sv}")));
    // A new device object counts as a sighting only during a scan.
    if (device && m_isScanning)
        discovered(path, device.get());
    // An adapter that comes where there was none, plugged in or with BlueZ started, is the one used from then on.
    VXGVariant adapter(g_variant_lookup_value(interfaces, kBlueZAdapterInterface, G_VARIANT_TYPE("a{sv}")));
    if (adapter && m_adapter.empty()) {
        m_adapter = path;
        postState();
    }
}

// BlueZ takes away the services of a connected peripheral that it is told have changed, and tells of the new ones
// after; those of a peripheral that disconnects go after its disconnection, and are no news.
void BlueZCentral::interfacesRemoved(GVariant* parameters)
{
    const char* path = nullptr;
    const char** interfaces = nullptr;
    // The names are borrowed from parameters; only the array that holds them is allocated, so the
    // array alone has to be freed.
    g_variant_get(parameters, "(&o^a&s)", &path, &interfaces);
    const VXGMemory<const char*> ownedInterfaces(interfaces);
    const auto has = [&](const char* wanted) {
        return std::any_of(interfaces, interfaces + g_strv_length(const_cast<gchar**>(interfaces)),
                           [&](const char* name) { return std::string_view(name) == wanted; });
    };
    const bool isService = has(kServiceInterface);
    const bool isAdapter = has(kBlueZAdapterInterface);
    // Only the adapter in use matters; another may go without effect. This comes first because
    // adapterRemoved() empties m_found and leaves nothing for the steps below.
    if (isAdapter && path == m_adapter)
        return adapterRemoved();
    BLEPeripheral* found = isService ? peripheralOfPath(path) : nullptr;
    if (!found)
        return;
    // A service that neither interfacesAdded() nor attributes() has recorded has no known UUID and
    // is not reported.
    const auto service = found->services.find(path);
    if (service == found->services.end())
        return;
    // Copied out because erase() destroys the entry that holds it.
    const std::string uuid = service->second;
    found->services.erase(service);
    if (found->connected && !uuid.empty())
        post("tolvBLEPeripheralDidModifyServices", {Text::text(idOfPath(path)), Text::text(BLEUUIDString(uuid))});
}

// Hands a change on by its interface. The path is that of the object that changed, and changed
// holds just the properties with new values; the list of invalidated properties is skipped by the
// null pointer.
void BlueZCentral::propertiesChanged(const char* path, GVariant* parameters)
{
    const char* interface = nullptr;
    GVariant* changed = nullptr;
    g_variant_get(parameters, "(&s@a{sv}@as)", &interface, &changed, nullptr);
    VXGVariant owned(changed);
    const std::string_view name(interface);
    // Only the presence of Powered matters here, since postState() asks for its value anew.
    if (name == kBlueZAdapterInterface && path == m_adapter && BlueZLookup(changed, "Powered", nullptr))
        postState();
    else if (name == kDeviceInterface)
        deviceChanged(path, changed);
    else if (name == kCharacteristicInterface)
        characteristicChanged(path, changed);
}

// Works through one change in a fixed order: connection, resolved services, name, advertisement.
// One signal can carry several of these, so each is tested in turn, and a disconnection ends the
// method early. For a device not yet in m_found the id is empty, and only the advertisement part
// applies.
void BlueZCentral::deviceChanged(const std::string& path, GVariant* changed)
{
    const std::string id = idOfPath(path);
    if (VXGVariant connected = BlueZLookup(changed, "Connected", G_VARIANT_TYPE_BOOLEAN); connected && !id.empty()) {
        if (g_variant_get_boolean(connected.get())) {
            m_found.at(id).connected = true;
            post("tolvBLEDidConnectPeripheral", {Text::text(id)});
        } else {
            // The notifications are forgotten before the entry is erased, because the device's
            // path is read from that entry. Waiting discoveries go with it, and the peripheral has
            // to be discovered again before connect() will know its id.
            post("tolvBLEDidDisconnectPeripheral", {Text::text(id)});
            forgetNotifications(m_found.at(id).path);
            m_found.erase(id);
            return;
        }
    }
    if (VXGVariant resolved = BlueZLookup(changed, "ServicesResolved", G_VARIANT_TYPE_BOOLEAN);
        resolved && g_variant_get_boolean(resolved.get()) && !id.empty()) {
        // Takes the waiting list and leaves an empty one in a single step, so that each discovery
        // is answered once, even if the services are resolved again later.
        const std::vector<BLEUUIDList> waiting = std::exchange(m_found.at(id).waitingDiscoveries, {});
        for (const BLEUUIDList& services : waiting)
            tellServices(id, services);
    }
    if (VXGVariant name = BlueZLookup(changed, "Name", G_VARIANT_TYPE_STRING); name && !id.empty())
        post("tolvBLEPeripheralDidUpdateName", {Text::text(id), Text::text(g_variant_get_string(name.get(), nullptr))});
    // A new advertisement brings a new signal strength or new data.
    const bool advertised = BlueZLookup(changed, "RSSI", nullptr) ||
                            BlueZLookup(changed, "ManufacturerData", nullptr) ||
                            BlueZLookup(changed, "ServiceData", nullptr);
    if (!m_isScanning || !advertised)
        return;
    // The signal carries only what changed, while discovered() also needs the address, the
    // services and the name, so the whole set is fetched.
    VXGVariant reply = BlueZCall(m_connection, path, kBlueZProperties, "GetAll", g_variant_new("(s)", kDeviceInterface),
                                 G_VARIANT_TYPE("(a{sv})"));
    if (!reply)
        return;
    VXGVariant properties(g_variant_get_child_value(reply.get(), 0));
    discovered(path, properties.get());
}

// Only notifications and indications that the script asked for are news; a change that echoes its own read is not.
void BlueZCentral::characteristicChanged(const std::string& path, GVariant* changed)
{
    const std::string id = idOfPath(path);
    VXGVariant value = BlueZLookup(changed, "Value", G_VARIANT_TYPE_BYTESTRING);
    // m_notifying holds object paths and not UUIDs, so characteristics with the same UUID in two
    // services are kept apart.
    if (id.empty() || !value || !m_notifying.contains(path))
        return;
    // The value that readCharacteristic() left here serves for one change and is dropped whether
    // it matches or not. After a read of 01, a change to 01 is swallowed and a further 01 is
    // posted; had the first change been 02, it would have been posted at once.
    const auto echo = m_readEchoes.find(path);
    if (echo != m_readEchoes.end()) {
        const bool same = echo->second == BlueZBytes(value.get());
        m_readEchoes.erase(echo);
        if (same)
            return;
    }
    // The signal names the characteristic by its path alone, so the UUID for the message has to be
    // asked for.
    VXGVariant reply = BlueZCall(m_connection, path, kBlueZProperties, "Get",
                                 g_variant_new("(ss)", kCharacteristicInterface, "UUID"), G_VARIANT_TYPE("(v)"));
    if (!reply)
        return;
    VXGVariant uuid(g_variant_get_child_value(reply.get(), 0));
    // The reply is a tuple around a variant around the string, hence the two steps of unwrapping.
    VXGVariant text(g_variant_get_variant(uuid.get()));
    post("tolvBLEPeripheralDidUpdateValueForCharacteristic",
         {Text::text(id), Text::text(BLEUUIDString(g_variant_get_string(text.get(), nullptr))),
          Text::data(BlueZBytes(value.get())), Text::text(kNoError)});
}

// Without its adapter the central has nothing left: what it found went with it.
void BlueZCentral::adapterRemoved()
{
    // The path is cleared before postState(), which reads it and so reports the unsupported state.
    // With m_isScanning cleared as well, a later stopScan() makes no call to an adapter that has
    // gone.
    m_adapter.clear();
    m_isScanning = false;
    m_found.clear();
    m_notifying.clear();
    m_readEchoes.clear();
    postState();
}

// A peripheral that went no longer notifies.
void BlueZCentral::forgetNotifications(const std::string& device)
{
    // Both collections are keyed by the paths of characteristics, which lie beneath that of their
    // device. Left in place, they would make a later connection to the same path look as if the
    // script had already asked for notifications.
    std::erase_if(m_notifying, [&](const std::string& path) { return isUnder(path, device); });
    std::erase_if(m_readEchoes, [&](const auto& entry) { return isUnder(entry.first, device); });
}

// A connection takes as long as the peripheral takes to answer, and is not given up on: the bus thread goes on
// meanwhile. Success is heard as the change of the peripheral's Connected property.
void BlueZCentral::connect(const std::string& id)
{
    const BLEPeripheral* found = peripheral(id);
    if (!found || !m_connection)
        return;
    // Only a failure is posted from here. The callback holds a weak pointer and its own copy of
    // id, since the answer may come long after this method has returned and the central may be
    // gone by then. GDBus takes G_MAXINT to mean no timeout.
    BlueZCallLater(
        m_connection, found->path, kDeviceInterface, "Connect", nullptr,
        [self = weak_from_this(), id](const std::string& error) {
            const std::shared_ptr<BlueZCentral> central = self.lock();
            if (central && !error.empty())
                central->post("tolvBLEDidFailToConnectPeripheral", {Text::text(id)});
        },
        G_MAXINT);
}

// Nothing is posted or erased here. deviceChanged() does both when BlueZ reports Connected as
// false, and until then the peripheral still counts as connected.
void BlueZCentral::cancelConnection(const std::string& id)
{
    if (const BLEPeripheral* found = peripheral(id))
        BlueZCall(m_connection, found->path, kDeviceInterface, "Disconnect", nullptr, nullptr);
}

// Answers from what discovered() last stored, without a call to BlueZ. The service has to be in
// the whole lower-case form. The store is apart from m_found, so a disconnection does not clear
// it.
std::optional<std::string> BlueZCentral::serviceData(const std::string& id, const std::string& service) const
{
    const auto entry = m_serviceData.find(id);
    if (entry == m_serviceData.end())
        return std::nullopt;
    const auto bytes = entry->second.find(service);
    if (bytes == entry->second.end())
        return std::nullopt;
    return bytes->second;
}

// Lists the objects of one interface whose parent is exactly the given path: the services of a
// device, the characteristics of a service or the descriptors of a characteristic. The discoveries
// and the find methods build on it. Each call goes through the whole object tree, so the results
// are current, at the price of a round trip.
std::vector<BLEAttribute> BlueZCentral::attributes(const char* interface, const std::string& parent)
{
    std::vector<BLEAttribute> found;
    eachObject(m_connection, interface, [&](const std::string& path, GVariant* properties) {
        BLEAttribute attribute{path, BlueZString(properties, "UUID"), BlueZString(properties, parentKeyOf(interface)),
                               BlueZStrings(properties, "Flags"), BlueZStrings(properties, "Includes")};
        // Brought to the whole form so that the find methods can compare plain strings; text that
        // does not parse is kept as it came.
        attribute.uuid = BLEUUIDParse(attribute.uuid).value_or(attribute.uuid);
        if (attribute.parent == parent)
            found.push_back(std::move(attribute));
    });
    // Sorting by path gives scripts a steady order. Where two attributes of one parent share a
    // UUID, the find methods take the one whose path sorts first.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    if (std::string_view(interface) == kServiceInterface) {
        // interfacesAdded() records a service only for a peripheral already found, so those listed
        // here are recorded as well; interfacesRemoved() can then name them.
        if (BLEPeripheral* owner = peripheralOfPath(parent)) {
            for (const BLEAttribute& service : found)
                owner->services[service.path] = service.uuid;
        }
    }
    return found;
}

// BlueZ lists included services beside the others, so that one search finds both.
std::optional<BLEAttribute> BlueZCentral::findService(const BLEPeripheral& peripheral, const std::string& service)
{
    // The comparison is exact, so service has to be in the whole lower-case form. The attribute
    // can be moved out because the list is a temporary that ends with the loop.
    for (BLEAttribute& attribute : attributes(kServiceInterface, peripheral.path)) {
        if (attribute.uuid == service)
            return std::move(attribute);
    }
    return std::nullopt;
}

// Goes from the peripheral to the service to the characteristic and gives nothing as soon as one
// step fails. The search is bound to the service's path because the same characteristic UUID can
// occur in several services. Each of the two lower steps lists the object tree once.
std::optional<BLEAttribute> BlueZCentral::findCharacteristic(const std::string& id, const std::string& service,
                                                             const std::string& characteristic)
{
    const BLEPeripheral* found = peripheral(id);
    if (!found)
        return std::nullopt;
    const std::optional<BLEAttribute> owner = findService(*found, service);
    if (!owner)
        return std::nullopt;
    for (BLEAttribute& attribute : attributes(kCharacteristicInterface, owner->path)) {
        if (attribute.uuid == characteristic)
            return std::move(attribute);
    }
    return std::nullopt;
}

// One level below findCharacteristic(), at the cost of a third listing of the tree. Callers use
// the path of the result for their call and its UUID for the message.
std::optional<BLEAttribute> BlueZCentral::findDescriptor(const std::string& id, const std::string& service,
                                                         const std::string& characteristic,
                                                         const std::string& descriptor)
{
    const std::optional<BLEAttribute> owner = findCharacteristic(id, service, characteristic);
    if (!owner)
        return std::nullopt;
    for (BLEAttribute& attribute : attributes(kDescriptorInterface, owner->path)) {
        if (attribute.uuid == descriptor)
            return std::move(attribute);
    }
    return std::nullopt;
}

namespace {

// Keeps the order of the attributes and any repeats. The UUIDs stay in the whole form, which
// admits() compares and BLEUUIDJoin() shortens afterwards.
std::vector<std::string> admitted(const std::vector<BLEAttribute>& attributes, const BLEUUIDList& wanted)
{
    std::vector<std::string> uuids;
    for (const BLEAttribute& attribute : attributes) {
        if (wanted.admits(attribute.uuid))
            uuids.push_back(attribute.uuid);
    }
    return uuids;
}

} // namespace

// BlueZ reads a peripheral's services once it is connected; a discovery asked for before then is answered when it has.
void BlueZCentral::discoverServices(const std::string& id, const BLEUUIDList& services)
{
    const auto found = m_found.find(id);
    if (found == m_found.end())
        return;
    // Kept with the peripheral until deviceChanged() hears that ServicesResolved has become true.
    // Several discoveries can wait, each with its own list.
    if (!servicesResolved(found->second.path))
        return found->second.waitingDiscoveries.push_back(services);
    tellServices(id, services);
}

// A BlueZ that does not say counts as having read them.
bool BlueZCentral::servicesResolved(const std::string& device) const
{
    VXGVariant reply = BlueZCall(m_connection, device, kBlueZProperties, "Get",
                                 g_variant_new("(ss)", kDeviceInterface, "ServicesResolved"), G_VARIANT_TYPE("(v)"));
    if (!reply)
        return true;
    VXGVariant boxed(g_variant_get_child_value(reply.get(), 0));
    VXGVariant value(g_variant_get_variant(boxed.get()));
    // Only a boolean false means that the services are still to be read. The type is tested first
    // because g_variant_get_boolean() may be used on a boolean alone.
    return !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN) || g_variant_get_boolean(value.get());
}

// Posts even when no service matches, with an empty list, so the script is not left waiting. Both
// discoverServices() and the waiting discoveries end here.
void BlueZCentral::tellServices(const std::string& id, const BLEUUIDList& services)
{
    const BLEPeripheral* found = peripheral(id);
    if (!found)
        return;
    post("tolvBLEPeripheralDidDiscoverServices",
         {Text::text(id), Text::text(BLEUUIDJoin(admitted(attributes(kServiceInterface, found->path), services))),
          Text::text(kNoError)});
}

void BlueZCentral::discoverIncludedServices(const std::string& id, const std::string& serviceText,
                                            const BLEUUIDList& services)
{
    const BLEPeripheral* found = peripheral(id);
    if (!found)
        return;
    const std::vector<BLEAttribute> all = attributes(kServiceInterface, found->path);
    const auto owner = std::find_if(all.begin(), all.end(), [&](const BLEAttribute& service) {
        // The service is compared in the form scripts read, such as "180D" in upper case, while
        // findService() compares whole UUIDs.
        return BLEUUIDString(service.uuid) == serviceText;
    });
    if (owner == all.end())
        return;
    std::vector<BLEAttribute> included;
    // The includes are object paths and not UUIDs, so they are matched by path against the
    // device's full list, which supplies the UUIDs. Going through that list also keeps them in
    // path order.
    for (const BLEAttribute& service : all) {
        if (std::find(owner->includes.begin(), owner->includes.end(), service.path) != owner->includes.end())
            included.push_back(service);
    }
    post("tolvBLEPeripheralDidDiscoverIncludedServicesForService",
         {Text::text(id), Text::text(BLEUUIDString(owner->uuid)), Text::text(BLEUUIDJoin(admitted(included, services))),
          Text::text(kNoError)});
}

// An unknown peripheral or service ends this without a message, while a service that has none of
// the wanted characteristics is answered with an empty list.
void BlueZCentral::discoverCharacteristics(const std::string& id, const std::string& service, const BLEUUIDList& wanted)
{
    const BLEPeripheral* found = peripheral(id);
    if (!found)
        return;
    const std::optional<BLEAttribute> owner = findService(*found, service);
    if (!owner)
        return;
    post("tolvBLEPeripheralDidDiscoverCharacteristicsForService",
         {Text::text(id), Text::text(BLEUUIDString(owner->uuid)),
          Text::text(BLEUUIDJoin(admitted(attributes(kCharacteristicInterface, owner->path), wanted))),
          Text::text(kNoError)});
}

// The answer goes out as the same message that a notification brings. A failed read is posted too,
// with the text of its error.
void BlueZCentral::readCharacteristic(const std::string& id, const std::string& service,
                                      const std::string& characteristic)
{
    const std::optional<BLEAttribute> found = findCharacteristic(id, service, characteristic);
    if (!found)
        return;
    std::string error;
    VXGVariant reply = BlueZCall(m_connection, found->path, kCharacteristicInterface, "ReadValue",
                                 g_variant_new("(@a{sv})", BlueZNoOptions()), G_VARIANT_TYPE("(ay)"), &error);
    VXGVariant value(reply ? g_variant_get_child_value(reply.get(), 0) : nullptr);
    // BlueZ also announces a value it has read as a property change, which characteristicChanged()
    // would post a second time. The value is noted only while the characteristic notifies, since
    // otherwise that method drops the change anyway.
    if (reply && m_notifying.contains(found->path))
        m_readEchoes[found->path] = BlueZBytes(value.get());
    post("tolvBLEPeripheralDidUpdateValueForCharacteristic", {Text::text(id), Text::text(BLEUUIDString(found->uuid)),
                                                              Text::data(BlueZBytes(value.get())), Text::text(error)});
}

void BlueZCentral::writeCharacteristic(const std::string& id, const std::string& service,
                                       const std::string& characteristic, const std::string& bytes)
{
    const std::optional<BLEAttribute> found = findCharacteristic(id, service, characteristic);
    if (!found)
        return;
    const auto allows = [&](const char* flag) {
        return std::find(found->flags.begin(), found->flags.end(), flag) != found->flags.end();
    };
    // A write with response wins where both kinds are allowed. Flags of "write" and
    // "write-without-response" give "request" and a message; "write-without-response" alone gives
    // "command" and no message; with neither flag nothing is written.
    const bool withResponse = allows(kFlagWrite);
    if (!withResponse && !allows(kFlagWriteWithoutResponse))
        return;
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&options, "{sv}", "type",
                          g_variant_new_string(withResponse ? kWriteWithResponse : kWriteWithoutResponse));
    std::string error;
    BlueZCall(m_connection, found->path, kCharacteristicInterface, "WriteValue",
              g_variant_new("(@ay@a{sv})", BlueZBytesVariant(bytes), g_variant_builder_end(&options)), nullptr, &error);
    // A write without response is not answered.
    if (withResponse)
        post("tolvBLEPeripheralDidWriteValueForCharacteristic",
             {Text::text(id), Text::text(BLEUUIDString(found->uuid)), Text::text(error)});
}

void BlueZCentral::setNotify(const std::string& id, const std::string& service, const std::string& characteristic,
                             bool notify)
{
    const std::optional<BLEAttribute> found = findCharacteristic(id, service, characteristic);
    if (!found)
        return;
    std::string error;
    const bool done = BlueZCall(m_connection, found->path, kCharacteristicInterface,
                                notify ? "StartNotify" : "StopNotify", nullptr, nullptr, &error) != nullptr;
    // m_notifying follows only a call that succeeded, so after a failure it still holds the state
    // from before.
    if (done && notify)
        m_notifying.insert(found->path);
    else if (done)
        m_notifying.erase(found->path);
    // A value noted by an earlier read would otherwise swallow the first equal notification after
    // the switch.
    m_readEchoes.erase(found->path);
    // Posted after a failure too, with the error, so a script hears how each request for a known
    // characteristic ended.
    post("tolvBLEPeripheralDidUpdateNotificationStateForCharacteristic",
         {Text::text(id), Text::text(BLEUUIDString(found->uuid)), Text::text(error)});
}

// Takes no list of wanted UUIDs: the descriptors found are all posted, in path order.
void BlueZCentral::discoverDescriptors(const std::string& id, const std::string& service,
                                       const std::string& characteristic)
{
    const std::optional<BLEAttribute> found = findCharacteristic(id, service, characteristic);
    if (!found)
        return;
    std::vector<std::string> uuids;
    for (const BLEAttribute& descriptor : attributes(kDescriptorInterface, found->path))
        uuids.push_back(descriptor.uuid);
    post(
        "tolvBLEPeripheralDidDiscoverDescriptorsForCharacteristic",
        {Text::text(id), Text::text(BLEUUIDString(found->uuid)), Text::text(BLEUUIDJoin(uuids)), Text::text(kNoError)});
}

// Like readCharacteristic(), but no value is noted as an echo, since propertiesChanged() does not
// handle the descriptor interface and so no second message can follow.
void BlueZCentral::readDescriptor(const std::string& id, const std::string& service, const std::string& characteristic,
                                  const std::string& descriptor)
{
    const std::optional<BLEAttribute> found = findDescriptor(id, service, characteristic, descriptor);
    if (!found)
        return;
    std::string error;
    VXGVariant reply = BlueZCall(m_connection, found->path, kDescriptorInterface, "ReadValue",
                                 g_variant_new("(@a{sv})", BlueZNoOptions()), G_VARIANT_TYPE("(ay)"), &error);
    VXGVariant value(reply ? g_variant_get_child_value(reply.get(), 0) : nullptr);
    post("tolvBLEPeripheralDidUpdateValueForDescriptor", {Text::text(id), Text::text(BLEUUIDString(found->uuid)),
                                                          Text::data(BlueZBytes(value.get())), Text::text(error)});
}

void BlueZCentral::writeDescriptor(const std::string& id, const std::string& service, const std::string& characteristic,
                                   const std::string& descriptor, const std::string& bytes)
{
    const std::optional<BLEAttribute> found = findDescriptor(id, service, characteristic, descriptor);
    if (!found)
        return;
    std::string error;
    // The options stay empty, as no write type is chosen for a descriptor, and the outcome is
    // posted whether the write succeeded or not.
    BlueZCall(m_connection, found->path, kDescriptorInterface, "WriteValue",
              g_variant_new("(@ay@a{sv})", BlueZBytesVariant(bytes), BlueZNoOptions()), nullptr, &error);
    post("tolvBLEPeripheralDidWriteValueForDescriptor",
         {Text::text(id), Text::text(BLEUUIDString(found->uuid)), Text::text(error)});
}

void BlueZCentral::readRSSI(const std::string& id)
{
    const BLEPeripheral* found = peripheral(id);
    if (!found)
        return;
    std::string error;
    VXGVariant reply = BlueZCall(m_connection, found->path, kBlueZProperties, "Get",
                                 g_variant_new("(ss)", kDeviceInterface, "RSSI"), G_VARIANT_TYPE("(v)"), &error);
    // Stays 0 unless a 16-bit integer is read, and a value of another type is told from a real
    // reading by the error text. A value of -60 is posted as -60 with an empty error.
    int32_t rssi = 0;
    if (reply) {
        VXGVariant boxed(g_variant_get_child_value(reply.get(), 0));
        VXGVariant value(g_variant_get_variant(boxed.get()));
        // g_variant_get_int16() may be used on this very type alone, so the type is tested before
        // the value is taken.
        if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_INT16))
            rssi = g_variant_get_int16(value.get());
        else
            error = kNoSignalStrength;
    }
    post("tolvBLEPeripheralDidUpdateRSSI", {Text::text(id), Text::integer(rssi), Text::text(error)});
}
