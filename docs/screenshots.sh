#!/usr/bin/env bash
# Takes the screenshots of the README and of the AppStream entry (docs/*.png):
# the reminder window, the main window and the edit dialog as a German user
# sees them (de_DE.UTF-8: German texts and dates), from the built program and
# a sample file, under a private Xvfb with openbox. Rerun it after a change
# to a window, look at the pictures, and commit them:
#   docs/screenshots.sh [build/nudgel]
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
if [ -z "${NUDGEL_SCREENSHOTS_DISPLAY:-}" ]; then
  NUDGEL_SCREENSHOTS_DISPLAY=1 exec "$here/../tests/support/with-display" "$0" "$@"
fi
nudgel=$(readlink -f "${1:-$here/../build/nudgel}")
dir=$(mktemp -d)
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
cp "$nudgel" "$(dirname "$nudgel")/nudgel-windows.so" "$dir/"
export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 LANGUAGE=de
today=$(date +%d.%m.%Y)
cat >"$dir/nudgel.Ini" <<INI
[Settings]
AutoDeactivateTasks=1
[Tasks]
TaskCount=5
Date0=$today
Message0=Zahnarzttermin um 15 Uhr – Versichertenkarte mitnehmen
Enabled0=1
Date1=$today
Message1=Geburtstagsgeschenk für Oma besorgen
Enabled1=1
Date2=24.12.2030
Message2=Weihnachtsbaum schmücken
Enabled2=1
Repeat2=yearly
Ahead2=3
Date3=31.01.2031
Message3=Steuererklärung abgeben
Enabled3=1
Date4=(01.01.2020)
Message4=Geparkter Task
Enabled4=0
INI
# A window is drawn a moment after it maps.
shot() {
  sleep 1
  import -frame -window "$1" "$here/$2"
  echo "docs/$2"
}
find_window() { xdotool search --sync --onlyvisible --name "$1" | head -n1; }

"$dir/nudgel" &
pid=$!
reminders=$(find_window '^Aktuelle Termine - Nudgel$')
shot "$reminders" reminder-window.png
xdotool windowactivate --sync "$reminders" key Escape
main=$(find_window '^Nudgel 2 - ')
xdotool windowactivate --sync "$main"
xdotool type --delay 5 "Neuer Task"
shot "$main" main-window.png
xdotool key --clearmodifiers ctrl+a BackSpace
# A double-click on the list's third row (Weihnachtsbaum) opens it for editing.
xdotool mousemove --window "$main" 200 100 click --repeat 2 --delay 80 1
dialog=$(find_window '^Task bearbeiten$')
shot "$dialog" edit-dialog.png
xdotool key --clearmodifiers Escape
xdotool windowactivate --sync "$main" key --clearmodifiers alt+F4
wait "$pid"
pid=""
