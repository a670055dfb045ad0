'''python3-dbusmock's BlueZ, with beacons to hear and an adapter that keeps what it advertises

AddBeacon(adapter, address, uuid, major, minor, power, rssi) adds a device whose advertisement carries a beacon.
AddBroadcaster(adapter) lets the adapter advertise; its Advertised property then holds the type of the advertisement
and its manufacturer data, as "broadcast 004c:0215...", or nothing once it is unregistered.
'''

import os
import sys

import dbus
from dbusmock import mockobject
from dbusmock.templates.bluez5 import *  # noqa: F401,F403 (the template that this one extends)
from dbusmock.templates.bluez5 import BLUEZ_MOCK_IFACE, DEVICE_IFACE

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bluez_gatt_mock import owner_of  # noqa: E402

ADVERTISING_MANAGER_IFACE = 'org.bluez.LEAdvertisingManager1'


def beacon_data(uuid, major, minor, power):
    return bytes([0x02, 0x15]) + bytes.fromhex(uuid.replace('-', '')) + major.to_bytes(2, 'big') + \
        minor.to_bytes(2, 'big') + power.to_bytes(1, 'big', signed=True)


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='sssqqyn', out_signature='s')
def AddBeacon(self, adapter, address, uuid, major, minor, power, rssi):
    path = self.AddDevice(adapter, address, 'Beacon')
    data = beacon_data(uuid, major, minor, power if power < 128 else power - 256)
    changed = {
        'ManufacturerData': dbus.Dictionary({dbus.UInt16(0x004c): dbus.ByteArray(data, variant_level=1)},
                                            signature='qv', variant_level=1),
        'RSSI': dbus.Int16(rssi, variant_level=1),
    }
    device = mockobject.objects[path]
    device.props[DEVICE_IFACE].update(changed)
    device.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as', [DEVICE_IFACE, changed, []])
    return path


def register_advertisement(self, path, _options):
    _owner, properties = owner_of(path, dbus.PROPERTIES_IFACE, 'GetAll', 'org.bluez.LEAdvertisement1')
    data = ','.join(f'{company:04x}:{bytes(value).hex()}' for company, value in properties['ManufacturerData'].items())
    self.props[ADVERTISING_MANAGER_IFACE]['Advertised'] = dbus.String(f"{properties['Type']} {data}")


def unregister_advertisement(self, _path):
    self.props[ADVERTISING_MANAGER_IFACE]['Advertised'] = dbus.String('')


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='o', out_signature='')
def AddBroadcaster(_self, adapter):
    mock = mockobject.objects[adapter]
    mock.AddProperties(ADVERTISING_MANAGER_IFACE, {'Advertised': ''})
    mock.AddMethods(ADVERTISING_MANAGER_IFACE, [('RegisterAdvertisement', 'oa{sv}', '', register_advertisement),
                                                ('UnregisterAdvertisement', 'o', '', unregister_advertisement)])
