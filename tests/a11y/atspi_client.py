#!/usr/bin/python3
"""A screen reader's view of the mixer: a real accessibility client (pyatspi) on a real
accessibility bus, the mixer in a real X window, input through XTest (xdotool).

Run by run-atspi-test inside `dbus-run-session`, with DISPLAY set to a private Xvfb. Each case
starts its own mixer. Exit status 77 when something the tests need is missing."""

import os
import subprocess
import sys
import tempfile
import time
import unittest
import warnings
import zlib

MIXER = None
TIMEOUT = 10.0

try:
    import pyatspi
    from gi.repository import GLib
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
    raise AssertionError(f"timed out waiting for {what}")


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


class Mixer:
    """The mixer on the X server, until the case ends."""

    def __init__(self, *arguments, env=None):
        platform = os.environ.get("TEV_TEST_PLATFORM", "x11")
        self.process = subprocess.Popen([MIXER, "--platform", platform, *arguments], env=env,
                                        stderr=subprocess.PIPE, text=True)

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
        self.events.append((event.type, event.source.name, value))

    def listen(self, *event_types):
        for event_type in event_types:
            pyatspi.Registry.registerEventListener(self.heard, event_type)
            self.listening.append(event_type)

    def start(self, *arguments):
        self.mixer = Mixer(*arguments)
        try:
            application = wait_for(lambda: find_application("slidrgb"), "the mixer on the desktop")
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

    @unittest.skipIf(os.environ.get("TEV_TEST_PLATFORM") == "wayland",
                     "XTest input needs the window's place on the screen, which a Wayland "
                     "client does not know")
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

        # A drag of the green knob (tick 5, at x = 100 + 10 + 4 * 80 / 9) to the right end:
        # every tick on the way is a value event, the last one 10.
        self.events.clear()
        knob_x, knob_y = box.x + 100 + 46, box.y + 210 + 20
        xdotool("mousemove", knob_x, knob_y)
        xdotool("mousedown", 1)
        for step in range(1, 9):
            xdotool("mousemove", knob_x + step * 8, knob_y)
        xdotool("mousemove", box.x + 195, knob_y)
        xdotool("mouseup", 1)
        wait_for(lambda: ("object:property-change:accessible-value", "Green", 10.0)
                 in self.events, "the value events of the drag")
        values = [value for kind, name, value in self.events
                  if kind.startswith("object:property-change") and name == "Green"]
        self.assertEqual(values, sorted(values), "the drag's values rise")
        self.assertGreaterEqual(len(values), 3, f"one event a tick: {values}")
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


if __name__ == "__main__":
    # pyatspi's own use of the deprecated calls of the library under it is not ours.
    warnings.filterwarnings("ignore", category=DeprecationWarning)
    MIXER = sys.argv.pop(1)
    unittest.main(verbosity=2)
