#!/usr/bin/env bash
# The color mixer as a Wayland client, on its own Wayland backend and on the SDL module, side by
# side under one weston (its X11 backend with the kiosk shell, inside a private Xvfb), with the
# X11 backend on the same Xvfb for reference: the processor time of start-up (to the first
# idle moment), the processor time of a drag of 1,000 pointer motions, the peak resident
# memory and the shared libraries mapped. Processor times come from /proc/PID/schedstat
# (nanoseconds on the processor).
#   bench/wayland_backends.sh [MIXER] [RUNS]
set -euo pipefail
mixer=${1:-build/release/tevutil/tevslider/slidrgb}
runs=${2:-3}
motions=1000

exec 3< <(exec Xvfb -displayfd 4 -screen 0 1920x1200x24 -nolisten tcp -noreset 4>&1 2>/dev/null)
xvfb=$!
runtime="$(mktemp -d)"
chmod 700 "$runtime"
trap 'kill $weston $xvfb 2>/dev/null; rm -rf "$runtime"' EXIT
read -r -t 20 number <&3
export DISPLAY=":$number"
xdotool mousemove 1919 1199
XDG_RUNTIME_DIR="$runtime" weston --no-config --idle-time=0 --socket=wayland-bench \
  --backend=x11-backend.so --shell=kiosk-shell.so --use-pixman --width=1000 --height=700 \
  >"$runtime/weston.log" 2>&1 &
weston=$!
for _ in $(seq 200); do [ -S "$runtime/wayland-bench" ] && break; sleep 0.05; done

cpu_ns() { awk '{print $1}' "/proc/$1/schedstat"; }

# Moves the pointer to (x, y) in 20 steps, so that weston follows it.
glide() {
  local from_x from_y
  eval "$(xdotool getmouselocation --shell | grep -E '^(X|Y)=')"
  from_x=$X from_y=$Y
  for step in $(seq 20); do
    xdotool mousemove $(( from_x + ($1 - from_x) * step / 20 )) $(( from_y + ($2 - from_y) * step / 20 ))
  done
}

printf '%-8s %14s %16s %9s %9s\n' platform startup_cpu_ms cpu_ms_per_1000 peak_kB libraries
for _ in $(seq "$runs"); do
  for platform in wayland sdl x11; do
    if [ "$platform" = x11 ]; then
      # The X11 window is centred on the 1920 x 1200 screen, above weston's output.
      left=$(( 960 - 320 )) top=$(( 600 - 200 ))
      env -u WAYLAND_DISPLAY "$mixer" --platform x11 &
    else
      # The kiosk shell centres the frame in weston's 1000 x 700 output at the screen's corner.
      left=$(( (1000 - 640) / 2 )) top=$(( (700 - 400) / 2 ))
      XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-bench "$mixer" --platform "$platform" &
    fi
    pid=$!
    sleep 1.5
    startup_cpu=$(cpu_ns "$pid")
    # Press on the red knob, drag $motions times across its track, release.
    glide $(( left + 110 )) $(( top + 180 ))
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
    moves=()
    for i in $(seq "$motions"); do
      moves+=(mousemove $(( left + (i % 2 == 0 ? 130 : 170) )) $(( top + 180 )))
    done
    before=$(cpu_ns "$pid")
    xdotool "${moves[@]}"
    sleep 0.5
    drag=$(( $(cpu_ns "$pid") - before ))
    xdotool mouseup 1
    glide 1919 1199
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    libraries=$(grep -o '/[^ ]*\.so[^ ]*' "/proc/$pid/maps" | sort -u | wc -l)
    printf '%-8s %14.1f %16.1f %9d %9d\n' "$platform" \
      "$(echo "$startup_cpu / 1000000" | bc -l)" \
      "$(echo "$drag * 1000 / $motions / 1000000" | bc -l)" "$peak" "$libraries"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  done
done
