#!/usr/bin/env bash
# Runs one link of the Clang mingw build (the linker launcher of
# cmake/mingw-w64-x86_64-clang.cmake) and drops one warning of the mingw
# linker that says nothing: Clang writes its own copies of the C++ library's
# inline data (type information, vtables, constants) into our objects, and
# GCC's copies in libstdc++ differ from them only in the padding that rounds
# each section up to 16 bytes, so the linker reports "duplicate section ...
# has different size" for each, hundreds of lines per executable. Every
# other line and the exit status pass through.
output=$("$@" 2>&1)
status=$?
if [ -n "$output" ]; then
  printf '%s\n' "$output" |
    grep -v -E "/libstdc\+\+\.a\([^)]*\): duplicate section \`\.rdata\\\$[^']*' has different size\$" >&2 || true
fi
exit $status
