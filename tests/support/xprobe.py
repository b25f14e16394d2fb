#!/usr/bin/env python3
"""What the X harness asks of the screen, through Xlib (ctypes: nothing beyond libX11 needed).

xprobe.py managed SECONDS
    Returns once the window manager manages windows: a probe window mapped now is framed (and,
    under a manager that keeps a work area, the root has one), then let go of again; else fails
    within SECONDS, saying what was missing. A manager may take the probe's map request into a
    queue of its own and sleep until its next X event (openbox 3.6 does, straight after it
    announces itself): while the probe waits, it sends the manager an event, again after each
    quiet spell, which an idle manager ignores.
xprobe.py framed SECONDS
    Maps a window as any program does, and says no more: fails unless the window is framed
    within SECONDS.
"""
import ctypes
import os
import select
import sys
import time

x = ctypes.CDLL("libX11.so.6")
Display = ctypes.c_void_p
Window = Atom = ctypes.c_ulong


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


class XAnyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", Display), ("window", Window)]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", Display), ("window", Window), ("message_type", Atom), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", Window), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


def _declare(name, result, *arguments):
    function = getattr(x, name)
    function.restype = result
    function.argtypes = list(arguments)


_declare("XOpenDisplay", Display, ctypes.c_char_p)
_declare("XCloseDisplay", ctypes.c_int, Display)
_declare("XDefaultRootWindow", Window, Display)
_declare("XConnectionNumber", ctypes.c_int, Display)
_declare("XCreateSimpleWindow", Window, Display, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
         ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong)
_declare("XCreateWindow", Window, Display, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
         ctypes.c_uint, ctypes.c_int, ctypes.c_uint, ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p)
_declare("XDestroyWindow", ctypes.c_int, Display, Window)
_declare("XSelectInput", ctypes.c_int, Display, Window, ctypes.c_long)
_declare("XStoreName", ctypes.c_int, Display, Window, ctypes.c_char_p)
_declare("XMapWindow", ctypes.c_int, Display, Window)
_declare("XReparentWindow", ctypes.c_int, Display, Window, Window, ctypes.c_int, ctypes.c_int)
_declare("XInternAtom", Atom, Display, ctypes.c_char_p, ctypes.c_int)
_declare("XChangeProperty", ctypes.c_int, Display, Window, Atom, Atom, ctypes.c_int, ctypes.c_int,
         ctypes.c_void_p, ctypes.c_int)
_declare("XGetWindowProperty", ctypes.c_int, Display, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int,
         Atom, ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p))
_declare("XGetWindowAttributes", ctypes.c_int, Display, Window, ctypes.POINTER(XWindowAttributes))
_declare("XQueryTree", ctypes.c_int, Display, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
         ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint))
_declare("XSendEvent", ctypes.c_int, Display, Window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent))
_declare("XPending", ctypes.c_int, Display)
_declare("XNextEvent", ctypes.c_int, Display, ctypes.POINTER(XEvent))
_declare("XFlush", ctypes.c_int, Display)
_declare("XSync", ctypes.c_int, Display, ctypes.c_int)
_declare("XFree", ctypes.c_int, ctypes.c_void_p)
_declare("XSetErrorHandler", ctypes.c_void_p, ctypes.c_void_p)

# Event masks and kinds, from X.h.
STRUCTURE_NOTIFY = 1 << 17
SUBSTRUCTURE_NOTIFY = 1 << 19
SUBSTRUCTURE_REDIRECT = 1 << 20
PROPERTY_CHANGE = 1 << 22
MAP_REQUEST = 20
CONFIGURE_REQUEST = 23
CLIENT_MESSAGE = 33
IS_VIEWABLE = 2
XA_ATOM = 4
XA_WINDOW = 33
ANY_PROPERTY_TYPE = 0
# How long the probe lets the manager be quiet before it sends it an event.
QUIET_SPELL = 0.2

# A window the probe asked about may be gone by the time the request arrives (the manager's frame
# as it lets the probe go): Xlib's default handler would end the program on that error.
_ignore_errors = ctypes.CFUNCTYPE(ctypes.c_int, Display, ctypes.c_void_p)(lambda display, error: 0)
x.XSetErrorHandler(ctypes.cast(_ignore_errors, ctypes.c_void_p))


def open_display():
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("xprobe: cannot open display %s" % os.environ.get("DISPLAY", "(unset)"))
    return display


def atom(display, name):
    return x.XInternAtom(display, name.encode(), 0)


def property_values(display, window, name):
    """The 32-bit values of a property, or None when the window has no such property."""
    kind, size, count, left = Atom(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    if x.XGetWindowProperty(display, window, atom(display, name), 0, 1024, 0, ANY_PROPERTY_TYPE,
                            ctypes.byref(kind), ctypes.byref(size), ctypes.byref(count), ctypes.byref(left),
                            ctypes.byref(data)) != 0:
        return None
    try:
        if kind.value == 0:
            return None
        if size.value != 32:
            return []
        return list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
    finally:
        if data:
            x.XFree(data)


def parent_of(display, window):
    root, parent = Window(), Window()
    children, count = ctypes.POINTER(Window)(), ctypes.c_uint()
    if not x.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                        ctypes.byref(count)):
        return None
    if children:
        x.XFree(children)
    return parent.value


def framed(display, window):
    """Mapped by the window manager inside a frame of its own."""
    attributes = XWindowAttributes()
    if not x.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
        return False
    return attributes.map_state == IS_VIEWABLE and parent_of(display, window) not in (None, attributes.root)


def events_until(display, done, seconds, quiet=None):
    """Reads the display's events until done() holds or SECONDS pass; returns done(). After each
    QUIET_SPELL seconds without an event, quiet() is called."""
    deadline = time.monotonic() + seconds
    event = XEvent()
    while not done():
        left = deadline - time.monotonic()
        if left <= 0:
            return False
        # done() asks the server, and events that come in meanwhile wait in Xlib's queue, where
        # the connection's socket no longer shows them.
        if x.XPending(display):
            while x.XPending(display):
                x.XNextEvent(display, ctypes.byref(event))
            continue
        readable, _, _ = select.select([x.XConnectionNumber(display)], [], [],
                                       left if quiet is None else min(left, QUIET_SPELL))
        if not readable and quiet is not None:
            quiet()
    return True


def new_window(display, name):
    root = x.XDefaultRootWindow(display)
    window = x.XCreateSimpleWindow(display, root, 0, 0, 120, 80, 0, 0, 0xffffff)
    x.XStoreName(display, window, name.encode())
    x.XSelectInput(display, window, STRUCTURE_NOTIFY | PROPERTY_CHANGE)
    return window


def nudge(display):
    """An X event for the window manager alone, which it ignores."""
    event = XEvent()
    message = ctypes.cast(ctypes.byref(event), ctypes.POINTER(XClientMessageEvent)).contents
    root = x.XDefaultRootWindow(display)
    message.type = CLIENT_MESSAGE
    message.window = root
    message.message_type = atom(display, "_TAMREL_HARNESS_PROBE")
    message.format = 32
    x.XSendEvent(display, root, 0, SUBSTRUCTURE_REDIRECT, ctypes.byref(event))
    x.XFlush(display)


def wait_managed(seconds):
    display = open_display()
    root = x.XDefaultRootWindow(display)
    x.XSelectInput(display, root, PROPERTY_CHANGE)
    probe = new_window(display, "window manager probe")
    x.XMapWindow(display, probe)
    x.XFlush(display)
    deadline = time.monotonic() + seconds

    def has_work_area():
        supported = property_values(display, root, "_NET_SUPPORTED") or []
        return atom(display, "_NET_WORKAREA") not in supported or bool(
            property_values(display, root, "_NET_WORKAREA"))

    def ready():
        return framed(display, probe) and has_work_area()

    if not events_until(display, ready, seconds, lambda: nudge(display)):
        sys.exit("its probe window was not framed" if not framed(display, probe) else "it set no work area")
    x.XDestroyWindow(display, probe)
    x.XFlush(display)

    def let_go():
        listed = property_values(display, root, "_NET_CLIENT_LIST")
        return not listed or probe not in listed

    if not events_until(display, let_go, max(deadline - time.monotonic(), 0), lambda: nudge(display)):
        sys.exit("it still lists its probe window as managed")
    x.XCloseDisplay(display)


def wait_framed(seconds):
    display = open_display()
    window = new_window(display, "framed within %g s" % seconds)
    x.XMapWindow(display, window)
    x.XFlush(display)
    if not events_until(display, lambda: framed(display, window), seconds):
        sys.exit("the window was not framed within %g s" % seconds)
    x.XCloseDisplay(display)


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("managed", "framed"):
        sys.exit("usage: xprobe.py managed|framed SECONDS")
    {"managed": wait_managed, "framed": wait_framed}[sys.argv[1]](float(sys.argv[2]))
