"""Drives the file manager's extension as Nautilus would, against the running program.

Usage: fendrel_driver.py <fendrel.py> <scratch folder>
Loads the extension with the real Nautilus introspection data, waits for the program's template
list, opens the background menu of the scratch folder, chooses "Markdown" and waits for the file;
then sends a request whose template names a path and checks that nothing is made, and one whose
folder ends in ".." and checks that the file lands in the folder above.
"""

import os
import sys
import time
import importlib.util

import gi

gi.require_version("Nautilus", "4.0")
from gi.repository import Gio, GLib  # noqa: E402

extension_path, scratch = sys.argv[1], sys.argv[2]
module_source = importlib.util.spec_from_file_location("fendrel", extension_path)
fendrel = importlib.util.module_from_spec(module_source)
module_source.loader.exec_module(fendrel)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def run_until(condition, seconds=15):
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        context.iteration(False)
        time.sleep(0.01)
    return True


class FolderStub:
    """What Nautilus hands a menu provider for a folder's background."""

    def __init__(self, path):
        self.path = path

    def get_location(self):
        return Gio.File.new_for_path(self.path)


extension = fendrel.FendrelExtension()
if not run_until(lambda: len(extension.templates) > 0):
    fail("the program's template list never arrived")
names = [template["name"] for template in extension.templates]
if "Markdown" not in names:
    fail("the list lacks Markdown: %r" % names)

menu = extension.get_background_items(FolderStub(scratch))
if len(menu) != 1 or menu[0].get_property("label") != "Novo arquivo":
    fail("the background menu is not one 'Novo arquivo' item")
items = menu[0].get_property("menu").get_items()
labels = [item.get_property("label") for item in items]
if labels[-1] != "Abrir a pasta de modelos" or labels[:-1] != names:
    fail("the submenu is %r" % labels)
items[names.index("Markdown")].activate()
made = os.path.join(scratch, "sem título.md")
if not run_until(lambda: os.path.exists(made)):
    fail("choosing Markdown made no file in the folder")

# A template name with a path in it matches nothing and makes nothing. A folder with ".." in it
# is taken in its normal form: the file lands one level up, where the path reads.
above = os.path.dirname(scratch)
before_above = set(os.listdir(above))
extension.post(fendrel.Name.create, '{"template":"../Markdown.md","folder":"%s"}' % scratch)
extension.post(fendrel.Name.create, '{"template":"Markdown.md","folder":"%s/.."}' % scratch)
# A fresh list request is the marker that the program has handled everything sent before it.
answered = []
extension.received = lambda text: answered.append(text)
extension.post(fendrel.Name.request)
if not run_until(lambda: answered):
    fail("the program did not answer a list request")
made_now = sorted(os.listdir(scratch))
if made_now != ["sem título.md"]:
    fail("refused requests made files: %r" % made_now)
landed = os.path.join(above, "sem título.md")
if not run_until(lambda: os.path.isfile(landed)):
    fail("the request for %s/.. made nothing in %s" % (scratch, above))
if sorted(set(os.listdir(above)) - before_above) != ["sem título.md"]:
    fail("the request for %s/.. made %r" % (scratch, sorted(set(os.listdir(above)) - before_above)))
print("ok")
