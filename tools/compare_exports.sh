#!/usr/bin/env bash
# Checks that a change leaves the exporter's output byte for byte as it was.
#
#   tools/compare_exports.sh --record DIR   export every input into DIR
#   tools/compare_exports.sh DIR            export DIR's inputs again, compare
#
# Inputs are the shared corpus (../shared/corpus/*.md), every .md file that git
# tracks in this repository, and the .md files of each --inputs FOLDER. Record
# copies them into DIR/inputs, so a later check converts the same text even
# when a tracked file has changed since. Each input goes to .rtf, .docx and .pdf;
# the exit status and the messages count as output too. A .docx that differs
# is unpacked and the differing parts are named.
#
# Options: --exporter PATH (default build/linux/tools/wendle-export),
#          --inputs FOLDER (record only; may be repeated), --jobs N (default 4).
# Exit status: 0 when everything matches, 1 when something differs, 2 for a
# command line that could not be used.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exporter=$root/build/linux/tools/wendle-export
record=false
jobs=4
dir=
extra=()

usage() { sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

while [ $# -gt 0 ]; do
  case "$1" in
    --record) record=true ;;
    --exporter) exporter=$2; shift ;;
    --inputs) extra+=("$2"); shift ;;
    --jobs) jobs=$2; shift ;;
    -h|--help) usage ;;
    -*) echo "compare_exports: unknown option $1" >&2; usage ;;
    *) [ -z "$dir" ] || usage; dir=$1 ;;
  esac
  shift
done
[ -n "$dir" ] || usage
[ -x "$exporter" ] || { echo "compare_exports: no exporter at $exporter (build the linux preset)" >&2; exit 2; }
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
case "$dir/" in "$root"/*) echo "compare_exports: keep DIR outside the repository" >&2; exit 2 ;; esac

formats=(rtf docx pdf)

# export_one INPUT OUTPUT_STEM: writes STEM.FORMAT and STEM.FORMAT.status
export_one() {
  local input=$1 stem=$2 format status
  for format in "${formats[@]}"; do
    rm -f "$stem.$format"
    status=0
    "$exporter" "$input" "$stem.$format" 2>"$stem.$format.status" || status=$?
    printf 'exit %s\n' "$status" >>"$stem.$format.status"
  done
}
export -f export_one
export exporter
export formats_list="${formats[*]}"

if $record; then
  rm -rf "$dir/inputs" "$dir/expected"
  mkdir -p "$dir/inputs" "$dir/expected"
  add() {  # add FILE NAME
    cp "$1" "$dir/inputs/$2"
  }
  for file in "$root"/../shared/corpus/*.md; do
    [ -e "$file" ] && add "$file" "corpus__$(basename "$file")"
  done
  while IFS= read -r file; do
    add "$root/$file" "repo__${file//\//__}"
  done < <(git -C "$root" ls-files '*.md')
  for folder in "${extra[@]+"${extra[@]}"}"; do
    for file in "$folder"/*.md; do
      [ -e "$file" ] && add "$file" "extra__$(basename "$file")"
    done
  done
  target=$dir/expected
else
  [ -d "$dir/inputs" ] && [ -d "$dir/expected" ] || {
    echo "compare_exports: $dir holds no recorded exports (run with --record first)" >&2; exit 2; }
  [ ${#extra[@]} -eq 0 ] || echo "compare_exports: --inputs is read only with --record; using the recorded inputs" >&2
  target=$dir/actual
  rm -rf "$target"
  mkdir -p "$target"
fi

# formats is an array, which export -f cannot pass on; rebuild it in the child.
find "$dir/inputs" -maxdepth 1 -name '*.md' -print0 | sort -z |
  xargs -0 -P "$jobs" -n 1 bash -c 'formats=($formats_list); export_one "$2" "$1/$(basename "$2" .md)"' _ "$target"

count=$(find "$dir/inputs" -maxdepth 1 -name '*.md' | wc -l)
if $record; then
  echo "compare_exports: recorded $count inputs x ${#formats[@]} formats in $dir"
  exit 0
fi

# Lists the parts of two .docx packages whose bytes differ.
docx_parts() {
  local a b name
  a=$(mktemp -d) b=$(mktemp -d)
  unzip -qq -o "$1" -d "$a" 2>/dev/null || true
  unzip -qq -o "$2" -d "$b" 2>/dev/null || true
  while IFS= read -r name; do
    cmp -s "$a/$name" "$b/$name" || printf '    part %s\n' "$name"
  done < <( (cd "$a" && find . -type f; cd "$b" && find . -type f) | sort -u | sed 's|^\./||')
  rm -rf "$a" "$b"
}

different=0
while IFS= read -r input; do
  stem=$(basename "$input" .md)
  for format in "${formats[@]}"; do
    for file in "$stem.$format" "$stem.$format.status"; do
      expected=$dir/expected/$file actual=$target/$file
      if [ ! -e "$expected" ] && [ ! -e "$actual" ]; then continue; fi
      if ! cmp -s "$expected" "$actual"; then
        different=$((different + 1))
        echo "DIFFERS $file"
        [ "$format" = docx ] && [ "$file" = "$stem.docx" ] && docx_parts "$expected" "$actual"
      fi
    done
  done
done < <(find "$dir/inputs" -maxdepth 1 -name '*.md' | sort)

if [ "$different" -eq 0 ]; then
  echo "compare_exports: all $count inputs x ${#formats[@]} formats byte-identical"
else
  echo "compare_exports: $different outputs differ (expected in $dir/expected, actual in $target)"
  exit 1
fi
