'''python3-dbusmock's BlueZ, with one method more that gives a device a small GATT tree, which it reads on connecting

A heart rate service (180D) that includes a battery service (180F). Its characteristics: 2A37 can be read and
notifies, and has one descriptor (2902); 2A39 takes writes with response, 2A38 writes without response, and 2A3A can
only be read. Each characteristic and descriptor keeps what was last written to it in Value, and the type of that
write in LastWriteType; a read announces Value as changed, as BlueZ's cache does.
'''

import os

import dbus
from dbusmock import mockobject
from dbusmock.templates.bluez5 import *  # noqa: F401,F403 (the template that this one extends)
from dbusmock.templates.bluez5 import BLUEZ_MOCK_IFACE

DEVICE_IFACE = 'org.bluez.Device1'
SERVICE_IFACE = 'org.bluez.GattService1'
CHARACTERISTIC_IFACE = 'org.bluez.GattCharacteristic1'
DESCRIPTOR_IFACE = 'org.bluez.GattDescriptor1'


def full(short):
    return f'0000{short.lower()}-0000-1000-8000-00805f9b34fb'


def read_value(interface):
    def read(self, _options):
        # As BlueZ does, a read refreshes the cached Value, and says so before it answers.
        value = self.props[interface]['Value']
        self.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as', [interface, {'Value': value}, []])
        return dbus.ByteArray(bytes(value))
    return read


def write_value(interface):
    def write(self, value, options):
        self.props[interface]['Value'] = dbus.Array(value, signature='y')
        self.props[interface]['LastWriteType'] = dbus.String(options.get('type', ''))
    return write


def set_notifying(on):
    def notify(self):
        self.props[CHARACTERISTIC_IFACE]['Notifying'] = dbus.Boolean(on)
    return notify


def add(path, interface, properties, methods):
    mockobject.objects['/'].AddObject(path, interface, properties, methods)


def connect_and_resolve(device):
    '''Connects as BlueZ does: the services are read after the connection, and then said to be resolved.'''
    if device.connected:
        raise dbus.exceptions.DBusException('Already Connected', name='org.bluez.Error.AlreadyConnected')
    device.connected = True
    device.UpdateProperties(DEVICE_IFACE, {'Connected': dbus.Boolean(True)})
    device.UpdateProperties(DEVICE_IFACE, {'ServicesResolved': dbus.Boolean(True)})


def disconnect(device):
    if not device.connected:
        raise dbus.exceptions.DBusException('Not Connected', name='org.bluez.Error.NotConnected')
    device.connected = False
    device.UpdateProperties(DEVICE_IFACE, {'ServicesResolved': dbus.Boolean(False)})
    device.UpdateProperties(DEVICE_IFACE, {'Connected': dbus.Boolean(False)})


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='o', out_signature='')
def AddGattTree(_self, device):
    mockobject.objects[device].AddMethod(DEVICE_IFACE, 'Connect', '', '', connect_and_resolve)
    mockobject.objects[device].AddMethod(DEVICE_IFACE, 'Disconnect', '', '', disconnect)
    heart, battery = device + '/service0001', device + '/service0010'
    add(heart, SERVICE_IFACE, {'UUID': full('180D'), 'Device': dbus.ObjectPath(device), 'Primary': True,
                               'Includes': dbus.Array([dbus.ObjectPath(battery)], signature='o')}, [])
    add(battery, SERVICE_IFACE, {'UUID': full('180F'), 'Device': dbus.ObjectPath(device), 'Primary': False,
                                 'Includes': dbus.Array([], signature='o')}, [])
    for number, uuid, flags, value in [('0002', '2A37', ['read', 'notify'], b'\x06\x48'),
                                       ('0003', '2A39', ['write'], b''),
                                       ('0004', '2A38', ['write-without-response'], b''),
                                       ('0005', '2A3A', ['read'], b'\x01')]:
        add(f'{heart}/char{number}', CHARACTERISTIC_IFACE,
            {'UUID': full(uuid), 'Service': dbus.ObjectPath(heart), 'Flags': dbus.Array(flags, signature='s'),
             'Value': dbus.Array(value, signature='y'), 'Notifying': False, 'LastWriteType': ''},
            [('ReadValue', 'a{sv}', 'ay', read_value(CHARACTERISTIC_IFACE)),
             ('WriteValue', 'aya{sv}', '', write_value(CHARACTERISTIC_IFACE)),
             ('StartNotify', '', '', set_notifying(True)),
             ('StopNotify', '', '', set_notifying(False))])
    add(f'{heart}/char0002/desc0006', DESCRIPTOR_IFACE,
        {'UUID': full('2902'), 'Characteristic': dbus.ObjectPath(f'{heart}/char0002'),
         'Value': dbus.Array(b'\x00\x00', signature='y'), 'LastWriteType': ''},
        [('ReadValue', 'a{sv}', 'ay', read_value(DESCRIPTOR_IFACE)),
         ('WriteValue', 'aya{sv}', '', write_value(DESCRIPTOR_IFACE))])


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='o', out_signature='')
def RemoveGattService(_self, service):
    '''Takes a service away, with what is under it, as BlueZ does when the peripheral says its services changed.'''
    for path in sorted((p for p in mockobject.objects if p == service or p.startswith(service + '/')), reverse=True):
        interfaces = list(mockobject.objects[path].props.keys())
        mockobject.objects['/'].RemoveObject(path)
        mockobject.objects['/'].EmitSignal('org.freedesktop.DBus.ObjectManager', 'InterfacesRemoved', 'oas',
                                           [dbus.ObjectPath(path), interfaces])


GATT_MANAGER_IFACE = 'org.bluez.GattManager1'
ADVERTISING_MANAGER_IFACE = 'org.bluez.LEAdvertisingManager1'


def owner_of(path, interface, method, *args):
    '''The connection that answers for the object, and its answer: BlueZ asks the caller, whom the mock cannot see.'''
    bus = dbus.SystemBus()
    daemon = dbus.Interface(bus.get_object('org.freedesktop.DBus', '/org/freedesktop/DBus'), 'org.freedesktop.DBus')
    for name in bus.list_names():
        # The mock serves on a connection of its own besides this one, and cannot answer itself while it waits here.
        if not name.startswith(':') or daemon.GetConnectionUnixProcessID(name) == os.getpid():
            continue
        try:
            return name, bus.get_object(name, path, introspect=False).get_dbus_method(method, interface)(*args,
                                                                                                       timeout=2)
        except dbus.exceptions.DBusException:
            continue
    raise dbus.exceptions.DBusException('no owner of ' + path, name='org.bluez.Error.Failed')


def register_application(self, path, _options):
    owner, objects = owner_of(path, 'org.freedesktop.DBus.ObjectManager', 'GetManagedObjects')
    self.props[GATT_MANAGER_IFACE]['Application'] = dbus.String(owner)
    self.props[GATT_MANAGER_IFACE]['Objects'] = dbus.String(repr(sorted(
        (str(p), str(i['UUID'])) for p, ifaces in objects.items() for i in ifaces.values())))
    self.props[GATT_MANAGER_IFACE]['Removed'] = dbus.String('')

    # BlueZ watches the application's objects; what it hears go is kept, one path a line.
    def removed(gone, _interfaces):
        self.props[GATT_MANAGER_IFACE]['Removed'] += str(gone) + '\n'
    dbus.SystemBus().add_signal_receiver(removed, 'InterfacesRemoved', 'org.freedesktop.DBus.ObjectManager', owner,
                                         path)


def register_advertisement(self, path, _options):
    _owner, properties = owner_of(path, dbus.PROPERTIES_IFACE, 'GetAll', 'org.bluez.LEAdvertisement1')
    self.props[ADVERTISING_MANAGER_IFACE]['Advertised'] = dbus.String(
        f"{properties['Type']} {properties.get('LocalName', '')} {','.join(properties['ServiceUUIDs'])}")


def unregister_advertisement(self, _path):
    self.props[ADVERTISING_MANAGER_IFACE]['Advertised'] = dbus.String('')


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='o', out_signature='')
def AddPeripheralManagers(_self, adapter):
    '''Lets the adapter serve GATT applications and advertise; what it was given is kept in its properties.'''
    mock = mockobject.objects[adapter]
    mock.AddProperties(GATT_MANAGER_IFACE, {'Application': '', 'Objects': '', 'Removed': ''})
    mock.AddMethods(GATT_MANAGER_IFACE, [('RegisterApplication', 'oa{sv}', '', register_application),
                                         ('UnregisterApplication', 'o', '', '')])
    mock.AddProperties(ADVERTISING_MANAGER_IFACE, {'Advertised': ''})
    mock.AddMethods(ADVERTISING_MANAGER_IFACE, [('RegisterAdvertisement', 'oa{sv}', '', register_advertisement),
                                                ('UnregisterAdvertisement', 'o', '', unregister_advertisement)])
