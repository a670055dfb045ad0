// The peripheral role over BlueZ: publishing the script's services as a GATT application and advertising them.
#include "externals/tolvBLE/bluez_peripheral.h"

#include "externals/tolvBLE/ble_uuid.h"
#include "externals/tolvBLE/bluez_values.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

namespace {

// BlueZ keeps GATT applications and advertisements apart: the application is registered with the
// first of these adapter interfaces and the advertisement with the second, in two calls that are
// answered independently.
constexpr const char* kGattManager = "org.bluez.GattManager1";
constexpr const char* kAdvertisingManager = "org.bluez.LEAdvertisingManager1";
constexpr const char* kServiceInterface = "org.bluez.GattService1";
constexpr const char* kCharacteristicInterface = "org.bluez.GattCharacteristic1";
constexpr const char* kAdvertisementInterface = "org.bluez.LEAdvertisement1";
constexpr const char* kObjectManager = "org.freedesktop.DBus.ObjectManager";

// The application's object is the root of the tree: services are published as "/service0",
// "/service1" under it, and characteristics as "/char0" under their service. The advertisement
// hangs under the same root but is registered by its own call and is not listed among the managed
// objects.
constexpr const char* kApplicationPath = "/org/vexel/ble";
constexpr const char* kAdvertisementPath = "/org/vexel/ble/advertisement";
constexpr const char* kAdvertisementType = "peripheral";

// What BlueZ needs to see of the objects we publish.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.DBus.ObjectManager">
    <method name="GetManagedObjects"><arg type="a{oa{sa{sv}}}" direction="out"/></method>
  </interface>
  <interface name="org.bluez.GattService1">
    <property name="UUID" type="s" access="read"/>
    <property name="Primary" type="b" access="read"/>
  </interface>
  <interface name="org.bluez.GattCharacteristic1">
    <method name="ReadValue"><arg type="a{sv}" direction="in"/><arg type="ay" direction="out"/></method>
    <method name="WriteValue"><arg type="ay" direction="in"/><arg type="a{sv}" direction="in"/></method>
    <method name="StartNotify"/>
    <method name="StopNotify"/>
    <property name="UUID" type="s" access="read"/>
    <property name="Service" type="o" access="read"/>
    <property name="Flags" type="as" access="read"/>
    <property name="Notifying" type="b" access="read"/>
  </interface>
  <interface name="org.bluez.LEAdvertisement1">
    <method name="Release"/>
    <property name="Type" type="s" access="read"/>
    <property name="ServiceUUIDs" type="as" access="read"/>
    <property name="LocalName" type="s" access="read"/>
  </interface>
</node>)";

// The flags under which BlueZ knows each property of a characteristic.
struct PropertyFlag {
    BLECharacteristicProperty property;
    const char* flag;
};
// A characteristic may have several of these bits, and each one set adds its flag. The bits for
// encrypted notifying and indicating are separate properties here, while encrypted reading and
// writing come from the permissions in flagsOf.
constexpr PropertyFlag kPropertyFlags[] = {
    {kBLEPropertyRead, "read"},
    {kBLEPropertyWriteWithoutResponse, "write-without-response"},
    {kBLEPropertyWrite, "write"},
    {kBLEPropertyNotify, "notify"},
    {kBLEPropertyIndicate, "indicate"},
    {kBLEPropertyAuthenticatedSignedWrites, "authenticated-signed-writes"},
    {kBLEPropertyNotifyEncryptionRequired, "encrypt-notify"},
    {kBLEPropertyIndicateEncryptionRequired, "encrypt-indicate"},
};

// How BlueZ hears each answer that is not a success: it turns the error's name into the GATT error of the answer.
struct RequestFailure {
    BLERequestResult result;
    const char* name;
    const char* text;
};
// Success has no row, and answer() takes a result that it does not find here as a success, so a
// new kind of failure needs its own row.
constexpr RequestFailure kRequestFailures[] = {
    {BLERequestResult::InvalidOffset, "org.bluez.Error.InvalidOffset", "invalid offset"},
    {BLERequestResult::AttributeNotFound, "org.bluez.Error.Failed", "attribute not found"},
};

GDBusNodeInfo* introspection()
{
    // Parsed once, at the first use, and kept for the life of the process, because the interface
    // descriptions looked up in it point into this node.
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return node;
}

// What GDBus hands back with each call on a published object. The owner is held weakly, so that a
// registration on the bus does not keep the peripheral alive.
struct Exported {
    std::weak_ptr<BlueZPeripheral> owner;
    std::string path;
};

// GDBus calls this once an object's registration has ended, which may be later than the
// unregistering itself if a call is still under way.
void freeExported(gpointer data)
{
    delete static_cast<Exported*>(data);
}

void onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
                  GDBusMethodInvocation* invocation, gpointer data)
{
    const auto* exported = static_cast<Exported*>(data);
    // Locking keeps the peripheral alive until the call has been handled. A call that was already
    // queued when the peripheral went is still answered, with an error, so the caller is not left
    // to wait for its timeout.
    if (std::shared_ptr<BlueZPeripheral> owner = exported->owner.lock())
        owner->methodCall(exported->path, method, parameters, invocation);
    else
        g_dbus_method_invocation_return_dbus_error(invocation, "org.bluez.Error.Failed", "gone");
}

GVariant* onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* name,
                        GError** error, gpointer data)
{
    const auto* exported = static_cast<Exported*>(data);
    std::shared_ptr<BlueZPeripheral> owner = exported->owner.lock();
    GVariant* value = owner ? owner->property(exported->path, interface, name) : nullptr;
    // GDBus expects a getter that returns null to have set the error, so a property without a
    // value and a peripheral that is gone are both reported as an unknown property.
    if (!value)
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
    return value;
}

// There is no setter, since every property in the introspection is read-only. GDBus runs the two
// callbacks in the main context that was the thread's default when the object was registered.
constexpr GDBusInterfaceVTable kVTable = {onMethodCall, onGetProperty, nullptr, {}};

// The result is floating: the g_variant_new, signal or property reply it is passed to takes it
// over. An empty list gives an empty array of strings, not null.
GVariant* stringArray(const std::vector<std::string>& strings)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_STRING_ARRAY);
    for (const std::string& string : strings)
        g_variant_builder_add(&builder, "s", string.c_str());
    return g_variant_builder_end(&builder);
}

std::vector<std::string> flagsOf(const BLELocalCharacteristic& characteristic)
{
    std::vector<std::string> flags;
    for (const PropertyFlag& entry : kPropertyFlags) {
        if (characteristic.properties & entry.property)
            flags.emplace_back(entry.flag);
    }
    // Permissions add to the property flags and do not replace them: a characteristic with the
    // read and notify properties whose reads need encryption yields "read", "notify",
    // "encrypt-read".
    if (characteristic.permissions & kBLEPermissionReadEncryptionRequired)
        flags.emplace_back("encrypt-read");
    if (characteristic.permissions & kBLEPermissionWriteEncryptionRequired)
        flags.emplace_back("encrypt-write");
    return flags;
}

// BlueZ names the central by its device object, whose last part spells the address.
std::string centralOf(GVariant* options)
{
    std::string device = BlueZString(options, "device");
    const size_t name = device.rfind("/dev_");
    if (name == std::string::npos)
        return {};
    // The part after "/dev_" has underscores where the address has colons, so a path that ends in
    // "/dev_0A_1B" gives "0A:1B". Options without a device path give an empty string.
    std::string address = device.substr(name + std::string_view("/dev_").size());
    std::replace(address.begin(), address.end(), '_', ':');
    return address;
}

uint16_t offsetOf(GVariant* options)
{
    // A missing offset, or one that is not a uint16, counts as 0, the start of the value.
    VXGVariant offset = BlueZLookup(options, "offset", G_VARIANT_TYPE_UINT16);
    return offset ? g_variant_get_uint16(offset.get()) : 0;
}

using Text = VXMessageArgument;

} // namespace

BlueZPeripheral::BlueZPeripheral(GDBusConnection* connection, std::shared_ptr<VXSharedObject> me)
    : m_connection(connection), m_me(std::move(me))
{}

BlueZPeripheral::~BlueZPeripheral()
{
    // The advertisement is taken back first, while its object is still on the bus; unpublish()
    // then removes that object together with the application's.
    stopAdvertising();
    unpublish();
}

void BlueZPeripheral::open(const std::string& adapter, const char* state)
{
    // Kept before any publishing, because startAdvertising() does nothing while the adapter is
    // empty.
    m_adapter = adapter;
    postState(state);
}

// What was registered with an adapter that went went with it.
void BlueZPeripheral::adapterChanged(const std::string& adapter, const char* state)
{
    // A change of state alone, with the same adapter, keeps the registrations. For another adapter
    // the two flags are cleared so that no unregistering is later sent to an adapter that never
    // had them; the objects themselves stay on the bus until unpublish().
    if (adapter != m_adapter) {
        m_applicationRegistered = false;
        m_advertising = false;
        m_adapter = adapter;
    }
    postState(state);
}

void BlueZPeripheral::postState(const char* state)
{
    post("tolvBLEPeripheralManagerDidUpdateState", {Text::text(state)});
}

void BlueZPeripheral::post(const char* message, std::vector<VXMessageArgument> arguments)
{
    if (m_me)
        VXPostMessage(m_me, message, std::move(arguments));
}

void BlueZPeripheral::createService(const std::string& key, const std::string& uuid)
{
    // A key used again replaces its service and drops the characteristics it had. Nothing reaches
    // the bus here: startAdvertising() publishes what is stored at that moment.
    m_services[key] = BLELocalService{uuid, {}};
}

void BlueZPeripheral::deleteService(const std::string& key)
{
    // The order does not matter to withdraw(), which finds the objects by the key kept in
    // m_published and does not look in m_services.
    m_services.erase(key);
    withdraw(key);
}

// A published service leaves the bus, its characteristics first; BlueZ, which watches the application's objects,
// takes it away from centrals as it hears them go.
void BlueZPeripheral::withdraw(const std::string& key)
{
    // The paths are collected first because the loop that follows erases from m_published, which
    // would disturb an iteration over it.
    std::vector<std::string> paths;
    for (const auto& [path, published] : m_published) {
        if (published.key == key)
            paths.push_back(path);
    }
    // A longer path sorts after its own prefix, so in descending order "/service0/char1" and
    // "/service0/char0" come before "/service0".
    std::sort(paths.rbegin(), paths.rend());
    for (const std::string& path : paths) {
        // An empty parent service marks a service's own entry. It has to be read before the entry
        // is erased, as the signal below names the interface by it.
        const bool isService = m_published.at(path).service.empty();
        // The registration is always found: a path enters m_published only after publish() has
        // recorded its registration, and both are erased together.
        g_dbus_connection_unregister_object(m_connection, m_registrations.at(path));
        m_registrations.erase(path);
        m_published.erase(path);
        m_notifying.erase(path);
        // The signal comes from the application's root, which is the object manager, and names the
        // removed path as an argument. Unregistering an object does not by itself tell those who
        // listen.
        g_dbus_connection_emit_signal(
            m_connection, nullptr, kApplicationPath, kObjectManager, "InterfacesRemoved",
            g_variant_new("(o@as)", path.c_str(),
                          stringArray({isService ? kServiceInterface : kCharacteristicInterface})),
            nullptr);
    }
}

void BlueZPeripheral::addCharacteristic(const std::string& key, BLELocalCharacteristic characteristic)
{
    const auto service = m_services.find(key);
    if (service == m_services.end())
        return;
    auto& list = service->second.characteristics;
    const auto same =
        std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.uuid == characteristic.uuid; });
    // A characteristic is unique by UUID within its service: adding the same UUID again overwrites
    // the old one where it stands, its value and permissions included, and the order of the list
    // is kept.
    if (same == list.end())
        list.push_back(std::move(characteristic));
    else
        *same = std::move(characteristic);
}

void BlueZPeripheral::updateValue(const std::string& key, const std::string& characteristic, const std::string& value)
{
    const auto service = m_services.find(key);
    if (service == m_services.end())
        return;
    auto& list = service->second.characteristics;
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.uuid == characteristic; });
    if (found == list.end())
        return;
    // The value is stored before the signal goes out, so that a central that reads after hearing
    // of the change gets the new one. It is stored whether or not anyone is subscribed or the
    // service is published.
    found->value = value;
    notifyValue(key, characteristic, value);
}

void BlueZPeripheral::removeCharacteristic(const std::string& key, const std::string& characteristic)
{
    const auto service = m_services.find(key);
    if (service == m_services.end())
        return;
    auto& list = service->second.characteristics;
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.uuid == characteristic; });
    if (found != list.end())
        list.erase(found);
}

// Subscribed centrals hear a new value as the change of the characteristic's Value.
void BlueZPeripheral::notifyValue(const std::string& key, const std::string& uuid, const std::string& value)
{
    for (const auto& [path, published] : m_published) {
        // A service's own entry is passed over, as it has no value. A path without a subscription
        // entry gets one here with false, so it counts as not notifying.
        if (published.key != key || published.uuid != uuid || published.service.empty() || !m_notifying[path])
            continue;
        GVariantBuilder changed;
        g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&changed, "{sv}", "Value", BlueZBytesVariant(value));
        // The null stands for an empty list of invalidated properties. The builder is consumed by
        // g_variant_new, which is why it is started anew for every path.
        g_dbus_connection_emit_signal(m_connection, nullptr, path.c_str(), kBlueZProperties, "PropertiesChanged",
                                      g_variant_new("(sa{sv}as)", kCharacteristicInterface, &changed, nullptr),
                                      nullptr);
    }
}

bool BlueZPeripheral::publish(const std::string& path, const char* interface, std::string* error)
{
    GDBusInterfaceInfo* info = g_dbus_node_info_lookup_interface(introspection(), interface);
    GError* raw = nullptr;
    // The object is registered with its own Exported, which freeExported later deletes. Zero means
    // that the registration failed, for instance because the path already has this interface, and
    // the reason goes into the error text. The weak pointer needs the peripheral to be owned by a
    // shared_ptr.
    const guint registration = g_dbus_connection_register_object(
        m_connection, path.c_str(), info, &kVTable, new Exported{weak_from_this(), path}, freeExported, &raw);
    VXGError failure(raw);
    if (!registration) {
        *error = failure ? failure->message : "";
        return false;
    }
    m_registrations[path] = registration;
    return true;
}

void BlueZPeripheral::unpublish()
{
    // BlueZ is told while the flag still says there is something to take back; without a
    // registration the call is left out. The empty callback ignores the answer, so this also works
    // from the destructor.
    if (m_applicationRegistered)
        BlueZCallLater(m_connection, m_adapter, kGattManager, "UnregisterApplication",
                       g_variant_new("(o)", kApplicationPath), [](const std::string&) {});
    m_applicationRegistered = false;
    // This covers the root and the advertisement too, since publish() records every object in
    // m_registrations, while m_published holds just services and characteristics.
    for (const auto& [path, registration] : m_registrations)
        g_dbus_connection_unregister_object(m_connection, registration);
    m_registrations.clear();
    m_published.clear();
    m_notifying.clear();
}

std::optional<BLEPublishFailure> BlueZPeripheral::startAdvertising(const std::string& name)
{
    // Without a bus or an adapter nothing is published, and the caller gets no failure back.
    if (!m_connection || m_adapter.empty())
        return std::nullopt;
    // Everything from an earlier start, even one that failed halfway, is taken down first: the
    // paths are numbered from 0 each time and would collide with objects still registered.
    stopAdvertising();
    unpublish();
    std::string error;
    // A failure returned from here on names the object or service that could not be put on the
    // bus. Failures of BlueZ's own registrations come later, as the error text in the posted
    // messages.
    if (!publish(kApplicationPath, kObjectManager, &error))
        return BLEPublishFailure{kApplicationPath, error};
    std::vector<std::string> uuids;
    int serviceNumber = 0;
    for (const auto& [key, service] : m_services) {
        // Numbers follow the order of m_services, so a service may have another path after a
        // restart. Two services with one characteristic each give service0, service0/char0,
        // service1 and service1/char0.
        const std::string servicePath = std::string(kApplicationPath) + "/service" + std::to_string(serviceNumber++);
        if (!publish(servicePath, kServiceInterface, &error))
            return BLEPublishFailure{BLEUUIDString(service.uuid), error};
        m_published[servicePath] = Published{key, service.uuid, {}};
        uuids.push_back(service.uuid);
        int characteristicNumber = 0;
        for (const BLELocalCharacteristic& characteristic : service.characteristics) {
            const std::string path = servicePath + "/char" + std::to_string(characteristicNumber++);
            if (!publish(path, kCharacteristicInterface, &error))
                return BLEPublishFailure{BLEUUIDString(service.uuid), error};
            m_published[path] = Published{key, characteristic.uuid, servicePath};
        }
    }
    std::weak_ptr<BlueZPeripheral> self = weak_from_this();
    // Set before BlueZ answers, so that a stop in the meantime still unregisters the application.
    // The objects must all be published by now, because BlueZ asks for them with GetManagedObjects
    // while it handles the registration.
    m_applicationRegistered = true;
    BlueZCallLater(m_connection, m_adapter, kGattManager, "RegisterApplication",
                   g_variant_new("(o@a{sv})", kApplicationPath, BlueZNoOptions()),
                   [self, uuids](const std::string& error) {
                       if (std::shared_ptr<BlueZPeripheral> peripheral = self.lock()) {
                           // BlueZ answers once for the whole application, so each service gets
                           // its own message with the same error text. The UUIDs are captured by
                           // copy, as the services may have changed by then.
                           for (const std::string& uuid : uuids)
                               peripheral->post("tolvBLEPeripheralManagerDidAddService",
                                                {Text::text(BLEUUIDString(uuid)), Text::text(error)});
                       }
                   });
    // Both are set before the advertisement is registered, because BlueZ reads them back through
    // property() when it takes the advertisement.
    m_advertisedUUIDs = uuids;
    m_localName = name;
    if (!publish(kAdvertisementPath, kAdvertisementInterface, &error))
        return BLEPublishFailure{kAdvertisementPath, error};
    m_advertising = true;
    BlueZCallLater(m_connection, m_adapter, kAdvertisingManager, "RegisterAdvertisement",
                   g_variant_new("(o@a{sv})", kAdvertisementPath, BlueZNoOptions()), [self](const std::string& error) {
                       if (std::shared_ptr<BlueZPeripheral> peripheral = self.lock())
                           peripheral->post("tolvBLEPeripheralManagerDidStartAdvertising", {Text::text(error)});
                   });
    return std::nullopt;
}

void BlueZPeripheral::stopAdvertising()
{
    // The flag is also cleared when BlueZ releases the advertisement or the adapter changes, and
    // then there is nothing to unregister. The application stays registered here, so its services
    // remain available to connected centrals.
    if (!m_advertising)
        return;
    m_advertising = false;
    BlueZCallLater(m_connection, m_adapter, kAdvertisingManager, "UnregisterAdvertisement",
                   g_variant_new("(o)", kAdvertisementPath), [](const std::string&) {});
}

// The pointer leads into the stored list, so it holds only until a service or characteristic is
// added or removed. Null means that no service has this UUID.
const BLELocalCharacteristic* BlueZPeripheral::findCharacteristicWithUUID(const std::string& uuid) const
{
    for (const auto& [key, service] : m_services) {
        for (const BLELocalCharacteristic& characteristic : service.characteristics) {
            if (characteristic.uuid == uuid)
                return &characteristic;
        }
    }
    return nullptr;
}

// The characteristic published at a path, of its own service: another service may have one of the same UUID.
const BLELocalCharacteristic* BlueZPeripheral::characteristicOf(const Published& published) const
{
    const auto service = m_services.find(published.key);
    if (service == m_services.end())
        return nullptr;
    for (const BLELocalCharacteristic& characteristic : service->second.characteristics) {
        if (characteristic.uuid == published.uuid)
            return &characteristic;
    }
    return nullptr;
}

BLELocalCharacteristic* BlueZPeripheral::findCharacteristicWithUUID(const std::string& uuid)
{
    // The search is written once, in the const version; the cast removes just the const that
    // as_const added, as this object is not const.
    return const_cast<BLELocalCharacteristic*>(std::as_const(*this).findCharacteristicWithUUID(uuid));
}

BLERequestResult BlueZPeripheral::read(const std::string& uuid, uint16_t offset, std::string* value) const
{
    const BLELocalCharacteristic* characteristic = findCharacteristicWithUUID(uuid);
    if (!characteristic)
        return BLERequestResult::AttributeNotFound;
    // A characteristic that has no value reads as an empty one. With 20 bytes stored, offset 20
    // succeeds with nothing left to read, and offset 21 is refused.
    const std::string stored = characteristic->value.value_or(std::string());
    if (offset > stored.size())
        return BLERequestResult::InvalidOffset;
    *value = stored.substr(offset);
    return BLERequestResult::Success;
}

// The bytes from the offset to the end are replaced by those written. An offset past the end would leave a gap of
// bytes nobody wrote, and is refused as a read there is.
BLERequestResult BlueZPeripheral::write(const std::string& uuid, uint16_t offset, const std::string& bytes)
{
    BLELocalCharacteristic* characteristic = findCharacteristicWithUUID(uuid);
    if (!characteristic)
        return BLERequestResult::AttributeNotFound;
    const std::string stored = characteristic->value.value_or(std::string());
    if (offset > stored.size())
        return BLERequestResult::InvalidOffset;
    // With "abcdef" stored, writing "XY" at offset 2 leaves "abXY", and the old tail is gone. At
    // offset 6 the bytes are appended, which lets a long value arrive in parts.
    characteristic->value = stored.substr(0, offset) + bytes;
    return BLERequestResult::Success;
}

void BlueZPeripheral::answer(GDBusMethodInvocation* invocation, BLERequestResult result, GVariant* value)
{
    for (const RequestFailure& failure : kRequestFailures) {
        if (failure.result == result) {
            // A value not sent is still floating, and sinking and then releasing it frees it. On
            // success the reply takes it over instead.
            if (value)
                g_variant_unref(g_variant_ref_sink(value));
            g_dbus_method_invocation_return_dbus_error(invocation, failure.name, failure.text);
            return;
        }
    }
    g_dbus_method_invocation_return_value(invocation, value);
}

void BlueZPeripheral::methodCall(const std::string& path, const char* method, GVariant* parameters,
                                 GDBusMethodInvocation* invocation)
{
    const std::string_view name(method);
    // Answered before the lookup in m_published, which does not hold the root object that this
    // call is made on.
    if (name == "GetManagedObjects") {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(@a{oa{sa{sv}}})", managedObjects()));
        return;
    }
    // BlueZ lets go of the advertisement itself when the adapter goes away.
    if (name == "Release" && path == kAdvertisementPath)
        m_advertising = false;
    const auto published = m_published.find(path);
    // Release needs no result, and a call on an object that is not among the published ones gets
    // an empty reply too.
    if (name == "Release" || published == m_published.end()) {
        g_dbus_method_invocation_return_value(invocation, nullptr);
        return;
    }
    const std::string uuid = published->second.uuid;
    if (name == "ReadValue") {
        // A child value comes with a reference of its own, which VXGVariant gives back at the end
        // of the block.
        VXGVariant options(g_variant_get_child_value(parameters, 0));
        std::string value;
        const BLERequestResult result = read(uuid, offsetOf(options.get()), &value);
        answer(invocation, result, g_variant_new("(@ay)", BlueZBytesVariant(value)));
    } else if (name == "WriteValue") {
        VXGVariant bytes(g_variant_get_child_value(parameters, 0));
        VXGVariant options(g_variant_get_child_value(parameters, 1));
        const BLERequestResult result = write(uuid, offsetOf(options.get()), BlueZBytes(bytes.get()));
        // The script hears of a write only once it has been stored, and gets the whole value after
        // it, not just the bytes written. The lookup cannot be null here, since write() has just
        // found the same UUID.
        if (result == BLERequestResult::Success)
            post("tolvBLECentralDidUpdateValueForCharacteristic",
                 {Text::text(centralOf(options.get())), Text::text(BLEUUIDString(uuid)),
                  Text::data(findCharacteristicWithUUID(uuid)->value.value_or(std::string()))});
        answer(invocation, result, nullptr);
    } else {
        // BlueZ does not say which central subscribes.
        const bool subscribing = name == "StartNotify";
        // StopNotify ends up here as well, as GDBus passes on just the methods in the
        // introspection. The entry decides whether notifyValue() sends signals for this path, and
        // the "Notifying" property reports it.
        m_notifying[path] = subscribing;
        post(subscribing ? "tolvBLECentralDidSubscribeToCharacteristic"
                         : "tolvBLECentralDidUnsubscribeToCharacteristic",
             {Text::text(""), Text::text(BLEUUIDString(uuid))});
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
}

GVariant* BlueZPeripheral::property(const std::string& path, const char* interface, const char* name) const
{
    const std::string_view property(name);
    // The advertisement is not in m_published, so its interface has to be handled before the
    // lookup by path.
    if (std::string_view(interface) == kAdvertisementInterface) {
        if (property == "Type")
            return g_variant_new_string(kAdvertisementType);
        if (property == "ServiceUUIDs")
            return stringArray(m_advertisedUUIDs);
        if (property == "LocalName")
            return g_variant_new_string(m_localName.c_str());
        return nullptr;
    }
    const auto published = m_published.find(path);
    if (published == m_published.end())
        return nullptr;
    // The properties are told apart by name alone. That is enough because GDBus and
    // managedObjects() ask just for those that the introspection lists for the interface, so a
    // service is not asked for its "Service".
    if (property == "UUID")
        return g_variant_new_string(published->second.uuid.c_str());
    if (property == "Primary")
        return g_variant_new_boolean(true);
    if (property == "Service")
        return g_variant_new_object_path(published->second.service.c_str());
    if (property == "Notifying") {
        const auto notifying = m_notifying.find(path);
        return g_variant_new_boolean(notifying != m_notifying.end() && notifying->second);
    }
    if (property == "Flags") {
        // The flags are worked out from the stored characteristic at each request. If it is no
        // longer stored, the list is empty but the property still has a value.
        const BLELocalCharacteristic* characteristic = characteristicOf(published->second);
        return stringArray(characteristic ? flagsOf(*characteristic) : std::vector<std::string>());
    }
    return nullptr;
}

GVariant* BlueZPeripheral::managedObjects() const
{
    GVariantBuilder objects;
    g_variant_builder_init(&objects, G_VARIANT_TYPE("a{oa{sa{sv}}}"));
    for (const auto& [path, published] : m_published) {
        const bool isService = published.service.empty();
        const char* interface = isService ? kServiceInterface : kCharacteristicInterface;
        GVariantBuilder properties;
        g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
        const GDBusInterfaceInfo* info = g_dbus_node_info_lookup_interface(introspection(), interface);
        // Walking the introspection keeps this listing in step with what single property requests
        // give, as both go through property(). A property that gives null is left out of the
        // listing.
        for (GDBusPropertyInfo** each = info->properties; each && *each; ++each) {
            if (GVariant* value = property(path, interface, (*each)->name))
                g_variant_builder_add(&properties, "{sv}", (*each)->name, value);
        }
        GVariantBuilder interfaces;
        g_variant_builder_init(&interfaces, G_VARIANT_TYPE("a{sa{sv}}"));
        // Passing a builder ends it and moves its content into the outer one, so the inner two are
        // started afresh for each object. A service is listed as its path, one interface, and that
        // interface's "UUID" and "Primary".
        g_variant_builder_add(&interfaces, "{sa{sv}}", interface, &properties);
        g_variant_builder_add(&objects, "{oa{sa{sv}}}", path.c_str(), &interfaces);
    }
    return g_variant_builder_end(&objects);
}
