#!/usr/bin/env bash
# cpack -G DEB builds a package that holds exactly the program's files, owned
# by root, declares a dependency for every library the executable links, and
# whose program runs once unpacked.
# Usage: deb_test.sh <cpack> <build directory> <version>
source "$(dirname "$0")/lib.sh"
cpack=$1 build=$2 version=$3

(cd "$build" && "$cpack" -G DEB -B "$work/out" --config "$build/CPackConfig.cmake") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
arch=$(dpkg --print-architecture)
deb="$work/out/nudgel_${version}_${arch}.deb"
[ -f "$deb" ] || { fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"; finish; }

# The file list, and every entry owned by root.
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' <<<"$listing" | LC_ALL=C sort)
check_file_list "the package" "$files" "$(printf '%s\n' \
  usr/bin/nudgel \
  usr/share/applications/nudgel.desktop \
  usr/share/icons/hicolor/scalable/apps/nudgel.svg \
  usr/share/man/man1/nudgel.1.gz | LC_ALL=C sort)"
owners=$(awk '{ print $2 }' <<<"$listing" | sort -u)
[ "$owners" = root/root ] || fail "the package's files belong to $owners"
grep -q '^-rwxr-xr-x .* \./usr/bin/nudgel$' <<<"$listing" || fail "usr/bin/nudgel is not mode 755"

# The control fields.
while IFS='=' read -r field want; do
  got=$(dpkg-deb -f "$deb" "$field")
  [ "$got" = "$want" ] || fail "$field is '$got', not '$want'"
done <<ROWS
Package=nudgel
Version=$version
Architecture=$arch
Section=utils
ROWS
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"

# Every library the executable needs comes from a package in Depends, as
# dpkg-shlibdeps found them; a missing one would break the program on a
# fresh machine.
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || fail "no Depends"
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/^ *//; s/ *$//' | sort -u)
root="$work/root"
dpkg-deb -x "$deb" "$root"
for elf in usr/bin/nudgel; do
  needed=$(readelf -d "$root/$elf" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [ -n "$needed" ] || fail "readelf found no needed libraries in $elf"
  for library in $needed; do
    path=$(ldd "$root/$elf" | awk -v l="$library" '$1 == l { print $3 }')
    if [ -z "$path" ] || [ ! -e "$path" ]; then
      fail "$library of $elf is not found"
      continue
    fi
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null || true)
    package=${owner%%:*}
    [ -n "$package" ] || { fail "no package holds $path"; continue; }
    grep -qxF "$package" <<<"$names" || fail "$library comes from $package, which Depends ($depends) lacks"
  done
done

# The packaged files: the menu entry runs /usr/bin/nudgel, the man page is
# compressed, and the (stripped) program runs and keeps its file beside it.
check_entry "$root/usr/share/applications/nudgel.desktop" Name=Nudgel Exec=/usr/bin/nudgel Icon=nudgel
gzip -t "$root/usr/share/man/man1/nudgel.1.gz" || fail "the man page is not gzip"
set +e
run_check_only "$root/usr/bin/nudgel" 2>"$work/err"
status=$?
set -e
[ "$status" = 0 ] || fail "the unpacked program ended with $status: $(cat "$work/err")"
grep -qxF 'TaskCount=1' "$root/usr/bin/nudgel.Ini" 2>/dev/null || fail "the unpacked program made no nudgel.Ini beside itself"
# and it finds its windows: with a window system it stays running.
set +e
QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 timeout 3 "$root/usr/bin/nudgel" >/dev/null 2>"$work/err"
status=$?
set -e
[ "$status" = 124 ] || fail "the unpacked program ended with $status instead of showing its windows: $(cat "$work/err")"

finish
