#!/usr/bin/env bash
# cmake --install into a temporary prefix (one with a space in it, as a home
# directory may have) holds every file, only those, and no autostart entry;
# the menu entry validates and starts the installed program, and that
# program keeps its INI file beside itself, or says it cannot.
# Usage: install_test.sh <cmake> <build directory>
source "$(dirname "$0")/lib.sh"
cmake=$1 build=$2

prefix="$work/home of user/.local"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }

check_file_list "the installed tree" "$(file_list "$prefix")" "$(printf '%s\n' \
  bin/nudgel \
  share/applications/nudgel.desktop \
  share/icons/hicolor/scalable/apps/nudgel.svg \
  share/man/man1/nudgel.1.gz | LC_ALL=C sort)"

[ -x "$prefix/bin/nudgel" ] || fail "bin/nudgel is not executable"
# The installed program finds its windows: with a window system it stays
# running (in its main window) instead of ending with an error at once.
rm -f "$prefix/bin/nudgel.Ini"
set +e
QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 timeout 3 "$prefix/bin/nudgel" >/dev/null 2>"$work/err"
got=$?
set -e
[ "$got" = 124 ] || fail "the installed program ended with $got instead of showing its windows: $(cat "$work/err")"
for f in share/applications/nudgel.desktop share/icons/hicolor/scalable/apps/nudgel.svg share/man/man1/nudgel.1.gz; do
  perms=$(stat -c %a "$prefix/$f")
  [ "$perms" = 644 ] || fail "$f has mode $perms, not 644"
done
# Nothing for the check at login unless it was asked for.
if find "$prefix" -path '*autostart*' | grep -q .; then fail "an autostart entry was installed without the option"; fi

# The menu entry names the installed program, quoted because of the space.
check_entry "$prefix/share/applications/nudgel.desktop" \
  Type=Application Name=Nudgel Categories="Utility;" Icon=nudgel Terminal=false \
  Exec="\"$prefix/bin/nudgel\""
comment=$(entry_value "$prefix/share/applications/nudgel.desktop" Comment)
grep -qE '[äöüß]|Termin|Erinner' <<<"$comment" || fail "the Comment '$comment' is not German"
# The entry's Icon is the name of the installed icon file.
icon=$(entry_value "$prefix/share/applications/nudgel.desktop" Icon)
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

# Where the directory is not writable for the user the file cannot be made;
# the check at login then needs a window to say so and, without a display,
# ends with 1 and one line on stderr. Root ignores the permission bits, so it
# runs the program as nobody.
rm -f "$ini"
if [ "$(id -u)" -eq 0 ]; then
  chmod -R a+rX "$work"
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
else
  chmod a-w "$prefix/bin"
  as_user=()
fi
set +e
"${as_user[@]}" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 "$prefix/bin/nudgel" CHECKONLY \
  >/dev/null 2>"$work/err"
got=$?
set -e
chmod u+w "$prefix/bin"
[ "$got" = 1 ] || fail "CHECKONLY in a directory it cannot write ended with $got, not 1"
[ "$(wc -l <"$work/err")" = 1 ] && grep -q '^nudgel: ' "$work/err" ||
  fail "CHECKONLY in a directory it cannot write printed: $(cat "$work/err")"
[ ! -e "$ini" ] || fail "nudgel.Ini was made in a directory the user cannot write"

finish
