#!/usr/bin/env bash
# ./wendle run [FILE]: builds the Windows program and starts it under Wine,
# opening FILE if one is given. With a display it runs until the window is
# closed; without one it runs under Xvfb, leaves a screenshot and ends.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${WENDLE_BUILD_ROOT:-$root/build}
case "$build" in /*) ;; *) build=$root/$build ;; esac
say() { printf '%s\n' "$*"; }
die() { printf 'wendle run: %s\n' "$*" >&2; exit 1; }

[ $# -le 1 ] || die "usage: ./wendle run [FILE]"
input=${1:-}
[ -z "$input" ] || [ -f "$input" ] || die "no such file: $input"

if [ ! -f "$build/windows/build.ninja" ]; then
  cmake --preset windows -B "$build/windows" >/dev/null
fi
# The user guide sits beside the program, so Help > User Guide finds it.
cmake --build "$build/windows" --target WendlesmarchMarkdown wendle_user_guide
exe=$build/windows/app/WendlesmarchMarkdown.exe
[ -f "$exe" ] || die "WendlesmarchMarkdown.exe was not built"

export WENDLE_WINEPREFIX=${WENDLE_WINEPREFIX:-$build/wine-prefix}
export WINEPREFIX=$WENDLE_WINEPREFIX WINEDEBUG=${WINEDEBUG:--all}

# Wine's path for FILE, and the title the window will have. Called once the
# display is settled: the first Wine process binds the prefix's desktop to it.
args=()
title="Untitled — Wendlesmarch Markdown"
wine_arguments() {
  "$root"/tools/wine_exec cmd /c exit >/dev/null 2>&1 || true
  if [ -n "$input" ]; then
    args=("$(winepath -w "$(realpath "$input")")")
    title="$(basename "$input") — Wendlesmarch Markdown"
  fi
}

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  wine_arguments
  say "Starting $exe${input:+ on $input}"
  exec "$root"/tools/wine_exec "$exe" "${args[@]}"
fi

# No display: a private Xvfb, one screenshot, then both end.
xvfb_pid= app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for n in $(seq 170 199); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$n"
  break
done
[ -n "$xvfb_pid" ] || die "no free X display for Xvfb"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
wine_arguments

"$root"/tools/wine_exec "$exe" "${args[@]}" >/dev/null 2>&1 &
app_pid=$!

window=
for _ in $(seq 300); do
  window=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" | awk '{print $1}' | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || die "the program ended before its window appeared"
  sleep 0.1
done
[ -n "$window" ] || die "no window titled \"$title\" appeared (a Wine server started without a display may still be running: WINEPREFIX=$WINEPREFIX wineserver -k)"

# The Reading view paints after the document loads: wait until two captures agree.
mkdir -p "$build/run"
shot=$build/run/$(basename "${input:-untitled}" | sed 's/\.[^.]*$//').png
previous=
for _ in $(seq 40); do
  import -window "$window" "$shot.tmp.png" 2>/dev/null || true
  current=$(md5sum < "$shot.tmp.png" 2>/dev/null || true)
  [ -n "$current" ] && [ "$current" = "$previous" ] && break
  previous=$current
  sleep 0.25
done
mv "$shot.tmp.png" "$shot"
say "Started $(basename "$exe")${input:+ on $input} under Xvfb (no display); screenshot: $shot"
