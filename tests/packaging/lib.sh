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
