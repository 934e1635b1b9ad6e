#!/usr/bin/python3
"""A screen reader's view of the mixer: a real accessibility client (pyatspi) on a real
accessibility bus, the mixer in a real X window, input through XTest (xdotool).

Run by run-atspi-test inside `dbus-run-session`, with DISPLAY set to a private Xvfb. Each case
starts its own mixer. Exit status 77 when something the tests need is missing."""

import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import warnings
import zlib

MIXER = None
# The window whose controls come and go (controls_come_and_go.cpp).
COME_AND_GO = None
TIMEOUT = 10.0
# Long enough for any start-up on a loaded machine, far shorter than a bus call that hangs
# (sd-bus gives up after 25 s, some clients never).
HANG_BOUND = 5.0

try:
    import pyatspi
    from gi.repository import Gio, GLib
except ImportError as missing:  # pragma: no cover - reported as a skip
    print(f"skipped: the accessibility client cannot be imported ({missing})")
    sys.exit(77)


def pump(seconds):
    """Runs the client's main loop for a while, so that events arrive."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def wait_for(condition, what):
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        pump(0.02)
        value = condition()
        if value:
            return value
    raise AssertionError(f"timed out waiting for {what() if callable(what) else what}")


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.name == name:
            return application
    return None


def png_pixels(path):
    """The header and the decompressed image data of a PNG file."""
    with open(path, "rb") as png:
        data = png.read()
    header = None
    compressed = b""
    at = 8
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            compressed += body
        at += 12 + length
    return header, zlib.decompress(compressed)


def xdotool(*arguments):
    subprocess.run(["xdotool", *map(str, arguments)], check=True)


def on_wayland():
    return os.environ.get("TEV_TEST_PLATFORM") == "wayland"


def accessibility_bus():
    """A connection of the test's own to the accessibility bus."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    (address,) = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                   None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE,
                                   int(TIMEOUT * 1000), None).unpack()
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
             Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def bus_name_of_process(bus, pid):
    """The unique name on `bus` of the connection of process `pid`."""
    (names,) = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "ListNames", None, None,
                             Gio.DBusCallFlags.NONE, int(TIMEOUT * 1000), None).unpack()
    for name in names:
        if not name.startswith(":"):
            continue
        try:
            (owner,) = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                     GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE,
                                     int(TIMEOUT * 1000), None).unpack()
        except GLib.Error:
            continue
        if owner == pid:
            return name
    return None


def cache_items(bus, name):
    """The items of a program's Cache.GetItems, as (path, parent path, index, children, name,
    role) tuples in the order sent."""
    reply = bus.call_sync(name, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", "GetItems", None,
                          GLib.VariantType("(a((so)(so)(so)iiassusau))"),
                          Gio.DBusCallFlags.NONE, int(TIMEOUT * 1000), None)
    (items,) = reply.unpack()
    return [(item[0][1], item[2][1], item[3], item[4], item[6], item[7]) for item in items]


def xdotool_output(*arguments):
    return subprocess.run(["xdotool", *map(str, arguments)], check=True, capture_output=True,
                          text=True, timeout=TIMEOUT).stdout.split()


class HangingSocket:
    """A Unix socket that takes every connection and never says a word, as a bus that hangs."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "hangs")
        self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.server.bind(self.path)
        self.server.listen(8)
        self.held = []
        self.thread = threading.Thread(target=self.hold, daemon=True)
        self.thread.start()

    @property
    def address(self):
        return f"unix:path={self.path}"

    def hold(self):
        while True:
            try:
                connection, _ = self.server.accept()
            except OSError:
                return
            self.held.append(connection)

    def close(self):
        self.server.close()
        for connection in self.held:
            connection.close()


class FakeAccessibilityBus:
    """A session bus of its own whose org.a11y.Bus answers `address` as the accessibility bus,
    served from the test's main loop (pump)."""

    INTERFACE = Gio.DBusNodeInfo.new_for_xml(
        "<node><interface name='org.a11y.Bus'><method name='GetAddress'>"
        "<arg type='s' direction='out'/></method></interface></node>").interfaces[0]

    def __init__(self, address):
        launched = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                                   "--print-pid=1"], capture_output=True, text=True, check=True,
                                  timeout=TIMEOUT)
        self.session_address, pid = launched.stdout.split()
        self.pid = int(pid)
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
                 Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        self.connection = Gio.DBusConnection.new_for_address_sync(self.session_address, flags,
                                                                  None, None)

        def answer(connection, sender, path, interface, method, parameters, invocation):
            invocation.return_value(GLib.Variant("(s)", (address,)))

        self.registration = self.connection.register_object("/org/a11y/bus", self.INTERFACE,
                                                            answer, None, None)
        self.connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "RequestName",
                                  GLib.Variant("(su)", ("org.a11y.Bus", 4)), None,
                                  Gio.DBusCallFlags.NONE, int(TIMEOUT * 1000), None)

    def close(self):
        self.connection.unregister_object(self.registration)
        self.connection.close_sync(None)
        os.kill(self.pid, 15)


class Mixer:
    """The mixer (or another program) on the X server, until the case ends."""

    def __init__(self, *arguments, env=None, program=None):
        platform = os.environ.get("TEV_TEST_PLATFORM", "x11")
        self.process = subprocess.Popen([program or MIXER, "--platform", platform, *arguments],
                                        env=env, stderr=subprocess.PIPE, text=True)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
        try:
            _, self.stderr = self.process.communicate(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            _, self.stderr = self.process.communicate()
        return self.process.returncode


class ScreenReaderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # As on a desktop with a screen reader: the accessibility bus runs before the program
        # starts (the client's first look at the desktop starts it).
        pyatspi.Registry.getDesktop(0).childCount

    def setUp(self):
        self.mixer = None
        self.events = []
        self.listening = []

    def tearDown(self):
        for event_type in self.listening:
            pyatspi.Registry.deregisterEventListener(self.heard, event_type)
        if self.mixer is not None:
            self.mixer.close()

    def heard(self, event):
        value = None
        if event.type.startswith("object:property-change:accessible-value"):
            value = event.source.queryValue().currentValue
        elif event.type.startswith("object:children-changed:add"):
            value = event.any_data.name
        self.events.append((event.type, event.source.name, value))

    def listen(self, *event_types):
        for event_type in event_types:
            pyatspi.Registry.registerEventListener(self.heard, event_type)
            self.listening.append(event_type)

    def start(self, *arguments, program=None):
        self.mixer = Mixer(*arguments, program=program)
        name = os.path.basename(program or MIXER)
        try:
            application = wait_for(lambda: find_application(name), "the mixer on the desktop")
        except AssertionError:
            self.mixer.close()
            raise AssertionError(f"the mixer is not on the desktop; it said: {self.mixer.stderr}")
        frame = wait_for(lambda: application.getChildAtIndex(0), "the mixer's window")
        return application, frame

    def sliders(self, frame):
        return {child.name: child for child in frame}

    def test_tree_names_values_states_and_extents(self):
        application, frame = self.start()
        self.assertEqual(application.getRoleName(), "application")
        self.assertEqual(application.get_toolkit_name(), "tevslider")
        self.assertTrue(application.get_toolkit_version())
        self.assertEqual(application.childCount, 1)
        self.assertEqual(frame.getRole(), pyatspi.ROLE_FRAME)
        self.assertEqual(frame.name, "slidrgb")
        frame_states = frame.getState()
        for state in (pyatspi.STATE_ACTIVE, pyatspi.STATE_SHOWING, pyatspi.STATE_VISIBLE):
            self.assertTrue(frame_states.contains(state), f"frame lacks {state}")
        frame_box = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.assertEqual((frame_box.width, frame_box.height), (640, 400))

        sliders = self.sliders(frame)
        self.assertEqual(list(sliders), ["Red", "Green", "Blue"], "the sliders and only they")
        # Each slider: its value, its place among its siblings and where it lies, in the
        # window's and in the screen's coordinates (the mixer's layout, top-left origin).
        expected = {"Red": (1, 0, 160), "Green": (5, 1, 210), "Blue": (10, 2, 260)}
        for name, (value, index, top) in expected.items():
            with self.subTest(slider=name):
                slider = sliders[name]
                self.assertEqual(slider.getRole(), pyatspi.ROLE_SLIDER)
                self.assertEqual(slider.childCount, 0, "the knob is part of the slider")
                self.assertEqual(slider.getIndexInParent(), index)
                numbers = slider.queryValue()
                self.assertEqual((numbers.minimumValue, numbers.maximumValue,
                                  numbers.currentValue, numbers.minimumIncrement),
                                 (1.0, 10.0, float(value), 1.0))
                states = slider.getState()
                for state in (pyatspi.STATE_ENABLED, pyatspi.STATE_SENSITIVE,
                              pyatspi.STATE_FOCUSABLE, pyatspi.STATE_SHOWING,
                              pyatspi.STATE_VISIBLE, pyatspi.STATE_HORIZONTAL):
                    self.assertTrue(states.contains(state), f"{name} lacks {state}")
                self.assertFalse(states.contains(pyatspi.STATE_FOCUSED))
                component = slider.queryComponent()
                inside = component.getExtents(pyatspi.WINDOW_COORDS)
                self.assertEqual((inside.x, inside.y, inside.width, inside.height),
                                 (100, top, 100, 40))
                screen = component.getExtents(pyatspi.DESKTOP_COORDS)
                self.assertEqual((screen.x - frame_box.x, screen.y - frame_box.y), (100, top))

    def test_keys_and_a_drag_give_focus_and_value_events(self):
        _, frame = self.start()
        sliders = self.sliders(frame)
        self.listen("focus:", "object:state-changed:focused",
                    "object:property-change:accessible-value")
        # The registry tells the mixer of the new listeners through the bus; give it a moment.
        pump(0.3)
        box = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        # Keys go to the window under the pointer (no window manager here).
        xdotool("mousemove", box.x + 20, box.y + 20)
        xdotool("key", "Tab")
        wait_for(lambda: ("focus:", "Red", None) in self.events, "the focus event on Tab")
        self.assertIn(("object:state-changed:focused", "Red", None), self.events)
        self.assertTrue(sliders["Red"].getState().contains(pyatspi.STATE_FOCUSED))
        xdotool("key", "Right")
        wait_for(lambda: ("object:property-change:accessible-value", "Red", 2.0) in self.events,
                 "the value event on Right")
        self.assertEqual(sliders["Red"].queryValue().currentValue, 2.0)
        xdotool("key", "shift+Tab")
        wait_for(lambda: ("focus:", "Blue", None) in self.events, "the focus event on Shift+Tab")

        # A drag of the green knob (tick 5, at x = 100 + 10 + 4 * 80 / 9) to the right end,
        # one tick at a time: each tick on the way is one value event, heard while the button
        # is still down, the last one 10. Each step waits for its event, so that the program
        # sees the steps one by one however busy the machine is (motions that arrive together
        # are folded into the latest, and the knob would then rightly jump over ticks).
        self.events.clear()
        if on_wayland():
            # A Wayland client does not know where it is on the screen. Here weston's kiosk
            # shell centres it in weston's 1000 x 700 output, a window at the X screen's
            # top-left (run-atspi-test starts it so).
            box.x, box.y = box.x + (1000 - 640) // 2, box.y + (700 - 400) // 2
        # A compositor between the X server and the window (weston on Wayland) follows the
        # pointer in its own time: each step is given a moment before the next.
        knob_x, knob_y = box.x + 100 + 46, box.y + 210 + 20
        for step in range(10, -1, -1):
            xdotool("mousemove", knob_x - step * 4, knob_y - step * 4)
        pump(0.2)
        xdotool("mousedown", 1)
        pump(0.1)

        def green_values():
            return [value for kind, name, value in self.events
                    if kind.startswith("object:property-change") and name == "Green"]

        for ticks in range(1, 6):
            # The track's 80 pixels are cut into ten cells of 8, and a position selects the tick
            # of its cell: 8 pixels on, the pointer is in the next tick's cell.
            xdotool("mousemove", knob_x + ticks * 8, knob_y)
            wait_for(lambda: float(5 + ticks) in green_values(),
                     lambda: f"the value event of tick {5 + ticks} (heard: {self.events})")
        # On to the track's end: the knob stays at the last tick.
        xdotool("mousemove", box.x + 195, knob_y)
        pump(0.1)
        xdotool("mouseup", 1)
        pump(0.1)
        self.assertEqual(green_values(), [6.0, 7.0, 8.0, 9.0, 10.0], "one event a tick")
        self.assertIn(("focus:", "Green", None), self.events, "a press focuses")

    def test_a_value_set_by_the_client_moves_the_slider_on_screen(self):
        with tempfile.TemporaryDirectory() as folder:
            shown = os.path.join(folder, "shown.png")
            _, frame = self.start("--screenshot", shown)
            red = self.sliders(frame)["Red"]
            self.listen("object:property-change:accessible-value")
            pump(0.3)
            red.queryValue().currentValue = 7.0
            wait_for(lambda: red.queryValue().currentValue == 7.0, "the value set")
            wait_for(lambda: ("object:property-change:accessible-value", "Red", 7.0)
                     in self.events, "the value event of the set value")
            # Out of range: clamped to the track.
            red.queryValue().currentValue = 99.0
            wait_for(lambda: red.queryValue().currentValue == 10.0, "the value clamped")
            red.queryValue().currentValue = 7.0
            wait_for(lambda: red.queryValue().currentValue == 7.0, "the value set again")
            self.assertFalse(red.getState().contains(pyatspi.STATE_FOCUSED),
                             "setting a value does not move the focus")
            self.assertIn(self.mixer.close(), (0, 143))
            # The same picture as a press on the red track's seventh tick, offscreen.
            reference = os.path.join(folder, "reference.png")
            replay = os.path.join(folder, "press.replay")
            with open(replay, "w") as script:
                script.write("click 162 180\n")
            subprocess.run([MIXER, "--platform", "offscreen", "--replay", replay,
                            "--screenshot", reference], check=True, timeout=60)
            self.assertEqual(png_pixels(shown), png_pixels(reference),
                             "the window shows the slider where the client put it")

    def test_grab_focus_from_the_client_focuses_the_slider(self):
        _, frame = self.start()
        blue = self.sliders(frame)["Blue"]
        self.listen("focus:")
        pump(0.3)
        self.assertTrue(blue.queryComponent().grabFocus())
        wait_for(lambda: ("focus:", "Blue", None) in self.events, "the focus event")
        self.assertTrue(blue.getState().contains(pyatspi.STATE_FOCUSED))

    def test_the_cache_lists_the_tree(self):
        self.start()
        bus = accessibility_bus()
        try:
            name = wait_for(lambda: bus_name_of_process(bus, self.mixer.process.pid),
                            "the mixer's connection to the accessibility bus")
            items = cache_items(bus, name)
        finally:
            bus.close_sync(None)
        root = "/org/a11y/atspi/accessible/root"
        self.assertEqual([(item[4], item[5]) for item in items],
                         [("slidrgb", pyatspi.ROLE_APPLICATION), ("slidrgb", pyatspi.ROLE_FRAME),
                          ("Red", pyatspi.ROLE_SLIDER), ("Green", pyatspi.ROLE_SLIDER),
                          ("Blue", pyatspi.ROLE_SLIDER)],
                         "the application, its window and the three sliders, knobs left out")
        application, frame, *sliders = items
        self.assertEqual(application[0], root)
        self.assertEqual((frame[1], frame[2], frame[3]), (root, 0, 3))
        for index, slider in enumerate(sliders):
            with self.subTest(slider=slider[4]):
                self.assertEqual((slider[1], slider[2], slider[3]), (frame[0], index, 0))

    def test_controls_made_and_destroyed_while_running_change_the_children(self):
        _, frame = self.start(program=COME_AND_GO)
        title = frame.name
        self.assertEqual([child.name for child in frame], ["First"])
        self.listen("object:children-changed")
        pump(0.3)
        box = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        # Keys go to the window under the pointer (no window manager here); no control has
        # the focus, so they reach the window, which adds and destroys the extra slider.
        xdotool("mousemove", box.x + 20, box.y + 20)
        xdotool("key", "a")
        wait_for(lambda: ("object:children-changed:add", title, "Extra") in self.events,
                 "the children-changed event of the slider made")
        self.assertEqual([child.name for child in frame], ["First", "Extra"])
        extra = frame.getChildAtIndex(1)
        self.assertEqual((extra.getRole(), extra.getIndexInParent()), (pyatspi.ROLE_SLIDER, 1))
        self.assertEqual(extra.queryValue().currentValue, 1.0)
        xdotool("key", "d")
        wait_for(lambda: any(kind == "object:children-changed:remove" and source == title
                             for kind, source, _ in self.events),
                 "the children-changed event of the slider destroyed")
        self.assertEqual([child.name for child in frame], ["First"])
        added = [event for event in self.events if event[0].endswith(":add")]
        self.assertEqual(len(added), 1, f"the knobs are not children of their own: {added}")
        # The program still answers for the control that stayed.
        self.assertEqual(frame.getChildAtIndex(0).queryValue().currentValue, 1.0)

    @unittest.skipIf(on_wayland(),
                     "the keyboard focus is moved between windows through the X server")
    def test_window_deactivated_and_activated_with_the_keyboard_focus(self):
        # Named to run last: it leaves the X keyboard focus moved from where the others begin.
        _, frame = self.start()
        self.listen("window:activate", "window:deactivate", "object:state-changed:active")
        pump(0.3)
        # A second window to take the focus: the other test program, with no session bus, so
        # that it stays off the desktop the client sees.
        alone = dict(os.environ)
        alone.pop("DBUS_SESSION_BUS_ADDRESS", None)
        other = Mixer(env=alone, program=COME_AND_GO)
        try:
            other_title = os.path.basename(COME_AND_GO)
            (mixer_window,) = xdotool_output("search", "--sync", "--onlyvisible", "--name",
                                             "^slidrgb$")
            (other_window,) = xdotool_output("search", "--sync", "--onlyvisible", "--name",
                                             f"^{other_title}$")
            xdotool("windowfocus", "--sync", mixer_window)
            pump(0.3)
            self.events.clear()
            xdotool("windowfocus", "--sync", other_window)
            wait_for(lambda: ("window:deactivate", "slidrgb", None) in self.events,
                     "the deactivate event")
            self.assertIn(("object:state-changed:active", "slidrgb", None), self.events)
            self.assertFalse(frame.getState().contains(pyatspi.STATE_ACTIVE))
            self.events.clear()
            xdotool("windowfocus", "--sync", mixer_window)
            wait_for(lambda: ("window:activate", "slidrgb", None) in self.events,
                     "the activate event")
            self.assertTrue(frame.getState().contains(pyatspi.STATE_ACTIVE))
            self.assertEqual([kind for kind, _, _ in self.events].count("window:activate"), 1)
        finally:
            self.assertIn(other.close(), (0, 143))


class NoScreenReaderTest(unittest.TestCase):
    """Without a session bus, or without an accessibility bus, nothing is loaded or started."""

    def mapped_and_started(self, env):
        # Whatever the mixer starts inherits this mark in its environment, however it detaches
        # itself; other tests' processes running meanwhile do not have it.
        mark = f"TEV_A11Y_PROBE={os.getpid()}-{time.monotonic_ns()}"
        env = dict(env, TEV_A11Y_PROBE=mark.split("=", 1)[1])
        before = set(os.listdir("/proc"))
        mixer = Mixer(env=env)
        time.sleep(1.0)
        try:
            with open(f"/proc/{mixer.process.pid}/maps") as maps:
                mapped = maps.read()
        finally:
            self.assertIn(mixer.close(), (0, 143))
        started = []
        for pid in set(os.listdir("/proc")) - before:
            if not pid.isdigit() or int(pid) == mixer.process.pid:
                continue
            try:
                with open(f"/proc/{pid}/environ", "rb") as environ:
                    if mark.encode() not in environ.read().split(b"\0"):
                        continue
                with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                    started.append(cmdline.read().replace(b"\0", b" ").decode())
            except OSError:
                pass
        return mapped, started, mixer

    def test_no_session_bus_loads_and_starts_nothing(self):
        env = dict(os.environ)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        mapped, started, mixer = self.mapped_and_started(env)
        self.assertNotIn("libtev_atspi", mapped)
        if os.environ.get("TEV_TEST_PLATFORM", "x11") == "x11":
            self.assertNotIn("libsystemd", mapped)
        self.assertEqual(started, [])
        self.assertEqual(mixer.stderr, "")

    def test_a_session_bus_without_accessibility_starts_nothing(self):
        # A session bus of its own, where no accessibility bus runs: it is not started for the
        # mixer, and the module does not stay.
        launched = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                                   "--print-pid=1"], capture_output=True, text=True, check=True)
        address, pid = launched.stdout.split()
        try:
            env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
            mapped, started, mixer = self.mapped_and_started(env)
            self.assertNotIn("libtev_atspi", mapped)
            self.assertEqual(started, [])
            self.assertEqual(mixer.stderr, "")
        finally:
            os.kill(int(pid), 15)

    def test_a_bus_that_hangs_is_dropped_with_one_line(self):
        # A session bus that takes the connection and never answers, and a session bus whose
        # accessibility bus does so: either way the window shows at once and stderr says why
        # screen readers miss it, in one line.
        with tempfile.TemporaryDirectory() as folder:
            hanging = HangingSocket(folder)
            fake = FakeAccessibilityBus(hanging.address)
            try:
                for case, address in (("the session bus hangs", hanging.address),
                                      ("the accessibility bus hangs", fake.session_address)):
                    with self.subTest(case=case):
                        platform = os.environ.get("TEV_TEST_PLATFORM", "x11")
                        if platform != "x11" and case == "the session bus hangs":
                            # Before the screen readers' module runs, SDL (for the screen
                            # saver and input methods) and, on Wayland, the title bars' library
                            # (libdecor's cairo plugin, for the desktop's settings) connect to
                            # the session bus through libdbus, which waits without a limit.
                            self.skipTest(f"the {platform} backend's libraries wait on a "
                                          "session bus that hangs")
                        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
                        started = time.monotonic()
                        mixer = Mixer(env=env)
                        said = []
                        reader = threading.Thread(
                            target=lambda: said.append(mixer.process.stderr.readline()),
                            daemon=True)
                        reader.start()
                        # The fake bus answers from this loop.
                        while reader.is_alive() and time.monotonic() - started < HANG_BOUND:
                            pump(0.01)
                        waited = time.monotonic() - started
                        try:
                            self.assertFalse(reader.is_alive(),
                                             f"no word on stderr within {HANG_BOUND} s")
                            self.assertIn("accessibility bus", said[0])
                            self.assertIn("did not answer", said[0])
                            if not on_wayland():
                                xdotool_output("search", "--sync", "--onlyvisible", "--name",
                                               "^slidrgb$")
                            pump(0.3)
                            self.assertIsNone(mixer.process.poll(), "the mixer goes on")
                        finally:
                            self.assertIn(mixer.close(), (0, 143))
                        self.assertEqual(mixer.stderr, "", "one line only")
                        print(f"{case}: the mixer spoke after {waited * 1000:.0f} ms",
                              file=sys.stderr)
            finally:
                fake.close()
                hanging.close()


if __name__ == "__main__":
    # pyatspi's own use of the deprecated calls of the library under it is not ours.
    warnings.filterwarnings("ignore", category=DeprecationWarning)
    MIXER = sys.argv.pop(1)
    COME_AND_GO = sys.argv.pop(1)
    unittest.main(verbosity=2)
