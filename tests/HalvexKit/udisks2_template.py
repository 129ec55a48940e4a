'''A udisks2 that knows one removable stick, mounted where the test says, whose unmount is
refused as busy (python3-dbusmock template).'''

import dbus

from dbusmock import mockobject

BUS_NAME = 'org.freedesktop.UDisks2'
MAIN_OBJ = '/org/freedesktop/UDisks2'
MAIN_IFACE = 'org.freedesktop.UDisks2.Manager'
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

DRIVE = '/org/freedesktop/UDisks2/drives/Fake_Stick'
BLOCK = '/org/freedesktop/UDisks2/block_devices/fakestick1'


def load(mock, parameters):
    mount_point = parameters['mount_point'].encode() + b'\0'
    mock.AddObject(DRIVE, 'org.freedesktop.UDisks2.Drive',
                   {'Removable': True, 'MediaRemovable': True, 'Ejectable': True, 'CanPowerOff': True},
                   [('Eject', 'a{sv}', '', ''), ('PowerOff', 'a{sv}', '', '')])
    mock.AddObject(BLOCK, 'org.freedesktop.UDisks2.Block',
                   {'IdLabel': 'PENDRIVE', 'HintName': '', 'HintIgnore': False, 'HintSystem': False,
                    'Drive': dbus.ObjectPath(DRIVE)},
                   [])
    block = mockobject.objects[BLOCK]
    block.AddProperties('org.freedesktop.UDisks2.Filesystem',
                        {'MountPoints': dbus.Array([dbus.ByteArray(mount_point)], signature='ay')})
    block.AddMethod('org.freedesktop.UDisks2.Filesystem', 'Unmount', 'a{sv}', '',
                    "raise dbus.exceptions.DBusException('Error unmounting: target is busy', "
                    "name='org.freedesktop.UDisks2.Error.DeviceBusy')")
