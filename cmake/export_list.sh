#!/bin/sh
# Writes the program's version script: global are the symbols the windows
# module takes from it, that is those the module leaves undefined and the
# core's archives define, less any that the shared C++ library defines;
# everything else is local. So the program exports none of the copies of
# the C++ library's inline members that the core's objects hold, which the
# linker would otherwise export to stand in for the library's own.
#   export_list.sh NM OUTPUT MODULE CXX_LIBRARY ARCHIVE...
set -eu
nm=$1 output=$2 module=$3 runtime=$4
shift 4
tmp=$output.tmp
"$nm" -D --undefined-only --format=posix "$module" | awk '{ sub(/@.*/, "", $1); print $1 }' | LC_ALL=C sort -u >"$tmp.wanted"
"$nm" --defined-only --extern-only --format=posix "$@" 2>/dev/null |
  awk 'NF >= 2 && $2 ~ /^[TDBRVWuiS]$/ { print $1 }' | LC_ALL=C sort -u >"$tmp.defined"
"$nm" -D --defined-only --format=posix "$runtime" | awk '{ sub(/@.*/, "", $1); print $1 }' | LC_ALL=C sort -u >"$tmp.runtime"
{
  echo "/* Written by the build from what nudgel-windows.so imports. */"
  echo "{"
  echo "  global:"
  LC_ALL=C comm -12 "$tmp.wanted" "$tmp.defined" | LC_ALL=C comm -23 - "$tmp.runtime" | sed 's/.*/    "&";/'
  echo "  local:"
  echo "    *;"
  echo "};"
} >"$tmp"
rm -f "$tmp.wanted" "$tmp.defined" "$tmp.runtime"
mv "$tmp" "$output"
