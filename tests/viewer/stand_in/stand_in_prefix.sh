#!/usr/bin/env bash
# stand_in_prefix.sh PREFIX ENGINE_DLL [PROGRAM [ARGS...]]
# Makes PREFIX a Wine prefix (through tools/wine_exec) in which the stand-in
# PDF engine's runtime classes are registered to ENGINE_DLL, then runs
# PROGRAM in it when one is given (the stand-in tests use this as their
# emulator), ending the prefix's Wine server afterwards if it started here.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
[ $# -ge 2 ] || { echo "usage: stand_in_prefix.sh PREFIX ENGINE_DLL [PROGRAM [ARGS...]]" >&2; exit 2; }
prefix=$1 engine=$2
shift 2
[ -f "$engine" ] || { echo "stand_in_prefix.sh: no stand-in engine at $engine" >&2; exit 1; }
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
export WENDLE_WINEPREFIX=$prefix WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all}

socket=/tmp/.wine-$(id -u)/server-$(stat -c %D "$prefix")-$(printf %x "$(stat -c %i "$prefix")")/socket
started_server=
[ -S "$socket" ] || started_server=yes
"$root"/tools/wine_exec cmd /c exit </dev/null >/dev/null 2>&1 || true

classes=(Windows.Data.Pdf.PdfDocument Windows.Data.Pdf.PdfPageRenderOptions
         Windows.Graphics.Imaging.BitmapDecoder Windows.Graphics.Imaging.BitmapEncoder
         Windows.Graphics.Imaging.BitmapTransform Windows.Storage.Streams.InMemoryRandomAccessStream)
dll=$(printf 'Z:%s' "$(realpath "$engine")" | sed 's#/#\\#g')
stamp=$prefix/.stand-in-engine
if [ "$(cat "$stamp" 2>/dev/null || true)" != "$dll" ]; then
  reg=$prefix/stand-in-classes.reg
  {
    printf 'REGEDIT4\r\n\r\n'
    for class in "${classes[@]}"; do
      printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\WindowsRuntime\\ActivatableClassId\\%s]\r\n' "$class"
      printf '"DllPath"="%s"\r\n"ActivationType"=dword:00000000\r\n"Threading"=dword:00000000\r\n\r\n' \
        "${dll//\\/\\\\}"
    done
  } > "$reg"
  "$root"/tools/wine_exec regedit /S "$(printf 'Z:%s' "$reg" | sed 's#/#\\#g')" </dev/null >/dev/null 2>&1
  printf '%s' "$dll" > "$stamp"
fi

[ $# -gt 0 ] || exit 0
status=0
"$root"/tools/wine_exec "$@" || status=$?
if [ -n "$started_server" ]; then
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
fi
exit "$status"
