#!/usr/bin/env bash
# The color mixer's window on the X11 backend and on the SDL backend, side by side on one
# private Xvfb: start-up (to the window being viewable, wall time and processor time), the
# processor time of a drag of 1,000 pointer motions, the peak resident memory, the shared
# libraries mapped, and the processor time of two idle seconds. Processor times come from
# /proc/PID/schedstat (nanoseconds on the processor).
#   bench/window_backends.sh [MIXER] [RUNS]
# DEPTH=16 (or 15, 30) runs it on a screen of that many bits a pixel instead of 24.
set -euo pipefail
mixer=${1:-build/release/tevutil/tevslider/slidrgb}
runs=${2:-3}
motions=1000

exec 3< <(exec Xvfb -displayfd 4 -screen 0 "1920x1200x${DEPTH:-24}" -nolisten tcp -noreset 4>&1 2>/dev/null)
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
read -r -t 20 number <&3
export DISPLAY=":$number"

cpu_ns() { awk '{print $1}' "/proc/$1/schedstat"; }

# One xdotool process moves the pointer $motions times across the red track, button held.
drag_moves=()
for i in $(seq "$motions"); do
  drag_moves+=(mousemove $(( 960 - 320 + (i % 2 == 0 ? 130 : 170) )) $(( 600 - 200 + 180 )))
done

printf '%-8s %10s %14s %16s %9s %9s %14s\n' platform startup_ms startup_cpu_ms \
  cpu_ms_per_1000 peak_kB libraries idle_cpu_ms_2s
for _ in $(seq "$runs"); do
  for platform in x11 sdl; do
    start=$(date +%s%N)
    "$mixer" --platform "$platform" &
    pid=$!
    for _ in $(seq 2000); do
      xwininfo -name slidrgb 2>/dev/null | grep -q IsViewable && break
      sleep 0.002
    done
    end=$(date +%s%N)
    startup_cpu=$(cpu_ns "$pid")
    sleep 0.5
    # Press on the red knob (the window is centred on the 1920 x 1200 screen), drag, release.
    xdotool mousemove $(( 960 - 320 + 110 )) $(( 600 - 200 + 180 )) mousedown 1
    sleep 0.2
    before=$(cpu_ns "$pid")
    xdotool "${drag_moves[@]}"
    sleep 0.5
    drag=$(( $(cpu_ns "$pid") - before ))
    xdotool mouseup 1
    sleep 0.2
    idle_before=$(cpu_ns "$pid")
    sleep 2
    idle=$(( $(cpu_ns "$pid") - idle_before ))
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    libraries=$(grep -o '/[^ ]*\.so[^ ]*' "/proc/$pid/maps" | sort -u | wc -l)
    printf '%-8s %10d %14.1f %16.1f %9d %9d %14.2f\n' "$platform" \
      $(( (end - start) / 1000000 )) "$(echo "$startup_cpu / 1000000" | bc -l)" \
      "$(echo "$drag * 1000 / $motions / 1000000" | bc -l)" "$peak" "$libraries" \
      "$(echo "$idle / 1000000" | bc -l)"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  done
done
