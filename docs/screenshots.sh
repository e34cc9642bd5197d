#!/usr/bin/env bash
# Takes the README's screenshots of each window: run under
#   tests/support/with-display docs/screenshots.sh build/nudgel
set -euo pipefail
nudgel=$(readlink -f "$1")
out=$(dirname "$(readlink -f "$0")")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$nudgel" "$dir/"
cp "$(dirname "$nudgel")/nudgel-windows.so" "$dir/"  # the windows, which the program loads from beside itself
today=$(date +%m/%d/%y)
cat >"$dir/nudgel.Ini" <<INI
[Settings]
AutoDeactivateTasks=1
[Tasks]
TaskCount=4
Date0=$today
Message0=Zahnarzttermin um 15 Uhr – Versichertenkarte mitnehmen
Enabled0=1
Date1=$today
Message1=Geburtstagsgeschenk für Oma besorgen
Enabled1=1
Date2=12/24/30
Message2=Weihnachtsbaum schmücken
Enabled2=1
Repeat2=yearly
Ahead2=3
Date3=(01/01/20)
Message3=Geparkter Task
Enabled3=0
INI
shot() { import -frame -window "$1" "$out/$2"; }
find_window() { xdotool search --sync --onlyvisible --name "$1" | head -n1; }

"$dir/nudgel" &
pid=$!
reminders=$(find_window '^Aktuelle Termine - Nudgel$')
sleep 0.5
shot "$reminders" reminder-window.png
xdotool windowactivate --sync "$reminders" key Escape
main=$(find_window '^Nudgel 2 - ')
xdotool windowactivate --sync "$main"
xdotool type --delay 5 "Neuer Task"
sleep 0.5
shot "$main" main-window.png
xdotool key --clearmodifiers ctrl+a BackSpace Tab Down
sleep 0.3
xdotool key --clearmodifiers alt+t
dialog=$(find_window '^Task bearbeiten$')
sleep 0.5
shot "$dialog" edit-dialog.png
xdotool key --clearmodifiers Escape
xdotool windowactivate --sync "$main" key --clearmodifiers alt+F4
wait "$pid"
