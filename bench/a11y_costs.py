#!/usr/bin/python3
"""The mixer's CPU time and mapped libraries with and without screen readers (run by
run-a11y-bench inside dbus-run-session, with DISPLAY set).

For each setting, runs alternate between two sessions of the mixer: one that starts, shows its
window and closes (start-up), and one that also drags the green knob 400 motions back and
forth (start-up plus drag). CPU time is the process's own (user + system, from wait4); the drag
costs the difference of the medians. Settings: no session bus; a session bus with an
accessibility bus and no client listening; a client listening for value and focus events."""

import os
import statistics
import subprocess
import sys
import time

MIXER = sys.argv[1]
RUNS = int(sys.argv[2])
MOTIONS = 400

LISTENER = r"""
import pyatspi, sys
def heard(event):
    pass
for kind in ("object:property-change:accessible-value", "focus:",
             "object:state-changed:focused"):
    pyatspi.Registry.registerEventListener(heard, kind)
print("listening", flush=True)
pyatspi.Registry.start()
"""


def window_id():
    end = time.monotonic() + 10
    while time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--name", "^slidrgb$"],
                               capture_output=True, text=True)
        if found.stdout.strip():
            return found.stdout.split()[0]
        time.sleep(0.02)
    raise RuntimeError("the mixer's window did not appear")


def session(env, drag):
    process = subprocess.Popen([MIXER, "--platform", "x11"], env=env,
                               stderr=subprocess.DEVNULL)
    window = window_id()
    time.sleep(0.3)  # mapped, first frame shown, accessibility set up
    with open(f"/proc/{process.pid}/maps") as maps:
        libraries = {line.split()[-1] for line in maps
                     if ".so" in line.split()[-1]}
    if drag:
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                  capture_output=True, text=True).stdout
        values = dict(line.split("=") for line in geometry.split())
        x, y = int(values["X"]), int(values["Y"])
        knob_x, knob_y = x + 146, y + 230
        script = [f"mousemove {knob_x} {knob_y}", "mousedown 1"]
        for step in range(MOTIONS):
            offset = (step % 80) if (step // 80) % 2 == 0 else 80 - (step % 80)
            script.append(f"mousemove {knob_x - 40 + offset} {knob_y}")
        script.append("mouseup 1")
        subprocess.run(["xdotool", "-"], input="\n".join(script), text=True, check=True)
        time.sleep(0.3)
    process.terminate()
    _, _, usage = os.wait4(process.pid, 0)
    return (usage.ru_utime + usage.ru_stime) * 1000, len(libraries)


def measure(name, env):
    starts, drags, libraries = [], [], []
    for _ in range(RUNS):
        cpu, count = session(env, drag=False)
        starts.append(cpu)
        libraries.append(count)
        cpu, _ = session(env, drag=True)
        drags.append(cpu)
    start = statistics.median(starts)
    drag = statistics.median(drags) - start
    print(f"| {name} | {start:.1f} | {drag:.1f} | {statistics.median(libraries):.0f} |",
          flush=True)


def main():
    print(f"{RUNS} runs each, medians; drag: {MOTIONS} motions of the green knob\n")
    print("| setting | start-up and close, CPU ms | drag, CPU ms | libraries mapped |")
    print("|---|---|---|---|")
    without = dict(os.environ)
    without.pop("DBUS_SESSION_BUS_ADDRESS", None)
    measure("no session bus", without)
    # The accessibility bus and its registry, started as a desktop starts them.
    subprocess.run(["/usr/bin/python3", "-c",
                    "import pyatspi; pyatspi.Registry.getDesktop(0).childCount"], check=True)
    measure("accessibility bus, no client", dict(os.environ))
    listener = subprocess.Popen(["/usr/bin/python3", "-c", LISTENER], stdout=subprocess.PIPE,
                                text=True)
    listener.stdout.readline()
    time.sleep(0.5)
    try:
        measure("a client listening for value events", dict(os.environ))
    finally:
        listener.terminate()
        listener.wait()


if __name__ == "__main__":
    main()
