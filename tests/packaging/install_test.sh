#!/usr/bin/env bash
# cmake --install into a temporary prefix (one with a space in it, as a home
# directory may have) holds every file, only those, and no autostart entry;
# the menu entry validates and starts the installed program, and that
# program keeps its INI file beside itself, or, where its user cannot write
# there, in the user's own data directory. Runs under tests/support/with-display.
# Usage: install_test.sh <cmake> <build directory>
source "$(dirname "$0")/lib.sh"
cmake=$1 build=$2

prefix="$work/home of user/.local"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }

check_file_list "the installed tree" "$(file_list "$prefix")" "$(printf '%s\n' \
  bin/nudgel \
  lib/$(gcc -print-multiarch)/nudgel/nudgel-windows.so \
  share/applications/io.github.nudgel.Nudgel.desktop \
  share/doc/nudgel/changelog.gz \
  share/doc/nudgel/copyright \
  share/icons/hicolor/scalable/apps/nudgel.svg \
  share/man/man1/nudgel.1.gz \
  share/metainfo/io.github.nudgel.Nudgel.metainfo.xml | LC_ALL=C sort)"

[ -x "$prefix/bin/nudgel" ] || fail "bin/nudgel is not executable"
# The installed program finds its windows: its main window comes up with
# the welcome task.
rm -f "$prefix/bin/nudgel.Ini"
open_and_close_main_window 1 env LC_ALL=C.UTF-8 "$prefix/bin/nudgel"
for f in share/applications/io.github.nudgel.Nudgel.desktop share/icons/hicolor/scalable/apps/nudgel.svg \
  share/man/man1/nudgel.1.gz share/doc/nudgel/copyright share/doc/nudgel/changelog.gz \
  share/metainfo/io.github.nudgel.Nudgel.metainfo.xml; do
  perms=$(stat -c %a "$prefix/$f")
  [ "$perms" = 644 ] || fail "$f has mode $perms, not 644"
done
# Nothing for the check at login unless it was asked for.
if find "$prefix" -path '*autostart*' | grep -q .; then fail "an autostart entry was installed without the option"; fi

# The menu entry names the installed program, quoted because of the space.
check_entry "$prefix/share/applications/io.github.nudgel.Nudgel.desktop" \
  Type=Application Name=Nudgel Categories="Utility;" Icon=nudgel Terminal=false \
  Exec="\"$prefix/bin/nudgel\""
comment=$(entry_value "$prefix/share/applications/io.github.nudgel.Nudgel.desktop" Comment)
grep -qE '[äöüß]|Termin|Erinner' <<<"$comment" || fail "the Comment '$comment' is not German"
# The entry's Icon is the name of the installed icon file.
icon=$(entry_value "$prefix/share/applications/io.github.nudgel.Nudgel.desktop" Icon)
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon file for Icon=$icon"

# The man page is a gzip file of the page.
zcat "$prefix/share/man/man1/nudgel.1.gz" | head -1 | grep -q '^\.TH NUDGEL 1' || fail "nudgel.1.gz is not the man page"

# The installed program finds its INI file beside itself. Each row: the file
# before the run ("-" for none), the exit status, and a line the file then
# holds. The dates are in the C locale's short format.
ini="$prefix/bin/nudgel.Ini"
while IFS='|' read -r before status holds; do
  rm -f "$ini"
  [ "$before" = - ] || printf '%b' "$before" >"$ini"
  set +e
  run_check_only "$prefix/bin/nudgel" >"$work/out" 2>"$work/err"
  got=$?
  set -e
  [ "$got" = "$status" ] || fail "CHECKONLY with '$before' ended with $got, not $status: $(cat "$work/err")"
  if [ "$status" = 0 ]; then
    [ ! -s "$work/err" ] || fail "CHECKONLY with '$before' wrote to stderr: $(cat "$work/err")"
  else
    [ "$(wc -l <"$work/err")" = 1 ] && grep -q '^nudgel: ' "$work/err" ||
      fail "CHECKONLY with '$before' did not print one line on stderr: $(cat "$work/err")"
  fi
  grep -qxF "$holds" "$ini" 2>/dev/null || fail "after CHECKONLY with '$before', $ini lacks '$holds'"
done <<'ROWS'
-|0|Message0=Welcome to Nudgel 2.0!
[Tasks]\nTaskCount=1\nDate0=(1/1/1999)\nMessage0=Kaffee\nEnabled0=1\n|0|[Settings]
[Tasks]\nTaskCount=1\nDate0=1/1/1999\nMessage0=Kaffee\nEnabled0=1\n|1|Message0=Kaffee
ROWS

# Where the directory is not writable for the user (as /usr/bin is), the
# file is the user's own in their data directory: the check at login makes
# it there, without a display, and writes nothing beside the program. Root
# writes everywhere, so the program runs as nobody, with a home of its own.
rm -f "$ini"
home="$work/home of nobody"
mkdir -p "$home"
if [ "$(id -u)" -eq 0 ]; then
  chmod -R a+rX "$work"
  chown nobody "$home"
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
else
  chmod a-w "$prefix/bin"
  as_user=()
fi
set +e
"${as_user[@]}" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME HOME="$home" LC_ALL=C.UTF-8 \
  "$prefix/bin/nudgel" CHECKONLY >/dev/null 2>"$work/err"
got=$?
set -e
[ "$got" = 0 ] || fail "CHECKONLY in a directory it cannot write ended with $got: $(cat "$work/err")"
grep -qxF 'Message0=Welcome to Nudgel 2.0!' "$home/.local/share/nudgel/nudgel.Ini" 2>/dev/null ||
  fail "CHECKONLY in a directory it cannot write made no file in the data directory"
[ ! -e "$ini" ] || fail "nudgel.Ini was made in a directory the user cannot write"
# The normal start finds the same file: a task added there is in it.
add_task_in_main_window 1 "Blumen giessen" "${as_user[@]}" env -u XDG_DATA_HOME HOME="$home" LC_ALL=C.UTF-8 \
  "$prefix/bin/nudgel"
grep -qxF 'Message0=Blumen giessen' "$home/.local/share/nudgel/nudgel.Ini" 2>/dev/null ||
  fail "the task added was not saved to the data directory: $(cat "$home/.local/share/nudgel/nudgel.Ini")"
[ ! -e "$ini" ] || fail "nudgel.Ini was made in a directory the user cannot write"
chmod u+w "$prefix/bin"

finish
