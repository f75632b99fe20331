#!/usr/bin/env bash
# tools/stand_in_run.sh [--prefix DIR] [--display :N] FILE...
# Starts the real program under Wine on each FILE (one process per file) in
# a prefix where the stand-in PDF engine is registered, so that its PDF
# viewer shows pages: the stand-in draws each page as its number in black
# bars on white. The prefix (default build/stand-in-prefix) is made on first
# use and reused; the program runs from a copy beside the stand-in
# shcore.dll in the prefix's folder "program", with the user guide. The
# display is :N, else $DISPLAY, else a private Xvfb; on a display where no X
# server runs, Xvfb is started there. WENDLE_STAND_IN passes settings to the
# stand-in (see tests/viewer/stand_in/settings_win32.h), for example
#   WENDLE_STAND_IN='completion=immediate' tools/stand_in_run.sh guide.pdf
# Otherwise runs until every program has ended.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${WENDLE_BUILD_ROOT:-$root/build}
case "$build" in /*) ;; *) build=$root/$build ;; esac
say() { printf '%s\n' "$*"; }
die() { printf 'stand_in_run: %s\n' "$*" >&2; exit 1; }
usage() { die "usage: tools/stand_in_run.sh [--prefix DIR] [--display :N] FILE..."; }

prefix=$build/stand-in-prefix
display=
private=
while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) [ $# -ge 2 ] || usage; prefix=$2; shift 2 ;;
    --display) [ $# -ge 2 ] || usage; display=$2; shift 2 ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || usage
files=()
for file in "$@"; do
  [ -f "$file" ] || die "no such file: $file"
  files+=("$(realpath "$file")")
done

if [ ! -f "$build/windows/build.ninja" ]; then
  cmake --preset windows -B "$build/windows" >/dev/null
fi
cmake --build "$build/windows" --target WendlesmarchMarkdown wendle_user_guide wendle_pdf_stand_in \
  wendle_shcore_stand_in >/dev/null
stand_in=$build/windows/tests/viewer/stand_in

xvfb_pid=
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
start_xvfb() {
  Xvfb "$1" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do xdpyinfo -display "$1" >/dev/null 2>&1 && return 0; sleep 0.1; done
  die "Xvfb did not start on $1"
}
if [ -n "$display" ]; then
  xdpyinfo -display "$display" >/dev/null 2>&1 || start_xvfb "$display"
elif [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  display=$DISPLAY
else
  for n in $(seq 170 199); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    display=:$n
    break
  done
  [ -n "$display" ] || die "no free X display for Xvfb"
  start_xvfb "$display"
  private=yes
fi
export DISPLAY=$display

mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
export WENDLE_WINEPREFIX=$prefix WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all}
# Wine's desktop belongs to the display of the server's first client: a
# server of this prefix started on another display is ended first.
if [ -n "$xvfb_pid" ]; then
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
fi
"$root"/tests/viewer/stand_in/stand_in_prefix.sh "$prefix" "$stand_in/wendle_pdf_stand_in.dll"

program=$prefix/program
mkdir -p "$program"
cp "$build/windows/app/WendlesmarchMarkdown.exe" "$stand_in/shcore/shcore.dll" \
   "$build/windows/app/Wendlesmarch Markdown User Guide.pdf" "$program/"

pids=()
for file in "${files[@]}"; do
  say "Starting the program on $file (display $DISPLAY, prefix $prefix)"
  "$root"/tools/wine_exec "$program/WendlesmarchMarkdown.exe" "$(winepath -w "$file")" </dev/null &
  pids+=($!)
done
if [ -z "$private" ]; then
  status=0
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  exit "$status"
fi

# A private display: one screenshot of each viewer once its page is drawn.
mkdir -p "$build/run"
for file in "${files[@]}"; do
  title="$(basename "$file") — Wendlesmarch Markdown"
  window=
  for _ in $(seq 300); do
    window=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" | awk '{print $1}' | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { say "No viewer titled \"$title\" appeared"; continue; }
  shot=$build/run/stand-in-$(basename "$file" | sed 's/\.[^.]*$//').png
  # Raised, then captured until two captures agree on something drawn.
  xdotool windowraise "$window" 2>/dev/null || true
  previous=
  for _ in $(seq 60); do
    sleep 0.25
    import -window "$window" "$shot.tmp.png" 2>/dev/null || continue
    [ "$(convert "$shot.tmp.png" -format '%[fx:maxima]' info: 2>/dev/null)" = 0 ] && continue
    current=$(md5sum < "$shot.tmp.png")
    [ "$current" = "$previous" ] && break
    previous=$current
  done
  mv "$shot.tmp.png" "$shot"
  say "Screenshot: $shot"
done
wineserver -k >/dev/null 2>&1 || true
for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
