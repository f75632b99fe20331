#!/usr/bin/env bash
# The Reading view's RTF read back by LibreOffice, a reader we did not write:
# each fixture tests/reading/fixtures/NAME.md is exported with wendle-export,
# converted to plain text by LibreOffice and compared with NAME.txt, then
# converted to PDF, whose text (pdftotext) must hold every ASCII line of
# NAME.txt. Needs WENDLE_EXPORT (./wendle interop sets it), soffice, pdftotext.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export=${WENDLE_EXPORT:-$root/build/linux/tools/wendle-export}
fixtures=$root/tests/reading/fixtures
[ -x "$export" ] || { echo "rtf.sh: no exporter at $export" >&2; exit 1; }
command -v soffice >/dev/null || { echo "rtf.sh: soffice is not installed (libreoffice-writer-nogui)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A profile of our own, so that a LibreOffice already running elsewhere does
# not take the conversion over.
profile=file://$work/profile

# LibreOffice's text: no byte order mark, runs of spaces kept as U+2006 +
# space pairs turned back into spaces, no trailing blanks, CR LF as LF.
normalise() {
  sed -e '1s/^\xEF\xBB\xBF//' -e 's/\xE2\x80\x86//g' -e 's/\r$//' -e 's/[[:space:]]*$//' "$1"
}

status=0
count=0
for source in "$fixtures"/*.md; do
  name=$(basename "$source" .md)
  expected=$fixtures/$name.txt
  [ -f "$expected" ] || continue
  count=$((count + 1))
  "$export" "$source" "$work/$name.rtf"
  soffice --headless "-env:UserInstallation=$profile" --convert-to txt:Text \
    --outdir "$work/txt" "$work/$name.rtf" >/dev/null 2>&1
  if [ ! -f "$work/txt/$name.txt" ]; then
    echo "FAIL $name: LibreOffice did not convert the RTF to text"
    status=1
    continue
  fi
  if diff -u "$expected" <(normalise "$work/txt/$name.txt") >"$work/$name.diff"; then
    echo "ok   $name: LibreOffice reads the text back ($(wc -l <"$expected") lines)"
  else
    echo "FAIL $name: LibreOffice's text differs from $name.txt"
    cat "$work/$name.diff"
    status=1
  fi

  soffice --headless "-env:UserInstallation=$profile" --convert-to pdf \
    --outdir "$work/pdf" "$work/$name.rtf" >/dev/null 2>&1
  if [ ! -f "$work/pdf/$name.pdf" ]; then
    echo "FAIL $name: LibreOffice did not convert the RTF to PDF"
    status=1
    continue
  fi
  pdftotext "$work/pdf/$name.pdf" - | tr -s '[:space:]' ' ' >"$work/$name.pdftext"
  missing=0
  while IFS= read -r line; do
    # Lines with non-ASCII text depend on the fonts installed; skip them here.
    [ -n "$line" ] || continue
    LC_ALL=C grep -q '[^ -~]' <<<"$line" && continue
    words=$(tr -s '[:space:]' ' ' <<<"$line" | sed 's/^ //; s/ $//')
    if ! grep -qF -- "$words" "$work/$name.pdftext"; then
      echo "FAIL $name: the PDF lacks the line: $words"
      missing=1
    fi
  done <"$expected"
  if [ $missing -eq 0 ]; then
    echo "ok   $name: LibreOffice's PDF holds every ASCII line ($(pdfinfo "$work/pdf/$name.pdf" | awk '/^Pages:/ {print $2}') page(s))"
  else
    status=1
  fi
done
[ $count -gt 0 ] || { echo "rtf.sh: no fixtures in $fixtures" >&2; exit 1; }
exit $status
