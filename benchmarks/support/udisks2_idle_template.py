'''udisks2 on a desktop with no removable media plugged in: the manager and its version, no
drives (python3-dbusmock template), for the programs measured while idle.'''

from dbusmock import mockobject

BUS_NAME = 'org.freedesktop.UDisks2'
MAIN_OBJ = '/org/freedesktop/UDisks2'
MAIN_IFACE = 'org.freedesktop.DBus.ObjectManager'
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

MANAGER = '/org/freedesktop/UDisks2/Manager'


def load(mock, parameters):
    mock.AddObject(MANAGER, 'org.freedesktop.UDisks2.Manager',
                   {'Version': '2.9.4', 'SupportedFilesystems': ['ext4', 'vfat']}, [])
