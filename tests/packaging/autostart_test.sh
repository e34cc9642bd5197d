#!/usr/bin/env bash
# The check at login and at every day change: the prefix /usr (the package)
# always gets the autostart entry in /etc/xdg/autostart and the systemd user
# timer, enabled, with its service; another prefix gets them only with
# -DNUDGEL_INSTALL_AUTOSTART=ON (for a per-user install to copy), in the
# prefix's etc/xdg/autostart and lib/systemd/user. The entry validates and
# runs the installed program with CHECKONLY, an XDG autostart implementation
# (Debian's dex) runs it, leaves it out for a user whose own entry of the
# same name says Hidden=true and, through TryExec, once the program is gone
# (a removed package leaves its conffile), and systemd-analyze accepts the units.
# Configures a tree of its own; nothing is compiled.
# Usage: autostart_test.sh <cmake> <source directory> <generator>
source "$(dirname "$0")/lib.sh"
cmake=$1 source=$2 generator=$3

# The value of a key in a unit file.
unit_values() {
  sed -n "s/^$2=//p" "$1"
}

# Checks the units installed in a directory for the program given.
check_units() {
  local dir=$1 program=$2
  [ -f "$dir/nudgel-check.timer" ] || { fail "$dir/nudgel-check.timer is missing"; return; }
  [ -f "$dir/nudgel-check.service" ] || { fail "$dir/nudgel-check.service is missing"; return; }
  [ "$(readlink "$dir/timers.target.wants/nudgel-check.timer")" = ../nudgel-check.timer ] ||
    fail "the timer is not enabled in $dir/timers.target.wants"
  [ "$(unit_values "$dir/nudgel-check.timer" OnCalendar)" = "*-*-* 00:00:00" ] || fail "the timer does not run at midnight"
  [ "$(unit_values "$dir/nudgel-check.timer" Persistent)" = true ] || fail "the timer does not catch up a missed midnight"
  [ "$(unit_values "$dir/nudgel-check.service" ExecStart)" = "$program CHECKONLY" ] ||
    fail "the service runs '$(unit_values "$dir/nudgel-check.service" ExecStart)'"
  [ "$(unit_values "$dir/nudgel-check.service" ConditionEnvironment | sort | tr '\n' ' ')" = "|DISPLAY |WAYLAND_DISPLAY " ] ||
    fail "the service does not run only inside a graphical session"
}

# Each row: whether the option is on, the prefix, the staging directory
# ("-" for none), where the autostart entry must land below the staging
# directory ("-" for nowhere), and the program.
tree="$work/tree"
configured=""
while IFS='|' read -r option prefix destdir entry program; do
  prefix=${prefix//@/$work} entry=${entry//@/$work} program=${program//@/$work}
  if [ "$configured" != "$option" ]; then
    "$cmake" -S "$source" -B "$tree" -G "$generator" -DNUDGEL_TESTS=OFF -DNUDGEL_INSTALL_AUTOSTART="$option" \
      >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
    "$cmake" --build "$tree" --target nudgel_man nudgel_changelog >/dev/null
    configured=$option
  fi
  stage=""
  [ "$destdir" = - ] || stage="$work/$destdir"
  rm -rf "$stage" "$work/local"
  DESTDIR="$stage" "$cmake" -DCMAKE_INSTALL_PREFIX="$prefix" -P "$tree/packaging/cmake_install.cmake" >"$work/install.log" ||
    { cat "$work/install.log"; exit 1; }
  check_entry "$stage$prefix/share/applications/io.github.nudgel.Nudgel.desktop" Exec="$program" StartupWMClass=nudgel
  found=$(find "${stage:-$prefix}" -name '*.desktop' | grep -c autostart || true)
  units=$(find "${stage:-$prefix}" -name 'nudgel-check.*' | grep -c systemd/user || true)
  if [ "$entry" = - ]; then
    [ "$found" = 0 ] || fail "with the prefix $prefix and the option $option, an autostart entry was installed"
    [ "$units" = 0 ] || fail "with the prefix $prefix and the option $option, systemd units were installed"
    continue
  fi
  [ "$found" = 1 ] || fail "with the prefix $prefix, $found autostart entries were installed"
  check_entry "$stage$entry" Type=Application Name=Nudgel Icon=nudgel Terminal=false NoDisplay=true \
    Exec="$program CHECKONLY" TryExec="$program"
  check_units "$stage$prefix/lib/systemd/user" "$program"
done <<'ROWS'
OFF|/usr|staged|/etc/xdg/autostart/nudgel.desktop|/usr/bin/nudgel
OFF|@/local|-|-|@/local/bin/nudgel
ON|@/local|-|@/local/etc/xdg/autostart/nudgel.desktop|@/local/bin/nudgel
ROWS

# systemd accepts the units (it need not run): the program they start is a
# stand-in here, as nothing is compiled.
units="$work/local/lib/systemd/user"
mkdir -p "$work/local/bin"
printf '#!/bin/sh\n' >"$work/local/bin/nudgel"
chmod +x "$work/local/bin/nudgel"
mkdir -m 700 "$work/runtime"
if ! out=$(XDG_RUNTIME_DIR="$work/runtime" systemd-analyze --user --man=no verify \
  "$units/nudgel-check.timer" "$units/nudgel-check.service" 2>&1) || [ -n "$out" ]; then
  fail "systemd-analyze verify: $out"
fi

# Debian's dex, as a desktop without an autostart of its own runs it: the
# entry starts the check, and a user's entry of the same name with
# Hidden=true turns it off for that user.
autostart() {
  XDG_CONFIG_DIRS="$work/local/etc/xdg" XDG_CONFIG_HOME="$work/home/.config" dex --autostart --dry-run 2>&1
}
mkdir -p "$work/home/.config/autostart"
out=$(autostart)
grep -qxF "Executing command: $work/local/bin/nudgel CHECKONLY" <<<"$out" || fail "dex does not run the check: $out"
printf '[Desktop Entry]\nHidden=true\n' >"$work/home/.config/autostart/nudgel.desktop"
out=$(autostart)
if grep -q nudgel <<<"$out"; then fail "dex runs the check for a user who turned it off: $out"; fi
rm "$work/home/.config/autostart/nudgel.desktop" "$work/local/bin/nudgel"
out=$(autostart)
if grep -q "Executing command: .*nudgel" <<<"$out"; then fail "dex runs the check of a removed program: $out"; fi

# In a package the entry in /etc is a configuration file.
grep -qxF /etc/xdg/autostart/nudgel.desktop "$tree/packaging/conffiles" || fail "the autostart entry is not a conffile"
grep -qF "$tree/packaging/conffiles" "$tree/CPackConfig.cmake" || fail "CPack does not get the conffiles"

finish
