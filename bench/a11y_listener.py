#!/usr/bin/python3
"""A screen reader that listens to value events only, for bench/run-a11y-bench: registers its
listeners with the accessibility registry, prints "listening" once they are registered, counts
the events it hears until SIGTERM or SIGINT, then prints "heard N" and exits. With --read, it
also reads each new value from the program, as a screen reader about to speak it does.

Runs with the system Python (pyatspi comes from python3-pyatspi) on the session bus of its
environment."""

import argparse
import signal
import sys

try:
    import pyatspi
    from gi.repository import GLib
except ImportError as missing:
    print(f"a11y_listener: cannot import the accessibility client ({missing})", file=sys.stderr)
    sys.exit(77)

# The two forms in which clients hear a value change.
EVENTS = ("object:property-change:accessible-value", "object:value-changed")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--read", action="store_true", help="read each new value")
    options = parser.parse_args()
    heard = 0

    def count(event):
        nonlocal heard
        if options.read and event.source is not None:
            event.source.queryValue().currentValue
        heard += 1

    for event_type in EVENTS:
        pyatspi.Registry.registerEventListener(count, event_type)
    loop = GLib.MainLoop()
    for number in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_HIGH, number, loop.quit)
    print("listening", flush=True)
    loop.run()
    for event_type in EVENTS:
        pyatspi.Registry.deregisterEventListener(count, event_type)
    print(f"heard {heard}", flush=True)


if __name__ == "__main__":
    main()
