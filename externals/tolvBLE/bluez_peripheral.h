// The peripheral role over BlueZ: the script's services are published on the bus as a GATT application of our own,
// which the first adapter serves to remote centrals, and advertised. Reads and writes of centrals are answered from
// the stored values without asking the script, which hears of writes and subscriptions as messages. Everything here
// runs on the external's bus thread.
#pragma once

#include "externals/support/dbus/vx_dbus.h"
#include "externals/support/vx_async.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The properties a characteristic offers, by the bits that scripts have always used.
enum BLECharacteristicProperty : uint32_t {
    kBLEPropertyRead = 0x02,
    kBLEPropertyWriteWithoutResponse = 0x04,
    kBLEPropertyWrite = 0x08,
    kBLEPropertyNotify = 0x10,
    kBLEPropertyIndicate = 0x20,
    kBLEPropertyAuthenticatedSignedWrites = 0x40,
    kBLEPropertyNotifyEncryptionRequired = 0x100,
    kBLEPropertyIndicateEncryptionRequired = 0x200,
};

// Who may read and write a characteristic's value.
enum BLEAttributePermission : uint32_t {
    kBLEPermissionReadable = 0x01,
    kBLEPermissionWriteable = 0x02,
    kBLEPermissionReadEncryptionRequired = 0x04,
    kBLEPermissionWriteEncryptionRequired = 0x08,
};

struct BLELocalCharacteristic {
    std::string uuid;
    uint32_t properties = 0;
    uint32_t permissions = 0;
    std::optional<std::string> value;
};

struct BLELocalService {
    std::string uuid;
    std::vector<BLELocalCharacteristic> characteristics;
};

// The answers of a request of a central, as GATT numbers them.
enum class BLERequestResult : uint8_t { Success = 0, InvalidOffset = 7, AttributeNotFound = 10 };

// What could not be put on the bus, and why.
struct BLEPublishFailure {
    std::string service;
    std::string error;
};

class BlueZPeripheral : public std::enable_shared_from_this<BlueZPeripheral> {
public:
    BlueZPeripheral(GDBusConnection* connection, std::shared_ptr<VXSharedObject> me);
    ~BlueZPeripheral();
    BlueZPeripheral(const BlueZPeripheral&) = delete;
    BlueZPeripheral& operator=(const BlueZPeripheral&) = delete;

    // Serves through the adapter, and posts its state.
    void open(const std::string& adapter, const char* state);
    void postState(const char* state);
    // The adapter that serves, with its new state; empty when there is none any more.
    void adapterChanged(const std::string& adapter, const char* state);

    bool hasService(const std::string& key) const { return m_services.contains(key); }
    void createService(const std::string& key, const std::string& uuid);
    void deleteService(const std::string& key);
    void addCharacteristic(const std::string& key, BLELocalCharacteristic characteristic);
    void updateValue(const std::string& key, const std::string& characteristic, const std::string& value);
    void removeCharacteristic(const std::string& key, const std::string& characteristic);
    // Publishes every service and advertises them; nothing is advertised when one could not be published.
    std::optional<BLEPublishFailure> startAdvertising(const std::string& name);
    void stopAdvertising();

    // From centrals, through the objects published.
    void methodCall(const std::string& path, const char* method, GVariant* parameters,
                    GDBusMethodInvocation* invocation);
    GVariant* property(const std::string& path, const char* interface, const char* name) const;

    // What a central's read or write of the characteristic of that UUID answers.
    BLERequestResult read(const std::string& uuid, uint16_t offset, std::string* value) const;
    BLERequestResult write(const std::string& uuid, uint16_t offset, const std::string& bytes);

private:
    struct Published {
        std::string key;
        std::string uuid;
        std::string service;
    };

    void post(const char* message, std::vector<VXMessageArgument> arguments);
    void unpublish();
    void withdraw(const std::string& key);
    bool publish(const std::string& path, const char* interface, std::string* error);
    GVariant* managedObjects() const;
    BLELocalCharacteristic* findCharacteristicWithUUID(const std::string& uuid);
    const BLELocalCharacteristic* findCharacteristicWithUUID(const std::string& uuid) const;
    void answer(GDBusMethodInvocation* invocation, BLERequestResult result, GVariant* value);
    void notifyValue(const std::string& key, const std::string& uuid, const std::string& value);
    const BLELocalCharacteristic* characteristicOf(const Published& published) const;

    GDBusConnection* m_connection;
    std::shared_ptr<VXSharedObject> m_me;
    std::string m_adapter;
    std::map<std::string, BLELocalService> m_services;
    // The objects on the bus: services under their path, characteristics under theirs.
    std::map<std::string, Published> m_published;
    std::map<std::string, bool> m_notifying;
    // The registration of each object on the bus, by path.
    std::map<std::string, guint> m_registrations;
    std::vector<std::string> m_advertisedUUIDs;
    std::string m_localName;
    bool m_applicationRegistered = false;
    bool m_advertising = false;
};
