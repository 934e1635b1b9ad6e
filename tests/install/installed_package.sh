#!/usr/bin/env bash
# Checks of the package as `cmake --install` lays it out, in a fresh prefix:
#
#   installed_package.sh no-build-folder BUILD_FOLDER SANITIZED
#     no installed file names the build folder (strings over every file, with debugging
#     information stripped as a package strips it);
#   installed_package.sh moved-prefix BUILD_FOLDER SANITIZED MODULE_USER_SOURCE
#     after the prefix is moved, a program of one's own built against it opens the SDL module
#     from the moved prefix (under Xvfb, with --platform sdl).
#
# SANITIZED is 1 for a build with the sanitizers: the program of one's own is built with them
# too, and the first check is skipped (the sanitizers' instrumentation names the source files).
# Status 77 (skipped) when a program the check needs is missing.
set -euo pipefail

mode="$1"
build="$(cd "$2" && pwd -P)"
sanitized="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/first" >/dev/null

case "$mode" in
  no-build-folder)
    command -v strings >/dev/null || { echo "strings (binutils) is missing"; exit 77; }
    if [ "$sanitized" = 1 ]; then
      echo "a sanitizer build names its source files in its instrumentation; not checked"
      exit 77
    fi
    found=0
    while IFS= read -r -d '' file; do
      # Debugging information names the build folder by design; packages strip it.
      if file -b "$file" | grep -qE '^(ELF|current ar archive)'; then
        objcopy --strip-debug "$file" "$work/stripped"
      else
        cp "$file" "$work/stripped"
      fi
      if strings -a "$work/stripped" | grep -qF "$build"; then
        echo "$file names the build folder $build:" >&2
        strings -a "$work/stripped" | grep -F "$build" | head -n 3 >&2
        found=1
      fi
    done < <(find "$work/first" -type f -print0)
    [ "$found" -eq 0 ]
    echo "No installed file ($(find "$work/first" -type f | wc -l) files) names $build"
    ;;
  moved-prefix)
    command -v xvfb-run >/dev/null || { echo "xvfb-run (xvfb) is missing"; exit 77; }
    mv "$work/first" "$work/moved"
    prefix="$work/moved"
    flags=()
    if [ "$sanitized" = 1 ]; then
      flags=(-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined
             -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined)
      # What SDL and the X libraries keep until the end is not the program's leak.
      export LSAN_OPTIONS="suppressions=$(dirname "$0")/../e2e/lsan_suppressions.txt:print_suppressions=0"
    fi
    cmake -S "$4" -B "$work/user" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_PREFIX_PATH="$prefix" "${flags[@]}" >/dev/null
    cmake --build "$work/user" >/dev/null
    expected="$(find "$prefix" -name libtev_sdl.so -type f)"
    [ -n "$expected" ] || { echo "the prefix holds no SDL module" >&2; exit 1; }
    mapped="$(env -u TEV_SDL_MODULE -u WAYLAND_DISPLAY xvfb-run -a -s "-screen 0 1024x768x24" \
      "$work/user/module_user" --platform sdl)"
    echo "mapped: $mapped"
    if [ "$mapped" != "$(readlink -f "$expected")" ]; then
      echo "the program mapped \"$mapped\", not the moved prefix's module $expected" >&2
      exit 1
    fi
    echo "A program built against the moved prefix opens the module from it"
    ;;
  *)
    echo "unknown check: $mode" >&2
    exit 2
    ;;
esac
