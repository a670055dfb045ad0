// The central role over BlueZ: the first adapter scans for peripherals, connects to them and reads their GATT
// services, characteristics and descriptors. Everything here runs on the external's bus thread; what it learns
// reaches the script's object as posted messages.
#pragma once

#include "externals/support/dbus/vx_dbus.h"
#include "externals/support/vx_async.h"
#include "externals/tolvBLE/ble_uuid.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A peripheral is named by its Bluetooth address, which BlueZ keeps for it while it is known.
struct BLEPeripheral {
    std::string path;
    bool connected = false;
    // The UUIDs of the services seen under it, by path: BlueZ names only the path of one that goes.
    std::map<std::string, std::string> services;
    // The discoveries of services asked for before BlueZ had read them from the peripheral.
    std::vector<BLEUUIDList> waitingDiscoveries;
};

// One attribute of a peripheral's GATT tree as BlueZ lists it.
struct BLEAttribute {
    std::string path;
    std::string uuid;
    // The service, characteristic or device it belongs to.
    std::string parent;
    std::vector<std::string> flags;
    std::vector<std::string> includes;
};

class BlueZCentral : public std::enable_shared_from_this<BlueZCentral> {
public:
    // Without a connection every request finds nothing.
    BlueZCentral(GDBusConnection* connection, std::shared_ptr<VXSharedObject> me);
    ~BlueZCentral();
    BlueZCentral(const BlueZCentral&) = delete;
    BlueZCentral& operator=(const BlueZCentral&) = delete;

    // Listens to BlueZ and posts the state of the first adapter: "unsupported" when there is none.
    void open();
    // The first adapter's object, and its state as the state messages word it.
    const std::string& adapter() const { return m_adapter; }
    const char* state() const;
    // Hears each new state of the adapter, and which adapter it is (none when it went), after the central's own
    // message.
    using StateListener = std::function<void(const std::string& adapter, const char* state)>;
    void setStateListener(StateListener listener) { m_stateListener = std::move(listener); }
    void scan(const BLEUUIDList& services);
    void stopScan();
    void connect(const std::string& id);
    void cancelConnection(const std::string& id);
    bool lists(const std::string& id) const { return m_found.contains(id); }
    bool hasServiceData(const std::string& id) const { return m_serviceData.contains(id); }
    std::optional<std::string> serviceData(const std::string& id, const std::string& service) const;
    void discoverServices(const std::string& id, const BLEUUIDList& services);
    void discoverIncludedServices(const std::string& id, const std::string& serviceText, const BLEUUIDList& services);
    void discoverCharacteristics(const std::string& id, const std::string& service, const BLEUUIDList& wanted);
    void readCharacteristic(const std::string& id, const std::string& service, const std::string& characteristic);
    void writeCharacteristic(const std::string& id, const std::string& service, const std::string& characteristic,
                             const std::string& bytes);
    void setNotify(const std::string& id, const std::string& service, const std::string& characteristic, bool notify);
    void discoverDescriptors(const std::string& id, const std::string& service, const std::string& characteristic);
    void readDescriptor(const std::string& id, const std::string& service, const std::string& characteristic,
                        const std::string& descriptor);
    void writeDescriptor(const std::string& id, const std::string& service, const std::string& characteristic,
                         const std::string& descriptor, const std::string& bytes);
    void readRSSI(const std::string& id);

    // From the bus's signals.
    void interfacesAdded(GVariant* parameters);
    void interfacesRemoved(GVariant* parameters);
    void propertiesChanged(const char* path, GVariant* parameters);

private:
    void post(const char* message, std::vector<VXMessageArgument> arguments);
    void postState();
    void discovered(const std::string& path, GVariant* properties);
    void deviceChanged(const std::string& path, GVariant* changed);
    void characteristicChanged(const std::string& path, GVariant* changed);
    void forgetNotifications(const std::string& device);
    void adapterRemoved();
    bool servicesResolved(const std::string& device) const;
    void tellServices(const std::string& id, const BLEUUIDList& services);
    const BLEPeripheral* peripheral(const std::string& id) const;
    BLEPeripheral* peripheralOfPath(const std::string& path);
    std::string idOfPath(const std::string& path) const;
    std::vector<BLEAttribute> attributes(const char* interface, const std::string& parent);
    std::optional<BLEAttribute> findService(const BLEPeripheral& peripheral, const std::string& service);
    std::optional<BLEAttribute> findCharacteristic(const std::string& id, const std::string& service,
                                                   const std::string& characteristic);
    std::optional<BLEAttribute> findDescriptor(const std::string& id, const std::string& service,
                                               const std::string& characteristic, const std::string& descriptor);

    GDBusConnection* m_connection;
    std::shared_ptr<VXSharedObject> m_me;
    std::string m_adapter;
    BLEUUIDList m_scanning;
    bool m_isScanning = false;
    std::map<std::string, BLEPeripheral> m_found;
    std::map<std::string, std::map<std::string, std::string>> m_serviceData;
    // The characteristics whose notifications the script asked for, by path, and the value that BlueZ will announce
    // again for each that the script has just read: BlueZ's cache tells of every read as a change.
    std::set<std::string> m_notifying;
    std::map<std::string, std::string> m_readEchoes;
    std::vector<guint> m_subscriptions;
    StateListener m_stateListener;
};
