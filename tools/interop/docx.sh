#!/usr/bin/env bash
# Word export checked by LibreOffice: each fixture and corpus document is
# exported, converted to PDF and to text, and the text must hold every
# paragraph and cell of the package (as python-docx reads it) in order; the
# mixed fixture must also show its list numbers and links. The PDFs and a
# PNG of each first page stay in $out for a look.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export_tool=${WENDLE_EXPORT:?WENDLE_EXPORT names the exporter}
out=${WENDLE_BUILD_DIR:-$root/build/linux}/interop/docx
python=/usr/bin/python3

command -v soffice >/dev/null || { echo "docx: LibreOffice (soffice) is not installed"; exit 1; }
rm -rf "$out"
mkdir -p "$out/docx" "$out/pdf" "$out/txt" "$out/png"

inputs=("$root"/tests/docx/fixtures/*.md)
for file in "$root"/../shared/corpus/*.md; do
  [ -f "$file" ] && [ "$(basename "$file")" != README.md ] && inputs+=("$file")
done
for md in "${inputs[@]}"; do
  "$export_tool" "$md" "$out/docx/$(basename "${md%.md}").docx"
done

# A private profile, so that no user setting and no other run interferes.
office() {
  soffice --headless --norestore -env:UserInstallation="file://$out/profile" "$@" >/dev/null 2>&1
}
office --convert-to pdf --outdir "$out/pdf" "$out"/docx/*.docx
office --convert-to 'txt:Text (encoded):UTF8' --outdir "$out/txt" "$out"/docx/*.docx

status=0
for docx in "$out"/docx/*.docx; do
  name=$(basename "${docx%.docx}")
  if [ ! -s "$out/pdf/$name.pdf" ] || [ ! -f "$out/txt/$name.txt" ]; then
    echo "docx: LibreOffice did not convert $name"
    status=1
    continue
  fi
  pdftoppm -r 60 -png -f 1 -l 1 "$out/pdf/$name.pdf" "$out/png/$name"
  "$python" - "$docx" "$out/txt/$name.txt" <<'PYTHON' || status=1
import re
import sys

import docx
import docx.table
from docx.oxml.ns import qn

path, text_path = sys.argv[1], sys.argv[2]
document = docx.Document(path)


def pieces(text):
    for line in text.split("\n"):
        line = " ".join(line.replace("\t", " ").split())
        if line:
            yield line


def paragraph_text(element):
    # Paragraph.text leaves out runs inside hyperlinks; walk every run.
    parts = []
    for node in element.iter(qn("w:t"), qn("w:tab"), qn("w:br")):
        parts.append(node.text or "" if node.tag == qn("w:t") else "\t" if node.tag == qn("w:tab") else "\n")
    return "".join(parts)


expected = []
for child in document.element.body.iterchildren():
    if child.tag == qn("w:p"):
        expected.extend(pieces(paragraph_text(child)))
    elif child.tag == qn("w:tbl"):
        for row in docx.table.Table(child, document).rows:
            for cell in row.cells:
                for paragraph in cell._tc.iterchildren(qn("w:p")):
                    expected.extend(pieces(paragraph_text(paragraph)))

with open(text_path, encoding="utf-8-sig") as f:
    lines = [" ".join(line.replace("\t", " ").split()) for line in f.read().split("\n")]

at = 0
for piece in expected:
    while at < len(lines) and piece not in lines[at]:
        at += 1
    if at == len(lines):
        print("docx: %s: LibreOffice's text lacks %r (or has it out of order)" % (path, piece))
        sys.exit(1)
    at += 1
print("docx: %s: %d paragraphs and cells in LibreOffice's text" % (path.rsplit("/", 1)[-1], len(expected)))
PYTHON
done

# The mixed fixture: list numbers as LibreOffice lays them out, and the links
# it reads (external addresses and jumps to bookmarks), seen in the document
# it writes back. (This LibreOffice leaves link annotations out of its PDFs
# even for its own documents, so the PDF cannot show them.)
mixed_text=$out/txt/mixed.txt
for label in "1. First step" "3. Third step" "1. deep number" "5. Starts at five" "• quoted bullet" "◦ a bullet under it"; do
  grep -qF -- "$label" "$mixed_text" || { echo "docx: mixed: no \"$label\" in LibreOffice's text"; status=1; }
done
office --convert-to odt --outdir "$out" "$out/docx/mixed.docx"
content=$(unzip -p "$out/mixed.odt" content.xml)
for expected in 'xlink:href="https://example.com/a?b=1&amp;c=2"' 'xlink:href="mailto:team@example.com"' \
                'xlink:href="#heading1"' 'xlink:href="#heading2"' \
                '<text:bookmark-start text:name="heading1"/>' '<text:bookmark-start text:name="heading2"/>'; do
  grep -qF -- "$expected" <<<"$content" || { echo "docx: mixed: LibreOffice did not read $expected"; status=1; }
done

[ $status -eq 0 ] && echo "docx: LibreOffice read every package; pages to look at: $out/png"
exit $status
