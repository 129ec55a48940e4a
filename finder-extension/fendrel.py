# Fendrel: the "Novo arquivo" submenu in the file manager's context menus.
#
# A Nautilus extension (nautilus-python). It lists the templates the running Tavrin Orbel publishes
# and asks it to make one in the folder that was clicked; it never touches a file itself. It speaks
# to the program only through the notices on the session bus, and hears only processes of its own
# user.

import json
import os
import tempfile

import gi

gi.require_version("Nautilus", "4.0")
from gi.repository import GLib, GObject, Gio, Nautilus  # noqa: E402

NOTICE_SERVICE = "br.com.tavrin.orbel.Distributed"
NOTICE_PATH = "/br/com/tavrin/orbel/Distributed"
NOTICE_INTERFACE = "br.com.tavrin.orbel.Distributed"
NOTICE_MEMBER = "Notification"
NOTICE_CALL = "Notify"
# Senders whose user is remembered; past it the cache starts again.
MAX_KNOWN_SENDERS = 64


class Name:
    request = "br.com.tavrin.orbel.newfile.request"
    templates = "br.com.tavrin.orbel.newfile.templates"
    create = "br.com.tavrin.orbel.newfile.create"
    openTemplates = "br.com.tavrin.orbel.newfile.openTemplates"


def stored_list_path():
    config = os.environ.get("XDG_CONFIG_HOME") or os.path.join(os.path.expanduser("~"), ".config")
    return os.path.join(config, "tavrin-orbel", "Fendrel", "templates")


def decode_templates(text):
    """The list as the program publishes it, or None when any entry is malformed."""
    try:
        entries = json.loads(text)
    except (ValueError, TypeError):
        return None
    if not isinstance(entries, list):
        return None
    templates = []
    for entry in entries:
        if not isinstance(entry, dict):
            return None
        fields = {key: entry.get(key) for key in ("id", "name", "ext")}
        if not all(isinstance(value, str) for value in fields.values()):
            return None
        if not isinstance(entry.get("folder"), bool):
            return None
        templates.append(dict(fields, folder=entry["folder"]))
    return templates


class FendrelExtension(GObject.GObject, Nautilus.MenuProvider):
    def __init__(self):
        super().__init__()
        self.templates = []
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.senders = {}
        try:
            with open(stored_list_path(), encoding="utf-8") as stored:
                self.decode(stored.read())
        except OSError:
            pass
        self.bus.signal_subscribe(None, NOTICE_INTERFACE, NOTICE_MEMBER, NOTICE_PATH, None,
                                  Gio.DBusSignalFlags.NONE, self.on_notice)
        self.post(Name.request)

    # The bus

    def post(self, name, text=None):
        # A call, not a signal: the program reads our user while we wait for its reply. Nautilus
        # never waits: the reply is taken when it comes. A program that is not running (nobody
        # owns the name) loses the notice, and is never started by it.
        self.bus.call(NOTICE_SERVICE, NOTICE_PATH, NOTICE_INTERFACE, NOTICE_CALL,
                      GLib.Variant("(ss)", (name, text or "")), None,
                      Gio.DBusCallFlags.NO_AUTO_START, 5000, None, self.posted, None)

    def posted(self, bus, result, data):
        try:
            bus.call_finish(result)
        except GLib.Error:
            pass

    def from_this_user(self, sender):
        if sender not in self.senders:
            if len(self.senders) >= MAX_KNOWN_SENDERS:
                self.senders.clear()
            try:
                reply = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus", "GetConnectionUnixUser",
                                           GLib.Variant("(s)", (sender,)), GLib.VariantType("(u)"),
                                           Gio.DBusCallFlags.NONE, 1000, None)
                self.senders[sender] = reply.unpack()[0] == os.getuid()
            except GLib.Error:
                self.senders[sender] = False
        return self.senders[sender]

    def on_notice(self, connection, sender, path, interface, member, parameters):
        if parameters.get_type_string() != "(ss)":
            return
        name, text = parameters.unpack()
        if name == Name.templates and self.from_this_user(sender):
            self.received(text)

    # The list

    def decode(self, text):
        decoded = decode_templates(text)
        if decoded is not None:
            self.templates = decoded

    def received(self, text):
        self.decode(text)
        # Kept as received, also when it did not decode: the next start begins from it.
        path = stored_list_path()
        try:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with tempfile.NamedTemporaryFile("w", encoding="utf-8", dir=os.path.dirname(path),
                                             delete=False) as written:
                written.write(text)
            os.replace(written.name, path)
        except OSError:
            pass

    # The menus

    def get_file_items(self, files):
        if not files:
            return []
        parent = files[0].get_parent_location()
        return self.menu(parent.get_path() if parent else None)

    def get_background_items(self, folder):
        return self.menu(folder.get_location().get_path())

    def menu(self, folder):
        self.post(Name.request)
        top = Nautilus.MenuItem(name="Fendrel::NewFile", label="Novo arquivo")
        submenu = Nautilus.Menu()
        top.set_submenu(submenu)
        if not self.templates:
            submenu.append_item(Nautilus.MenuItem(name="Fendrel::Empty",
                                                  label="Abra o Tavrin Orbel para ver os modelos",
                                                  sensitive=False))
        for index, template in enumerate(self.templates):
            item = Nautilus.MenuItem(name="Fendrel::Template%d" % index, label=template["name"])
            item.connect("activate", self.create, index, folder)
            submenu.append_item(item)
        open_item = Nautilus.MenuItem(name="Fendrel::OpenTemplates", label="Abrir a pasta de modelos")
        open_item.connect("activate", self.open_templates)
        submenu.append_item(open_item)
        return [top]

    def create(self, item, index, folder):
        if folder is None or index < 0 or index >= len(self.templates):
            return
        request = json.dumps({"template": self.templates[index]["id"], "folder": folder},
                             ensure_ascii=False, separators=(",", ":"))
        self.post(Name.create, request)

    def open_templates(self, item):
        self.post(Name.openTemplates)
