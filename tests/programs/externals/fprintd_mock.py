'''A fingerprint service with one reader, for python3-dbusmock.

The reader's Outcomes property says what the next verification reports: the VerifyStatus results, in order, the last
of them final; "none" reports nothing. Its Enrolled property lists the enrolled fingers. A script sets both through
org.freedesktop.DBus.Properties, and Claimed
says whether a client holds the reader.
'''

import dbus

SYSTEM_BUS = True
BUS_NAME = 'net.reactivated.Fprint'
MAIN_OBJ = '/net/reactivated/Fprint/Manager'
MAIN_IFACE = 'net.reactivated.Fprint.Manager'
DEVICE_OBJ = '/net/reactivated/Fprint/Device/0'
DEVICE_IFACE = 'net.reactivated.Fprint.Device'
ERROR = 'net.reactivated.Fprint.Error.'

VERIFY_START = '''
props = self.props["net.reactivated.Fprint.Device"]
if not props["Claimed"]:
    raise dbus.exceptions.DBusException("not claimed", name="net.reactivated.Fprint.Error.ClaimDevice")
outcomes = [o for o in str(props["Outcomes"]).split(",") if o and o != "none"]
for index, outcome in enumerate(outcomes):
    self.EmitSignal("net.reactivated.Fprint.Device", "VerifyStatus", "sb", [outcome, index == len(outcomes) - 1])
'''

LIST_ENROLLED = '''
fingers = self.props["net.reactivated.Fprint.Device"]["Enrolled"]
if not fingers:
    raise dbus.exceptions.DBusException("no prints", name="net.reactivated.Fprint.Error.NoEnrolledPrints")
ret = fingers
'''


def load(mock, parameters):
    mock.AddMethods(MAIN_IFACE, [
        ('GetDevices', '', 'ao', 'ret = [dbus.ObjectPath("%s")]' % DEVICE_OBJ),
        ('GetDefaultDevice', '', 'o', 'ret = dbus.ObjectPath("%s")' % DEVICE_OBJ),
    ])
    mock.AddObject(DEVICE_OBJ, DEVICE_IFACE, {
        'name': 'Vexel test reader',
        'Outcomes': parameters.get('Outcomes', 'verify-match'),
        'Enrolled': dbus.Array(parameters.get('Enrolled', ['right-index-finger']), signature='s'),
        'Claimed': False,
    }, [
        ('ListEnrolledFingers', 's', 'as', LIST_ENROLLED),
        ('Claim', 's', '', 'self.props["%s"]["Claimed"] = True' % DEVICE_IFACE),
        ('Release', '', '', 'self.props["%s"]["Claimed"] = False' % DEVICE_IFACE),
        ('VerifyStart', 's', '', VERIFY_START),
        ('VerifyStop', '', '', ''),
    ])
