#!/usr/bin/python3
# A Secret Service answering as KeePassXC does: MODE "locked", its database locked, a search finds
# nothing (its unlock dialog dismissed) and every unlock prompt is dismissed; "none", no database
# open (or no group shared): no collection at all; "open", a database open and empty; "opening",
# seen locked once, and open from then on with one item (the user unlocked it as the program
# looked). Each call it takes is printed on its own line, so a test sees what reached it.
# KeePassXC never answering (its unlock dialog closed by the title bar's button): MODE
# "unanswered", its database locked: a search of it never replies and its first unlock prompt
# never completes; a second prompt is the user unlocking it. "search unanswered", no database
# open: a search never replies. Each opens with one item (the optional second argument
# its secret) once unlocked, or from KeePassXC's own window: the method OpenDatabase of
# studio.tamrel.FakeSecretService at /org/freedesktop/secrets, told as KeePassXC tells it.
# Unlocked or locked elsewhere (see "Elsewhere" below), the modes that answer tell it by the
# signal their second argument names, if any; an entry or the database changed elsewhere is told by
# the signal KeePassXC sends for it.
# Keyrings holding items of their own (see "Kept" below): MODE then a service and its items as
# ACCOUNT=SECRET; an argument @SERVICE= names the service of the items after it. "passwordless": a
# default keyring "login" with no password, shown locked until an Unlock opens it without a prompt,
# holding the items, beside a spare keyring, empty and locked, whose prompt is turned down. "spare
# holding": the same two, the spare holding the items and listing them while locked, as GNOME
# Keyring lists a locked keyring's items. "access refused": a database open, its first item refused
# to the program (an Access Request turned down), the others readable. "closing": a database locked
# that shows nothing, its unlock prompt never completed; CloseDatabase closes it. "asking, turned
# down" and "asking, left open": a database open that asks before every removal and answers every
# creation with a prompt, each turned down or never completed (a SetSecret left unanswered too);
# AnswerLeftOpen completes those still open as the user allowing or turning them down late.
# "awaiting access, allowed" and "awaiting access, denied": a database locked that shows nothing,
# opened from KeePassXC's own window (OpenDatabase, told by CollectionChanged); its items then read
# Locked to the program, which KeePassXC hasn't allowed yet: GetSecret is refused as locked, and an
# Unlock of them shows the Access Request, which the user allows or denies; "awaiting access, left
# open": the Access Request stays on screen.
# In every mode a prompt withdrawn (Dismiss) once shown ends the service at once, loudly: KeePassXC
# leaves its dialog on screen then and exits when it is answered, and GNOME Keyring's daemon aborts.
# One withdrawn before it is shown is turned down, as both take it.
import os
import sys

import dbus
import dbus.lowlevel
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

mode = sys.argv[1]
# The modes of "Kept" below.
KEPT_MODES = ("passwordless", "spare holding", "access refused", "closing", "asking, turned down",
              "asking, left open", "awaiting access, allowed", "awaiting access, denied",
              "awaiting access, left open")
kept = mode in KEPT_MODES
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


def withdrawn(prompt):
    said("Dismiss")
    if prompt.shown_once:
        sys.stderr.write("fake Secret Service: a prompt shown was withdrawn (Dismiss); the keyring ends\n")
        sys.stderr.flush()
        os._exit(70)


class Prompt(Exported):
    interface = SECRET + "Prompt"
    shown_once = False

    @dbus.service.method(SECRET + "Prompt", in_signature="s")
    def Prompt(self, window):
        said("Prompt")
        self.shown_once = True
        GLib.idle_add(lambda: self.Completed(True, dbus.Array([], signature="o", variant_level=1)) and False)

    @dbus.service.method(SECRET + "Prompt")
    def Dismiss(self):
        withdrawn(self)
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
        global mode, attributes
        shown = {"Items": items(), "Label": "Passwords", "Locked": mode in ("locked", "opening"),
                 "Created": dbus.UInt64(0), "Modified": dbus.UInt64(0)}
        if mode == "opening":
            # Seen locked once: the user unlocks it as the program looks.
            mode, attributes = "open with an item", {}
            Item(bus, ITEM)
        return shown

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
        attributes = dict(wanted)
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


# The database of the modes that never answer: "locked", "none" (not open) or "open".
database = {"unanswered": "locked", "search unanswered": "none"}.get(mode)
silent_secret = sys.argv[2].encode() if len(sys.argv) > 2 else b"[]"


def open_database():
    global database
    if database != "open":
        # As KeePassXC tells it: a database opened is a collection created, one unlocked changed.
        signal = "CollectionCreated" if database == "none" else "CollectionChanged"
        database = "open"
        SilentItem(bus, ITEM)
        message = dbus.lowlevel.SignalMessage(BASE, SECRET + "Service", signal)
        message.append(dbus.ObjectPath(COLLECTION), signature="o")
        bus.send_message(message)


def silent_items():
    return dbus.Array([ITEM] if database == "open" else [], signature="o")


def silent_secret_struct():
    return dbus.Struct((dbus.ObjectPath(BASE + "/session/1"), dbus.ByteArray(b""), dbus.ByteArray(silent_secret),
                        "text/plain"), signature="oayays")


class SilentPrompt(Prompt):
    shown = 0

    @dbus.service.method(SECRET + "Prompt", in_signature="s")
    def Prompt(self, window):
        said("Prompt")
        self.shown_once = True
        SilentPrompt.shown += 1
        if SilentPrompt.shown > 1:
            def unlocked():
                open_database()
                self.Completed(False, dbus.Array([COLLECTION], signature="o", variant_level=1))
            GLib.idle_add(lambda: unlocked() and False)


class SilentItem(Item):
    @dbus.service.method(SECRET + "Item", in_signature="o", out_signature="(oayays)")
    def GetSecret(self, session):
        said("GetSecret")
        return silent_secret_struct()

    @dbus.service.method(SECRET + "Item", in_signature="(oayays)")
    def SetSecret(self, secret):
        global silent_secret
        said("SetSecret")
        silent_secret = bytes(secret[2])


# The searches never answered.
unanswered = []


class SilentCollection(Collection):
    def properties(self):
        return {"Items": silent_items(), "Label": "Passwords", "Locked": database == "locked",
                "Created": dbus.UInt64(0), "Modified": dbus.UInt64(0)}

    @dbus.service.method(SECRET + "Collection", in_signature="a{ss}", out_signature="ao",
                         async_callbacks=("reply", "error"))
    def SearchItems(self, wanted, reply, error):
        said("Collection.SearchItems")
        if database == "locked":
            unanswered.append(reply)
        else:
            reply(silent_items())


class SilentService(Service):
    def properties(self):
        return {"Collections": dbus.Array([] if database == "none" else [COLLECTION], signature="o")}

    @dbus.service.method(SECRET + "Service", in_signature="a{ss}", out_signature="aoao",
                         async_callbacks=("reply", "error"))
    def SearchItems(self, wanted, reply, error):
        global attributes
        said("SearchItems")
        attributes = dict(wanted)
        if database in ("locked", "none"):
            unanswered.append(reply)
        else:
            reply(silent_items(), dbus.Array([], signature="o"))

    @dbus.service.method(SECRET + "Service", in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        said("Unlock")
        if database != "locked":
            return dbus.Array(objects, signature="o"), dbus.ObjectPath("/")
        global prompts
        prompts += 1
        path = BASE + "/prompt/%d" % prompts
        SilentPrompt(bus, path)
        return dbus.Array([], signature="o"), dbus.ObjectPath(path)

    @dbus.service.method(SECRET + "Service", in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, wanted, session):
        return dbus.Dictionary({path: silent_secret_struct() for path in wanted if path == ITEM and database == "open"},
                               signature="o(oayays)")

    @dbus.service.method(SECRET + "Service", in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        return dbus.ObjectPath("/" if database == "none" or name != "default" else COLLECTION)

    @dbus.service.method("studio.tamrel.FakeSecretService")
    def OpenDatabase(self):
        said("OpenDatabase")
        open_database()


# --- Elsewhere: the collection unlocked or locked by another program or the keyring's own app ---
# The second argument names the signal the service tells it by, as keyrings do: "CollectionChanged"
# or "CollectionCreated" from the service, "PropertiesChanged" (Locked) from the collection; none
# without it (the modes that never answer take a secret there instead). A test calls
# UnlockElsewhere or LockElsewhere at ELSEWHERE, interface studio.tamrel.FakeSecretService.
ELSEWHERE = "/studio/tamrel/Elsewhere"
told_by = sys.argv[2] if len(sys.argv) > 2 and not database and mode not in KEPT_MODES else ""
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
    global mode, item_shown
    # The item is the one the last search asked for.
    mode = "open with an item"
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

    # An entry added, changed or removed in KeePassXC's own window, told by the collection's
    # ItemCreated, ItemChanged or ItemDeleted; the database closed there, by the service's
    # CollectionDeleted.
    @dbus.service.method("studio.tamrel.FakeSecretService", in_signature="s")
    def ChangeElsewhere(self, signal):
        said("ChangeElsewhere " + signal)
        if signal == "CollectionDeleted":
            message = dbus.lowlevel.SignalMessage(BASE, SECRET + "Service", signal)
            message.append(dbus.ObjectPath(COLLECTION), signature="o")
        else:
            message = dbus.lowlevel.SignalMessage(COLLECTION, SECRET + "Collection", signal)
            message.append(dbus.ObjectPath(ITEM), signature="o")
        bus.send_message(message)
# --- end of Elsewhere ---


# --- Kept: keyrings holding items of their own ---
UNKNOWN = "org.freedesktop.DBus.Error.UnknownObject"


class Asked(Prompt):
    # `answer`: "accept" (what it was for is done), "turn down", or "never".
    def __init__(self, answer, done=lambda: dbus.Array([], signature="o")):
        global prompts
        prompts += 1
        self.path = BASE + "/prompt/%d" % prompts
        self.answer, self.done, self.over = answer, done, False
        Prompt.__init__(self, bus, self.path)

    def complete(self, dismissed):
        if not self.over:
            self.over = True
            self.Completed(dismissed, dbus.Array([], signature="o", variant_level=1) if dismissed else self.done())

    @dbus.service.method(SECRET + "Prompt", in_signature="s")
    def Prompt(self, window):
        said("Prompt")
        self.shown_once = True
        if self.answer == "accept":
            GLib.idle_add(lambda: self.complete(False) and False)
        elif self.answer == "turn down":
            GLib.idle_add(lambda: self.complete(True) and False)
        else:
            left_open.append(self)

    @dbus.service.method(SECRET + "Prompt")
    def Dismiss(self):
        withdrawn(self)
        self.complete(True)


# The prompts shown and left open by the user.
left_open = []


def asking():
    return {"asking, turned down": "turn down", "asking, left open": "never"}.get(mode)


def awaiting():
    return {"awaiting access, allowed": "accept", "awaiting access, denied": "turn down",
            "awaiting access, left open": "never"}.get(mode)


class KeptItem(Exported):
    interface = SECRET + "Item"

    def __init__(self, holder, attributes, secret, refused=False):
        holder.made += 1
        self.path = holder.path + "/%d" % holder.made
        self.holder, self.attributes, self.secret, self.refused = holder, dict(attributes), secret, refused
        self.label = "Acme"
        # KeePassXC's Access Request allowed for the program.
        self.allowed = False
        holder.items.append(self)
        Exported.__init__(self, bus, self.path)

    def locked(self):
        return self.holder.locked or self.refused or bool(awaiting() and not self.allowed)

    def properties(self):
        self.holder.check()
        return {"Locked": self.locked(), "Label": self.label,
                "Attributes": dbus.Dictionary(self.attributes, signature="ss"),
                "Created": dbus.UInt64(1), "Modified": dbus.UInt64(1)}

    @dbus.service.method(PROPERTIES, in_signature="ssv")
    def Set(self, interface, name, value):
        if name == "Label":
            self.label = str(value)

    def struct(self):
        return dbus.Struct((dbus.ObjectPath(BASE + "/session/1"), dbus.ByteArray(b""), dbus.ByteArray(self.secret),
                            "text/plain"), signature="oayays")

    @dbus.service.method(SECRET + "Item", in_signature="o", out_signature="(oayays)")
    def GetSecret(self, session):
        said("GetSecret")
        self.holder.check()
        if self.locked():
            raise dbus.exceptions.DBusException("locked", name="org.freedesktop.Secret.Error.IsLocked")
        return self.struct()

    @dbus.service.method(SECRET + "Item", in_signature="(oayays)", async_callbacks=("reply", "error"))
    def SetSecret(self, secret, reply, error):
        said("SetSecret")
        if asking() == "never":
            unanswered.append(reply)
            return
        self.secret = bytes(secret[2])
        reply()

    @dbus.service.method(SECRET + "Item", out_signature="o")
    def Delete(self):
        said("Delete")
        if not asking():
            self.gone()
            return dbus.ObjectPath("/")

        def deleted():
            self.gone()
            return dbus.Array([], signature="o")
        return dbus.ObjectPath(Asked(asking(), deleted).path)

    def gone(self):
        self.holder.items.remove(self)
        self.remove_from_connection()


class KeptCollection(Exported):
    interface = SECRET + "Collection"

    def __init__(self, name, locked, password, hides):
        self.path = BASE + "/collection/" + name
        self.name, self.locked, self.password, self.hides = name, locked, password, hides
        self.items, self.made, self.gone, self.unknown = [], 0, False, False
        Exported.__init__(self, bus, self.path)

    def check(self):
        if self.unknown:
            raise dbus.exceptions.DBusException("no such object", name=UNKNOWN)

    def shown(self):
        return [] if self.locked and self.hides else self.items

    def properties(self):
        self.check()
        return {"Items": dbus.Array([item.path for item in self.shown()], signature="o"), "Label": self.name,
                "Locked": self.locked, "Created": dbus.UInt64(0), "Modified": dbus.UInt64(0)}

    def matching(self, wanted):
        return [item.path for item in self.shown() if all(item.attributes.get(k) == v for k, v in wanted.items())]

    @dbus.service.method(SECRET + "Collection", in_signature="a{ss}", out_signature="ao")
    def SearchItems(self, wanted):
        said("Collection.SearchItems")
        self.check()
        return dbus.Array(self.matching(wanted), signature="o")

    @dbus.service.method(SECRET + "Collection", in_signature="a{sv}(oayays)b", out_signature="oo")
    def CreateItem(self, properties, secret, replace):
        said("CreateItem")
        attributes = properties.get(SECRET + "Item.Attributes", {})

        def made():
            return dbus.ObjectPath(KeptItem(self, attributes, bytes(secret[2])).path)
        return dbus.ObjectPath("/"), dbus.ObjectPath(Asked(asking() or "accept", made).path)


class KeptService(Service):

    def properties(self):
        return {"Collections": dbus.Array([c.path for c in collections if not c.gone], signature="o")}

    def find(self, path):
        for collection in collections:
            if collection.path == path:
                return collection
            for item in collection.items:
                if item.path == path:
                    return item
        return None

    @dbus.service.method(SECRET + "Service", in_signature="a{ss}", out_signature="aoao")
    def SearchItems(self, wanted):
        said("SearchItems")
        found = [self.find(p) for c in collections if not c.gone for p in c.matching(wanted)]
        return (dbus.Array([item.path for item in found if not item.locked()], signature="o"),
                dbus.Array([item.path for item in found if item.locked()], signature="o"))

    @dbus.service.method(SECRET + "Service", in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        said("Unlock")
        opened, waiting = [], []
        for path in objects:
            found = self.find(path)
            collection = found if isinstance(found, KeptCollection) else found.holder if found else None
            if collection and collection.locked and not collection.password:
                collection.locked = False
            if isinstance(found, KeptItem):
                now_open = not found.locked()
            else:
                now_open = collection is not None and not collection.locked
            if now_open:
                opened.append(path)
            elif found:
                waiting.append(path)
        if not waiting:
            return dbus.Array(opened, signature="o"), dbus.ObjectPath("/")
        items = [self.find(path) for path in waiting]
        if awaiting() and all(isinstance(item, KeptItem) and not item.holder.locked for item in items):
            def allowed():
                for item in items:
                    item.allowed = True
                return dbus.Array(waiting, signature="o")
            return dbus.Array(opened, signature="o"), dbus.ObjectPath(Asked(awaiting(), allowed).path)
        # A spare keyring's password, or an Access Request, turned down; a database's dialog left.
        return dbus.Array(opened, signature="o"), dbus.ObjectPath(Asked("never" if mode == "closing" else "turn down").path)

    @dbus.service.method(SECRET + "Service", in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, wanted, session):
        items = [self.find(path) for path in wanted]
        return dbus.Dictionary({item.path: item.struct() for item in items
                                if isinstance(item, KeptItem) and not item.locked()}, signature="o(oayays)")

    @dbus.service.method(SECRET + "Service", in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        shown = [c for c in collections if not c.gone]
        return dbus.ObjectPath(shown[0].path if shown and name == "default" else "/")

    @dbus.service.signal(SECRET + "Service", signature="o")
    def CollectionDeleted(self, collection):
        pass

    @dbus.service.signal(SECRET + "Service", signature="o")
    def CollectionChanged(self, collection):
        pass

    # The database unlocked in KeePassXC's own window.
    @dbus.service.method("studio.tamrel.FakeSecretService")
    def OpenDatabase(self):
        said("OpenDatabase")
        collections[0].locked = False
        self.CollectionChanged(dbus.ObjectPath(collections[0].path))


class KeptControl(dbus.service.Object):
    # The user answers the prompts left open after the program stopped waiting for them: allows
    # them ("Delete"), or turns them down ("Cancel").
    @dbus.service.method("studio.tamrel.FakeSecretService", in_signature="b")
    def AnswerLeftOpen(self, allowed):
        said("AnswerLeftOpen")
        for asked in left_open:
            asked.complete(not allowed)
        left_open.clear()

    # An entry with the attributes of the first one added in KeePassXC's own window, told by
    # ItemCreated.
    @dbus.service.method("studio.tamrel.FakeSecretService", in_signature="s")
    def AddCopy(self, secret_text):
        said("AddCopy")
        holder = collections[0]
        made = KeptItem(holder, holder.items[0].attributes, secret_text.encode())
        message = dbus.lowlevel.SignalMessage(holder.path, SECRET + "Collection", "ItemCreated")
        message.append(dbus.ObjectPath(made.path), signature="o")
        bus.send_message(message)

    # The database closed in KeePassXC: told by CollectionDeleted when `tell`, its objects unknown
    # from then on when `unknown`.
    @dbus.service.method("studio.tamrel.FakeSecretService", in_signature="bb")
    def CloseDatabase(self, tell, unknown):
        said("CloseDatabase")
        collection = collections[0]
        collection.gone, collection.unknown = True, bool(unknown)
        if tell:
            kept_service.CollectionDeleted(dbus.ObjectPath(collection.path))


collections = []


def keep():
    global kept_service
    kept_service = KeptService(bus, BASE)
    if mode in ("passwordless", "spare holding"):
        collections.extend([KeptCollection("login", True, False, False),
                            KeptCollection("spare", True, True, mode == "passwordless")])
    else:
        collections.append(KeptCollection("passwords", mode == "closing" or bool(awaiting()), True, True))
    wanted_service = sys.argv[2] if len(sys.argv) > 2 else ""
    for number, kept_item in enumerate(sys.argv[3:]):
        account, _, secret_text = kept_item.partition("=")
        if account.startswith("@"):
            wanted_service = account[1:]
            continue
        holder = collections[-1 if mode == "spare holding" else 0]
        KeptItem(holder, {"service": wanted_service, "account": account}, secret_text.encode(),
                 refused=mode == "access refused" and number == 0)
    KeptControl(bus, "/studio/tamrel/Keyrings")
# --- end of Kept ---


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
if kept:
    keep()
elif database:
    SilentService(bus, BASE)
    SilentCollection(bus, COLLECTION)
    SilentCollection(bus, BASE + "/aliases/default")
else:
    Service(bus, BASE)
    if mode != "none":
        Collection(bus, COLLECTION)
        Collection(bus, BASE + "/aliases/default")
Elsewhere(bus, ELSEWHERE)  # Elsewhere
name = dbus.service.BusName("org.freedesktop.secrets", bus)
said("serving")
GLib.MainLoop().run()
