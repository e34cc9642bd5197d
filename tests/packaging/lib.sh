# Helpers shared by the packaging tests; sourced, not run.
set -euo pipefail

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

# A private temporary directory, removed at the end.
work=$(mktemp -d "${TMPDIR:-/tmp}/nudgel-packaging.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The value of a key in the [Desktop Entry] group of an entry.
entry_value() {
  awk -v key="$2" '
    /^\[/ { group = $0; next }
    group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
  ' "$1"
}

# Checks one installed desktop entry: it validates, and its keys hold what
# they must. Arguments: the entry, then key=value pairs.
check_entry() {
  local entry=$1
  shift
  if [ ! -f "$entry" ]; then
    fail "$entry is missing"
    return
  fi
  local out
  if ! out=$(desktop-file-validate "$entry" 2>&1) || [ -n "$out" ]; then
    fail "desktop-file-validate $entry: $out"
  fi
  local pair key want got
  for pair in "$@"; do
    key=${pair%%=*}
    want=${pair#*=}
    got=$(entry_value "$entry" "$key")
    [ "$got" = "$want" ] || fail "$entry: $key is '$got', not '$want'"
  done
}

# Lists the regular files and links under a directory, relative to it, sorted.
file_list() {
  (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
}

# Compares a list of files with the one expected and names every difference.
check_file_list() {
  local what=$1 got=$2 want=$3
  local missing extra
  missing=$(LC_ALL=C comm -13 <(echo "$got") <(echo "$want"))
  extra=$(LC_ALL=C comm -23 <(echo "$got") <(echo "$want"))
  [ -z "$missing" ] || fail "$what lacks: $(echo $missing)"
  [ -z "$extra" ] || fail "$what has more than it should: $(echo $extra)"
}

# Runs an installed nudgel for the check at login without any display.
run_check_only() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 "$1" CHECKONLY
}

# Waits, at most 30 s, until the process has a visible window whose name
# matches the pattern (run under tests/support/with-display); prints its id.
# Gives up at once when the process ends.
wait_for_window() {
  local pid=$1 pattern=$2 id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Waits, at most 30 s, for a process of this shell to end; returns its
# status, or 124 after killing it when it did not end.
wait_bounded() {
  local pid=$1
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return 124
  fi
  local status=0
  wait "$pid" || status=$?
  return "$status"
}

# Alt+F4, as the user closes the window. A window manager that has just
# started may miss the keys once: pressed again (at most three times) while
# the window stays and no other window appears.
close_window() {
  local win=$1 before now tries i
  before=$(xdotool search --onlyvisible --name . 2>/dev/null | sort || true)
  for tries in 1 2 3; do
    xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4
    for i in $(seq 100); do
      now=$(xdotool search --onlyvisible --name . 2>/dev/null | sort || true)
      grep -qx "$win" <<<"$now" || return 0
      [ -n "$(comm -13 <(echo "$before") <(echo "$now"))" ] && return 0
      sleep 0.05
    done
  done
}

# Starts an installed program with a window system, waits for its main
# window with the task count given, adds a task with the message (none for
# an empty one), then closes the window with Alt+F4. Arguments: the task
# count, the message, then the command (which may start with setpriv ...).
add_task_in_main_window() {
  local count=$1 message=$2
  shift 2
  "$@" >/dev/null 2>"$work/window-err" &
  local pid=$! win status=0
  if ! win=$(wait_for_window "$pid" "^Nudgel 2 - \[$count Task\(s\)\]\$"); then
    fail "$* showed no main window with $count task(s): $(cat "$work/window-err")"
    kill "$pid" 2>/dev/null || true
    wait_bounded "$pid" || true
    return
  fi
  if [ -n "$message" ]; then
    xdotool windowactivate --sync "$win" type --delay 5 "$message"
    xdotool windowactivate --sync "$win" key --clearmodifiers Return
    wait_for_window "$pid" "^Nudgel 2 - \[$((count + 1)) Task\(s\)\]\$" >/dev/null ||
      fail "the task '$message' was not added"
  fi
  close_window "$win"
  wait_bounded "$pid" || status=$?
  [ "$status" = 0 ] || fail "$* ended with $status after its main window closed: $(cat "$work/window-err")"
}

# Shows the main window with the task count given and closes it again.
open_and_close_main_window() {
  local count=$1
  shift
  add_task_in_main_window "$count" "" "$@"
}

# The checks a Debian archive makes: lintian with neither an error nor a
# warning, and the AppStream entry (its desktop entries go through
# check_entry).
check_metadata() {
  local deb=$1 root=$2 out metainfo
  out=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian fails: $out"
  if grep -E '^[EW]: ' <<<"$out"; then fail "lintian reports errors or warnings"; fi
  for metainfo in "$root"/usr/share/metainfo/*.metainfo.xml; do
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate $metainfo: $out"
    if grep -E '^[EW]: ' <<<"$out"; then fail "appstreamcli reports errors or warnings for $metainfo"; fi
  done
}
