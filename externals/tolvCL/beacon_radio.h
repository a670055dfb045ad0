// The radio of the beacons: the first Bluetooth adapter of BlueZ, on the system bus, listens for the advertisements
// of beacons while regions want them, and advertises a beacon of our own. Everything here runs on the external's bus
// thread.
#pragma once

#include "externals/support/dbus/vx_dbus.h"
#include "externals/tolvCL/beacon.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BeaconRadio : public std::enable_shared_from_this<BeaconRadio> {
public:
    using Changed = std::function<void()>;

    // Without a connection there is no adapter.
    explicit BeaconRadio(GDBusConnection* connection) : m_connection(connection) {}
    ~BeaconRadio();
    BeaconRadio(const BeaconRadio&) = delete;
    BeaconRadio& operator=(const BeaconRadio&) = delete;

    // Finds the first adapter and follows BlueZ from then on: heard is called when the beacons heard change, power
    // when the adapter is powered on or off, comes or goes.
    void open(Changed heard, Changed power);
    bool present() const { return !m_adapter.empty(); }
    bool powered() const { return present() && m_powered; }

    // Whether to listen for beacons; listening goes on across the adapter's being powered off and on.
    void listen(bool on);
    // The beacons heard now, in the order of their devices' paths.
    std::vector<RangedBeacon> heard() const;

    // Advertises the manufacturer data of a beacon, in place of what was advertised before.
    void advertise(const std::string& manufacturerData);
    void stopAdvertising();
    bool advertising() const { return m_advertising; }

    // From the bus.
    void interfacesAdded(GVariant* parameters);
    void interfacesRemoved(GVariant* parameters);
    void propertiesChanged(const std::string& path, GVariant* parameters);
    void methodCall(const char* method, GDBusMethodInvocation* invocation);
    GVariant* property(const char* name) const;

private:
    struct Device {
        std::optional<BeaconAdvertisement> beacon;
        // 0 while BlueZ knows no signal strength for it.
        int rssi = 0;
    };

    void subscribe(const char* interface, const char* member, GDBusSignalCallback callback);
    void adopt(const std::string& path, const char* interface, GVariant* properties);
    void update(Device& device, GVariant* properties);
    void startDiscovery();
    void forgetAdapter();

    GDBusConnection* m_connection;
    std::string m_adapter;
    bool m_powered = false;
    bool m_listening = false;
    std::map<std::string, Device> m_devices;
    std::vector<guint> m_subscriptions;
    Changed m_heard;
    Changed m_power;
    std::string m_advertised;
    guint m_advertisement = 0;
    bool m_advertising = false;
};
