#!/usr/bin/env bash
# PDF export checked by readers we did not write: every fixture and corpus
# document is exported; qpdf must find no errors, pdffonts must list only
# Type 3 fonts, pdftotext must give back the document's first plain heading, and
# every page must be US Letter. The PDFs and a PNG of each first page stay in
# $out for a look.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export_tool=${WENDLE_EXPORT:?WENDLE_EXPORT names the exporter}
out=${WENDLE_BUILD_DIR:-$root/build/linux}/interop/pdf
rm -rf "$out"
mkdir -p "$out/pdf" "$out/png"

inputs=("$root"/tests/pdf/fixtures/*.md)
for file in "$root"/../shared/corpus/*.md; do
  [ -f "$file" ] && inputs+=("$file")
done

status=0
fail() { echo "pdf: $*"; status=1; }
for md in "${inputs[@]}"; do
  name=$(basename "${md%.md}")
  pdf=$out/pdf/$name.pdf
  "$export_tool" "$md" "$pdf" || { fail "$name: the export failed"; continue; }
  qpdf --check "$pdf" >/dev/null 2>&1 || fail "$name: qpdf finds errors"
  if pdffonts "$pdf" | tail -n +3 | grep -qv 'Type 3'; then fail "$name: a font that is not Type 3"; fi
  pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
  letter=$(pdfinfo -f 1 -l "$pages" "$pdf" | grep -c ' 612 x 792 pts' || true)
  [ "$letter" = "$pages" ] || fail "$name: $letter of $pages pages are US Letter"
  # The first heading of plain words (no inline syntax to undo).
  heading=$(grep -m1 -E '^#{1,6} [[:alnum:] ,.:-]+$' "$md" | sed -e 's/^#* *//' -e 's/ *$//' || true)
  if [ -n "$heading" ] && ! pdftotext -enc UTF-8 "$pdf" - | tr -s ' \n' ' ' | grep -qF -- "$heading"; then
    fail "$name: pdftotext does not give back \"$heading\""
  fi
  pdftoppm -r 60 -f 1 -l 1 -png "$pdf" "$out/png/$name"
done
[ $status -eq 0 ] && echo "pdf: ${#inputs[@]} documents exported and read back"
exit $status
