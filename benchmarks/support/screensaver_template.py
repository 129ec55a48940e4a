'''The desktop's screen saver service on the session bus (org.freedesktop.ScreenSaver), which
keep-awake programs ask to stay away (python3-dbusmock template).'''

BUS_NAME = 'org.freedesktop.ScreenSaver'
MAIN_OBJ = '/org/freedesktop/ScreenSaver'
MAIN_IFACE = 'org.freedesktop.ScreenSaver'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.AddMethods(MAIN_IFACE, [('Inhibit', 'ss', 'u', 'ret = 7'), ('UnInhibit', 'u', '', '')])
