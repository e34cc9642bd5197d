#!/usr/bin/env bash
# The man page formats without a warning and has the sections a user looks
# for; the icon is a well-formed square SVG that renders at menu size; the
# entries in the source tree (the ones a user copies by hand) validate.
# Usage: docs_test.sh <source directory>
source "$(dirname "$0")/lib.sh"
packaging="$1/packaging"

warnings=$(groff -man -Tutf8 -ww -z "$packaging/nudgel.1" 2>&1) || fail "groff failed on nudgel.1"
[ -z "$warnings" ] || fail "groff warns about nudgel.1: $warnings"
page=$(groff -man -Tutf8 -P-c -P-b -P-u "$packaging/nudgel.1" 2>/dev/null)
# Each row: a heading, and a word that section must hold.
while IFS='|' read -r heading word; do
  section=$(awk -v h="$heading" '$0 == h { on = 1; next } /^[A-Z]/ { on = 0 } on' <<<"$page")
  [ -n "$section" ] || { fail "nudgel.1 has no section $heading"; continue; }
  grep -qF -- "$word" <<<"$section" || fail "the section $heading of nudgel.1 does not mention $word"
done <<'ROWS'
SYNOPSIS|CHECKONLY
FILES|.Ini
FILES|AutoDeactivateTasks
FILES|TaskCount
FILES|Unable to write to
FILES|Snooze<i>
FILES|Repeat<i>
FILES|Ahead<i>
FILES|Listed<i>
FILES|yearly,29
ON TIME|systemd-run --user --no-block --on-calendar
ON TIME|slept
EXIT STATUS|DISPLAY
AUTOSTART|~/.config/autostart
AUTOSTART|Hidden=true
AUTOSTART|/etc/xdg/autostart
OPTIONS|--help
OPTIONS|--version
OPTIONS|counts
ONE PROGRAM PER FILE|XDG_RUNTIME_DIR
DAY CHANGE|nudgel-check.timer
DAY CHANGE|systemctl --user
THE REMINDER ON EACH DESKTOP|XWayland
THE REMINDER ON EACH DESKTOP|org.freedesktop.Notifications
ROWS

svg="$packaging/nudgel.svg"
xmllint --noout "$svg" || fail "nudgel.svg is not well-formed"
root=$(xmllint --xpath 'local-name(/*)' "$svg")
[ "$root" = svg ] || fail "nudgel.svg's root is $root"
read -r _ _ w h <<<"$(xmllint --xpath 'string(/*/@viewBox)' "$svg")"
[ -n "$w" ] && [ "$w" = "$h" ] || fail "nudgel.svg's viewBox is not square: $w x $h"
for size in 16 48; do
  rsvg-convert -w "$size" -h "$size" "$svg" -o "$work/icon$size.png" || { fail "nudgel.svg does not render at $size"; continue; }
  # Something is drawn, and not just a filled square: the mean opacity.
  coverage=$(convert "$work/icon$size.png" -alpha extract -format '%[fx:int(mean*100)]' info:)
  [ "$coverage" -ge 20 ] && [ "$coverage" -le 90 ] || fail "nudgel.svg covers $coverage% of its square at $size"
done

# The AppStream entry's screenshots are the pictures in docs/ (which
# docs/screenshots.sh takes), each a PNG.
images=$(xmllint --xpath '//screenshot/image/text()' "$packaging/io.github.nudgel.Nudgel.metainfo.xml" 2>/dev/null || true)
[ "$(wc -w <<<"$images")" -eq 3 ] || fail "the AppStream entry has not three screenshots: $images"
for image in $images; do
  name=${image##*/main/}
  [ "$name" != "$image" ] || { fail "the screenshot $image is not a file of the repository"; continue; }
  file -b "$1/$name" 2>/dev/null | grep -q '^PNG image data' || fail "the screenshot $name is no PNG in the tree"
done

for entry in io.github.nudgel.Nudgel.desktop nudgel-autostart.desktop; do
  check_entry "$packaging/$entry" Name=Nudgel Icon=nudgel
done
check_entry "$packaging/nudgel-autostart.desktop" Exec="nudgel CHECKONLY"

finish
