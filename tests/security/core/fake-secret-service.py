#!/usr/bin/python3
# A Secret Service answering as KeePassXC does: MODE "locked", its database locked, a search finds
# nothing (its unlock dialog dismissed) and every unlock prompt is dismissed; "none", no database
# open (or no group shared): no collection at all; "open", a database open and empty; "opening",
# locked for the first search, which finds nothing, and open from then on with one item (the
# user unlocked it as the search went). Each call it takes is printed on its own line, so a test
# sees what reached it. Unlocked or locked elsewhere (see "Elsewhere" below), it tells it by the
# signal named by the second argument, if any.
import sys

import dbus
import dbus.lowlevel
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

mode = sys.argv[1]
BASE = "/org/freedesktop/secrets"
COLLECTION = BASE + "/collection/passwords"
ITEM = COLLECTION + "/1"
SECRET = "org.freedesktop.Secret."
PROPERTIES = "org.freedesktop.DBus.Properties"


def said(call):
    print(call, flush=True)


class Exported(dbus.service.Object):
    interface = ""

    def properties(self):
        return {}

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties()[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties() if interface == self.interface else {}


class Prompt(Exported):
    interface = SECRET + "Prompt"

    @dbus.service.method(SECRET + "Prompt", in_signature="s")
    def Prompt(self, window):
        said("Prompt")
        if as_prompted:  # Elsewhere
            unlock_elsewhere()
        GLib.idle_add(lambda: self.Completed(True, dbus.Array([], signature="o", variant_level=1)) and False)

    @dbus.service.method(SECRET + "Prompt")
    def Dismiss(self):
        self.Completed(True, dbus.Array([], signature="o", variant_level=1))

    @dbus.service.signal(SECRET + "Prompt", signature="bv")
    def Completed(self, dismissed, result):
        pass


class Session(Exported):
    interface = SECRET + "Session"

    @dbus.service.method(SECRET + "Session")
    def Close(self):
        pass


def items():
    return dbus.Array([ITEM] if mode == "open with an item" else [], signature="o")


def secret():
    return dbus.Struct((dbus.ObjectPath(BASE + "/session/1"), dbus.ByteArray(b""), dbus.ByteArray(b"[]"),
                        "text/plain"), signature="oayays")


class Item(Exported):
    interface = SECRET + "Item"

    def properties(self):
        return {"Locked": False, "Label": "Acme", "Attributes": dbus.Dictionary(attributes, signature="ss"),
                "Created": dbus.UInt64(1), "Modified": dbus.UInt64(1)}

    @dbus.service.method(SECRET + "Item", in_signature="o", out_signature="(oayays)")
    def GetSecret(self, session):
        return secret()


attributes = {}


class Collection(Exported):
    interface = SECRET + "Collection"

    def properties(self):
        return {"Items": items(), "Label": "Passwords", "Locked": mode in ("locked", "opening"),
                "Created": dbus.UInt64(0), "Modified": dbus.UInt64(0)}

    @dbus.service.method(SECRET + "Collection", in_signature="a{ss}", out_signature="ao")
    def SearchItems(self, attributes):
        said("Collection.SearchItems")
        return dbus.Array([], signature="o")

    @dbus.service.method(SECRET + "Collection", in_signature="a{sv}(oayays)b", out_signature="oo")
    def CreateItem(self, properties, secret, replace):
        said("CreateItem")
        return dbus.ObjectPath("/"), dbus.ObjectPath(prompt())


prompts = 0


def prompt():
    global prompts
    prompts += 1
    path = BASE + "/prompt/%d" % prompts
    Prompt(bus, path)
    return path


class Service(Exported):
    interface = SECRET + "Service"

    def properties(self):
        return {"Collections": dbus.Array([] if mode == "none" else [COLLECTION], signature="o")}

    @dbus.service.method(SECRET + "Service", in_signature="sv", out_signature="vo")
    def OpenSession(self, algorithm, argument):
        if algorithm != "plain":
            raise dbus.exceptions.DBusException("plain only", name="org.freedesktop.DBus.Error.NotSupported")
        Session(bus, BASE + "/session/1")
        return dbus.String("", variant_level=1), dbus.ObjectPath(BASE + "/session/1")

    @dbus.service.method(SECRET + "Service", in_signature="a{ss}", out_signature="aoao")
    def SearchItems(self, wanted):
        global mode, attributes
        said("SearchItems")
        searched.update(wanted)  # Elsewhere
        found = items()
        if mode == "opening":
            mode, attributes = "open with an item", dict(wanted)
            Item(bus, ITEM)
        return found, dbus.Array([], signature="o")

    @dbus.service.method(SECRET + "Service", in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        said("Unlock")
        if mode not in ("locked", "opening"):
            return dbus.Array(objects, signature="o"), dbus.ObjectPath("/")
        return dbus.Array([], signature="o"), dbus.ObjectPath(prompt())

    @dbus.service.method(SECRET + "Service", in_signature="ao", out_signature="aoo")
    def Lock(self, objects):
        return dbus.Array(objects, signature="o"), dbus.ObjectPath("/")

    @dbus.service.method(SECRET + "Service", in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, wanted, session):
        return dbus.Dictionary({path: secret() for path in wanted if path == ITEM and mode == "open with an item"},
                               signature="o(oayays)")

    @dbus.service.method(SECRET + "Service", in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        return dbus.ObjectPath("/" if mode == "none" or name != "default" else COLLECTION)


# --- Elsewhere: the collection unlocked or locked by another program or the keyring's own app ---
# The second argument names the signal the service tells it by, as keyrings do: "CollectionChanged"
# or "CollectionCreated" from the service, "PropertiesChanged" (Locked) from the collection; none
# without it. A third, "as prompted", has the collection unlocked elsewhere while the program's
# own unlock prompt is open, just before that prompt is dismissed. A test calls UnlockElsewhere or
# LockElsewhere at ELSEWHERE, interface studio.tamrel.FakeSecretService.
ELSEWHERE = "/studio/tamrel/Elsewhere"
told_by = sys.argv[2] if len(sys.argv) > 2 else ""
as_prompted = len(sys.argv) > 3 and sys.argv[3] == "as prompted"
searched = {}
item_shown = False


def tell(locked):
    if told_by == "PropertiesChanged":
        message = dbus.lowlevel.SignalMessage(COLLECTION, PROPERTIES, told_by)
        message.append(SECRET + "Collection", dbus.Dictionary({"Locked": dbus.Boolean(locked)}, signature="sv"),
                       dbus.Array([], signature="s"), signature="sa{sv}as")
    elif told_by:
        message = dbus.lowlevel.SignalMessage(BASE, SECRET + "Service", told_by)
        message.append(dbus.ObjectPath(COLLECTION), signature="o")
    else:
        return
    bus.send_message(message)
    said("told " + told_by)


def unlock_elsewhere():
    global mode, attributes, item_shown
    mode, attributes = "open with an item", dict(searched)
    if not item_shown:
        item_shown = True
        Item(bus, ITEM)
    tell(False)


class Elsewhere(dbus.service.Object):
    @dbus.service.method("studio.tamrel.FakeSecretService")
    def UnlockElsewhere(self):
        said("UnlockElsewhere")
        unlock_elsewhere()

    @dbus.service.method("studio.tamrel.FakeSecretService")
    def LockElsewhere(self):
        global mode
        said("LockElsewhere")
        mode = "locked"
        tell(True)
# --- end of Elsewhere ---


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
Service(bus, BASE)
Elsewhere(bus, ELSEWHERE)  # Elsewhere
if mode != "none":
    Collection(bus, COLLECTION)
    Collection(bus, BASE + "/aliases/default")
name = dbus.service.BusName("org.freedesktop.secrets", bus)
said("serving")
GLib.MainLoop().run()
