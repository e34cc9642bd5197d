#!/usr/bin/env bash
# With -DNUDGEL_INSTALL_AUTOSTART=ON the autostart entry is installed where
# the session looks for it (/etc/xdg/autostart for the prefix /usr, else the
# prefix's etc/xdg/autostart), validates, and runs the installed program with
# CHECKONLY at login. Configures a tree of its own; nothing is compiled.
# Usage: autostart_test.sh <cmake> <source directory> <generator>
source "$(dirname "$0")/lib.sh"
cmake=$1 source=$2 generator=$3

tree="$work/tree"
"$cmake" -S "$source" -B "$tree" -G "$generator" -DNUDGEL_TESTS=OFF -DNUDGEL_INSTALL_AUTOSTART=ON >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
"$cmake" --build "$tree" --target nudgel_man nudgel_changelog >/dev/null

# Each row: the prefix, the staging directory ("-" for none), where the
# autostart entry must land below the staging directory, and the program.
while IFS='|' read -r prefix destdir entry program; do
  prefix=${prefix//@/$work} entry=${entry//@/$work} program=${program//@/$work}
  stage=""
  [ "$destdir" = - ] || stage="$work/$destdir"
  DESTDIR="$stage" "$cmake" -DCMAKE_INSTALL_PREFIX="$prefix" -P "$tree/packaging/cmake_install.cmake" >"$work/install.log" ||
    { cat "$work/install.log"; exit 1; }
  check_entry "$stage$entry" Type=Application Name=Nudgel Icon=nudgel Terminal=false NoDisplay=true \
    Exec="$program CHECKONLY"
  check_entry "$stage$prefix/share/applications/io.github.nudgel.Nudgel.desktop" Exec="$program"
  found=$(find "${stage:-$prefix}" -name '*.desktop' | grep -c autostart || true)
  [ "$found" = 1 ] || fail "with the prefix $prefix, $found autostart entries were installed"
done <<'ROWS'
/usr|staged|/etc/xdg/autostart/nudgel.desktop|/usr/bin/nudgel
@/local|-|@/local/etc/xdg/autostart/nudgel.desktop|@/local/bin/nudgel
ROWS

# In a package the entry in /etc is a configuration file.
grep -qxF /etc/xdg/autostart/nudgel.desktop "$tree/packaging/conffiles" || fail "the autostart entry is not a conffile"
grep -qF "$tree/packaging/conffiles" "$tree/CPackConfig.cmake" || fail "CPack does not get the conffiles"

finish
