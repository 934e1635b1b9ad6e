#!/usr/bin/env bash
# The color mixer as a Wayland client, in one run:
#   wayland   its own Wayland backend under weston (its X11 backend with the kiosk shell,
#             inside a private Xvfb); weston draws no title bars, so the backend opens
#             libdecor and its cairo plugin
#   sdl       the SDL module under the same weston
#   x11       the X11 backend on the same Xvfb, for reference
#   sway      the Wayland backend under sway headless, which draws the title bar itself
#             (no libdecor): the backend's own cost
# Each: the processor time of start-up (to the first idle moment), the processor time of a
# drag of 1,000 pointer motions, the peak resident memory and the shared libraries mapped.
# Processor times come from /proc/PID/schedstat (nanoseconds on the processor). The pointer
# is xdotool's on Xvfb, and under sway a virtual pointer (tests' wayland_pointer_device).
# Each run's rows, then the medians.
#   bench/wayland_backends.sh [MIXER] [RUNS]
set -euo pipefail
mixer=${1:-build/release/tevutil/tevslider/slidrgb}
runs=${2:-5}
motions=1000
pointer_device="$(dirname "$mixer")/../../tests/e2e/wayland_pointer_device"

runtime="$(mktemp -d)"
chmod 700 "$runtime"
sway_runtime="$(mktemp -d)"
weston="" xvfb="" sway="" pointer=""
cleanup() {
  kill $weston $xvfb $sway $pointer 2>/dev/null || true
  exec 5>&- 2>/dev/null || true
  rm -rf "$runtime" "$sway_runtime"
}
trap cleanup EXIT

exec 3< <(exec Xvfb -displayfd 4 -screen 0 1920x1200x24 -nolisten tcp -noreset 4>&1 2>/dev/null)
xvfb=$!
read -r -t 20 number <&3
export DISPLAY=":$number"
xdotool mousemove 1919 1199
XDG_RUNTIME_DIR="$runtime" weston --no-config --idle-time=0 --socket=wayland-bench \
  --backend=x11-backend.so --shell=kiosk-shell.so --use-pixman --width=1000 --height=700 \
  >"$runtime/weston.log" 2>&1 &
weston=$!
for _ in $(seq 200); do [ -S "$runtime/wayland-bench" ] && break; sleep 0.05; done

# Sway runs as an unprivileged user (it is not meant to run as root), in a runtime folder of
# its own, with one 1000 x 700 output, no Xwayland, and a virtual pointer fed from a pipe.
chmod 700 "$sway_runtime"
printf 'xwayland disable\noutput HEADLESS-1 resolution 1000x700\n' >"$sway_runtime/config"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$sway_runtime"
  chmod 644 "$sway_runtime/config"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
if command -v sway >/dev/null && [ -x "$pointer_device" ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$sway_runtime" HOME="$sway_runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${as_user[@]}" sway --config "$sway_runtime/config" >"$runtime/sway.log" 2>&1 &
  sway=$!
  sway_socket=""
  for _ in $(seq 200); do
    sway_socket=$(find "$sway_runtime" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | head -1)
    [ -n "$sway_socket" ] && break
    sleep 0.05
  done
  mkfifo "$runtime/pointer"
  XDG_RUNTIME_DIR="$sway_runtime" WAYLAND_DISPLAY="$sway_socket" "$pointer_device" \
    <"$runtime/pointer" >"$runtime/pointer.log" 2>&1 &
  pointer=$!
  exec 5>"$runtime/pointer"
  platforms=(wayland sdl x11 sway)
else
  echo "sway or $pointer_device missing: no run under sway" >&2
  platforms=(wayland sdl x11)
fi

cpu_ns() { awk '{print $1}' "/proc/$1/schedstat"; }

# Moves the X pointer to (x, y) in 20 steps, so that weston follows it.
glide() {
  local from_x from_y
  eval "$(xdotool getmouselocation --shell | grep -E '^(X|Y)=')"
  from_x=$X from_y=$Y
  for step in $(seq 20); do
    xdotool mousemove $(( from_x + ($1 - from_x) * step / 20 )) $(( from_y + ($2 - from_y) * step / 20 ))
    sleep 0.01
  done
}
# The same for sway's virtual pointer, on its 1000 x 700 output.
sway_move() { echo "move $1 $2 1000 700" >&5; }

results="$runtime/results"
printf '%-8s %14s %16s %9s %9s\n' platform startup_cpu_ms cpu_ms_per_1000 peak_kB libraries
for _ in $(seq "$runs"); do
  for platform in "${platforms[@]}"; do
    case $platform in
      x11)
        # The X11 window is centred on the 1920 x 1200 screen, beside weston's output.
        left=$(( 960 - 320 )) top=$(( 600 - 200 ))
        env -u WAYLAND_DISPLAY "$mixer" --platform x11 &
        ;;
      sway)
        # Sway floats a window of a fixed size, centred on the output below its title bar.
        left=$(( (1000 - 640) / 2 )) top=$(( (700 - 400) / 2 ))
        env -u DISPLAY XDG_RUNTIME_DIR="$sway_runtime" WAYLAND_DISPLAY="$sway_socket" \
          "$mixer" --platform wayland &
        ;;
      *)
        # The kiosk shell centres the frame in weston's 1000 x 700 output at the screen's corner.
        left=$(( (1000 - 640) / 2 )) top=$(( (700 - 400) / 2 ))
        # Without DISPLAY, so that SDL takes the compositor and not the X server beneath it.
        env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-bench \
          "$mixer" --platform "$platform" &
        ;;
    esac
    pid=$!
    sleep 1.5
    startup_cpu=$(cpu_ns "$pid")
    # Press on the red knob, drag $motions times across its track, release.
    moves=()
    if [ "$platform" = sway ]; then
      sway_move $(( left + 100 )) $(( top + 180 ))
      sway_move $(( left + 110 )) $(( top + 180 ))
      sleep 0.3
      echo down >&5
      sleep 0.2
      for i in $(seq "$motions"); do
        moves+=("move $(( left + (i % 2 == 0 ? 130 : 170) )) $(( top + 180 )) 1000 700")
      done
      before=$(cpu_ns "$pid")
      printf '%s\n' "${moves[@]}" >&5
      sleep 1
      drag=$(( $(cpu_ns "$pid") - before ))
      echo up >&5
      sway_move 999 699
    else
      glide $(( left + 110 )) $(( top + 180 ))
      # A few small moves inside the window before the press: SDL takes the press only once
      # it has seen the pointer over its window.
      for wiggle in 1 2 3; do
        xdotool mousemove $(( left + 110 + wiggle )) $(( top + 180 ))
        sleep 0.05
      done
      sleep 0.3
      xdotool mousedown 1
      sleep 0.2
      for i in $(seq "$motions"); do
        moves+=(mousemove $(( left + (i % 2 == 0 ? 130 : 170) )) $(( top + 180 )))
      done
      before=$(cpu_ns "$pid")
      xdotool "${moves[@]}"
      sleep 1
      drag=$(( $(cpu_ns "$pid") - before ))
      xdotool mouseup 1
      glide 1919 1199
    fi
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    libraries=$(grep -o '/[^ ]*\.so[^ ]*' "/proc/$pid/maps" | sort -u | wc -l)
    printf '%-8s %14.1f %16.1f %9d %9d\n' "$platform" \
      "$(echo "$startup_cpu / 1000000" | bc -l)" \
      "$(echo "$drag * 1000 / $motions / 1000000" | bc -l)" "$peak" "$libraries" | tee -a "$results"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  done
done

echo "medians of $runs runs:"
for platform in "${platforms[@]}"; do
  printf '%-8s' "$platform"
  for column in 2 3 4 5; do
    awk -v p="$platform" -v c="$column" '$1 == p {print $c}' "$results" | sort -g |
      awk '{v[NR] = $1} END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                             printf " %14.1f", m}'
  done
  echo
done
