'''A location service with one client, for python3-dbusmock.

The client's Move(latitude, longitude) method of the interface org.vexel.Test puts the machine somewhere new, and
reports it while the client is started; MoveAt(latitude, longitude, seconds) does so as measured at that time, in
seconds since 1970.
'''

import dbus

SYSTEM_BUS = True
BUS_NAME = 'org.freedesktop.GeoClue2'
MAIN_OBJ = '/org/freedesktop/GeoClue2/Manager'
MAIN_IFACE = 'org.freedesktop.GeoClue2.Manager'
CLIENT_OBJ = '/org/freedesktop/GeoClue2/Client/1'
CLIENT_IFACE = 'org.freedesktop.GeoClue2.Client'

START = '''
import time
time.sleep(getattr(self, "start_delay", 0))
props = self.props["org.freedesktop.GeoClue2.Client"]
if not props["DesktopId"]:
    raise dbus.exceptions.DBusException("no desktop id", name="org.freedesktop.DBus.Error.AccessDenied")
props["Active"] = True
'''

MOVE = '''
import time
when = args[2] if len(args) > 2 else int(time.time())
count = len([path for path in objects if "/Location/" in path]) + 1
path = dbus.ObjectPath("/org/freedesktop/GeoClue2/Location/%d" % count)
self.AddObject(path, "org.freedesktop.GeoClue2.Location",
               {"Latitude": dbus.Double(args[0]), "Longitude": dbus.Double(args[1]), "Accuracy": dbus.Double(10.0),
                "Description": "", "Timestamp": dbus.Struct((dbus.UInt64(when), dbus.UInt64(0)), signature="tt")}, [])
props = self.props["org.freedesktop.GeoClue2.Client"]
before = props["Location"]
props["Location"] = path
if props["Active"]:
    self.EmitSignal("org.freedesktop.GeoClue2.Client", "LocationUpdated", "oo", [before, path])
'''


def load(mock, parameters):
    mock.AddMethods(MAIN_IFACE, [
        ('GetClient', '', 'o', 'ret = dbus.ObjectPath("%s")' % CLIENT_OBJ),
        ('CreateClient', '', 'o', 'ret = dbus.ObjectPath("%s")' % CLIENT_OBJ),
    ])
    mock.AddProperties(MAIN_IFACE, {'InUse': False, 'AvailableAccuracyLevel': dbus.UInt32(8)})
    mock.AddObject(CLIENT_OBJ, CLIENT_IFACE, {
        'Location': dbus.ObjectPath('/'),
        'DistanceThreshold': dbus.UInt32(0),
        'TimeThreshold': dbus.UInt32(0),
        'DesktopId': '',
        'RequestedAccuracyLevel': dbus.UInt32(8),
        'Active': False,
    }, [
        ('Start', '', '', START),
        ('Stop', '', '', 'self.props["%s"]["Active"] = False' % CLIENT_IFACE),
    ])
    import dbusmock
    dbusmock.get_object(CLIENT_OBJ).AddMethods('org.vexel.Test', [('Move', 'dd', '', MOVE),
                                                                    ('MoveAt', 'ddt', '', MOVE),
                                                                    ('DelayStart', 'd', '', 'self.start_delay = args[0]')])
