#!/usr/bin/env bash
# cpack -G DEB builds a package that holds exactly the program's files, owned
# by root, declares a dependency for every library the executable links,
# passes lintian, appstreamcli and desktop-file-validate without an error or
# a warning, has no maintainer script, and whose program, once installed,
# keeps root's tasks out of /usr and a normal user's tasks across starts,
# and leaves nothing once purged. It is installed into a root of the test's
# own, never into the machine's. Runs under tests/support/with-display;
# installing needs root (else that part is skipped).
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
  etc/xdg/autostart/nudgel.desktop \
  usr/bin/nudgel \
  usr/lib/$(gcc -print-multiarch)/nudgel/nudgel-windows.so \
  usr/lib/systemd/user/nudgel-check.service \
  usr/lib/systemd/user/nudgel-check.timer \
  usr/lib/systemd/user/timers.target.wants/nudgel-check.timer \
  usr/share/applications/io.github.nudgel.Nudgel.desktop \
  usr/share/doc/nudgel/changelog.gz \
  usr/share/doc/nudgel/copyright \
  usr/share/icons/hicolor/scalable/apps/nudgel.svg \
  usr/share/man/man1/nudgel.1.gz \
  usr/share/metainfo/io.github.nudgel.Nudgel.metainfo.xml | LC_ALL=C sort)"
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
for elf in usr/bin/nudgel usr/lib/$(gcc -print-multiarch)/nudgel/nudgel-windows.so; do
  needed=$(readelf -d "$root/$elf" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [ -n "$needed" ] || fail "readelf found no needed libraries in $elf"
  for library in $needed; do
    # ldd names the dynamic loader by its path, every other library by its name and then its path.
    path=$(ldd "$root/$elf" | awk -v l="$library" '{ n = split($1, part, "/") } $1 == l { print $3 } n > 1 && part[n] == l { print $1 }')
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

# The packaged files: the menu entry runs /usr/bin/nudgel and is named by the
# AppStream id, the documents Debian wants are there, the man page is
# compressed, and the archive's checks pass.
metainfo="$root/usr/share/metainfo/io.github.nudgel.Nudgel.metainfo.xml"
check_entry "$root/usr/share/applications/io.github.nudgel.Nudgel.desktop" Name=Nudgel Exec=/usr/bin/nudgel Icon=nudgel \
  StartupWMClass=nudgel
# The check runs at every login, and at every day change: the autostart
# entry is a conffile, the timer is enabled for every user by its link.
check_entry "$root/etc/xdg/autostart/nudgel.desktop" Exec="/usr/bin/nudgel CHECKONLY"
grep -q '^-.* \./etc/xdg/autostart/nudgel\.desktop$' <<<"$listing" || fail "the autostart entry is not a plain file"
grep -q '^l.* \./usr/lib/systemd/user/timers\.target\.wants/nudgel-check\.timer -> \.\./nudgel-check\.timer$' <<<"$listing" ||
  fail "the timer is not enabled for every user"
grep -qxF 'ExecStart=/usr/bin/nudgel CHECKONLY' "$root/usr/lib/systemd/user/nudgel-check.service" ||
  fail "the service does not run /usr/bin/nudgel CHECKONLY"
id=$(xmllint --xpath 'string(/component/id)' "$metainfo")
[ "$id.desktop" = io.github.nudgel.Nudgel.desktop ] || fail "the AppStream id $id does not name the menu entry"
launchable=$(xmllint --xpath 'string(/component/launchable)' "$metainfo")
[ "$launchable" = io.github.nudgel.Nudgel.desktop ] || fail "the AppStream entry launches $launchable"
for field in name summary; do
  german=$(xmllint --xpath "string(/component/$field[@xml:lang='de'])" "$metainfo")
  [ -n "$german" ] || fail "the AppStream entry has no German $field"
done
gzip -t "$root/usr/share/man/man1/nudgel.1.gz" || fail "the man page is not gzip"
head -1 "$root/usr/share/doc/nudgel/copyright" |
  grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not machine-readable"
zcat "$root/usr/share/doc/nudgel/changelog.gz" | head -1 | grep -q "^nudgel ($version) " ||
  fail "changelog.gz does not start with version $version"
dpkg-deb -e "$deb" "$work/control"
[ "$(cat "$work/control/conffiles" 2>/dev/null)" = /etc/xdg/autostart/nudgel.desktop ] ||
  fail "the conffiles are: $(cat "$work/control/conffiles" 2>/dev/null)"
for script in preinst postinst prerm postrm; do
  [ ! -e "$work/control/$script" ] || fail "the package has a $script: $(cat "$work/control/$script")"
done
check_metadata "$deb" "$root"

# The unpacked program, run from a directory its user may write, keeps its
# file beside itself.
set +e
run_check_only "$root/usr/bin/nudgel" 2>"$work/err"
status=$?
set -e
[ "$status" = 0 ] || fail "the unpacked program ended with $status: $(cat "$work/err")"
grep -qxF 'TaskCount=1' "$root/usr/bin/nudgel.Ini" 2>/dev/null || fail "the unpacked program made no nudgel.Ini beside itself"

# Installed, into a root of the test's own with a dpkg database of its own
# (which knows the machine's packages the package depends on, so that dpkg
# checks the dependencies for real): the machine's /usr and its dpkg
# database stay as they are, and runs side by side do not meet.
dpkg() { PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin" command dpkg "$@"; }  # wants ldconfig on PATH
instroot="$work/installed"
mkdir -p "$instroot/var/lib/dpkg/info" "$instroot/var/lib/dpkg/updates"
# A name no package has is a virtual one (qt6-base-abi): the package that
# provides it comes along.
providers=$(dpkg-query -W -f='${Package} ${Provides}\n' | tr -d ',' | sed 's/([^)]*)//g')
installed=()
for name in $names; do
  if dpkg-query -s "$name" >/dev/null 2>&1; then
    installed+=("$name")
  else
    provider=$(awk -v n="$name" '{ for (i = 2; i <= NF; i++) if ($i == n) { print $1; exit } }' <<<"$providers")
    [ -n "$provider" ] && installed+=("$provider") || fail "no installed package is or provides $name"
  fi
done
mapfile -t installed < <(printf '%s\n' "${installed[@]}" | sort -u)
dpkg-query -s "${installed[@]}" >"$instroot/var/lib/dpkg/status"
for package in $(dpkg-query -W -f='${binary:Package}\n' "${installed[@]}"); do
  : >"$instroot/var/lib/dpkg/info/$package.list"
done
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the package is not installed" >&2
  finish
fi
dpkg --root="$instroot" -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i failed"; finish; }
[ "$(dpkg-query --root="$instroot" -W -f='${Status}' nudgel)" = "install ok installed" ] || fail "dpkg did not install nudgel"

# The installed tree run as /usr: a mount namespace of the command's own
# lays it over the machine's /usr, with an upper layer of its own that
# catches every write, so that what the program writes into /usr shows
# there and nowhere else. The command takes the place of the shell that
# calls this (a subshell, or one started with &). Arguments: the upper
# layer, then the command.
in_usr() {
  local upper=$1
  shift
  mkdir -p "$upper/layer" "$upper/work"
  exec unshare --mount --propagation private sh -c \
    'mount -t overlay overlay -o "lowerdir=$0/usr:/usr,upperdir=$1/layer,workdir=$1/work" /usr && shift && exec "$@"' \
    "$instroot" "$upper" "$@"
}
written_to_usr() { (cd "$1/layer" && find . -mindepth 1 | sed 's|^\./|/usr/|'); }
if ! unshare --mount true 2>/dev/null; then
  echo "no mount namespace can be made here: the installed program is not run as /usr/bin/nudgel" >&2
  finish
fi

# Root's check at login from /usr/bin (which root may write) keeps root's
# tasks in root's own data directory and writes nothing into /usr.
roothome="$work/root home"
mkdir -p "$roothome"
mkdir -m 0700 "$work/root-runtime"
set +e
(in_usr "$work/upper-root" env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME="$roothome" \
  XDG_RUNTIME_DIR="$work/root-runtime" LC_ALL=C.UTF-8 /usr/bin/nudgel CHECKONLY) 2>"$work/err"
status=$?
set -e
[ "$status" = 0 ] || fail "root's check from /usr/bin ended with $status: $(cat "$work/err")"
[ -z "$(written_to_usr "$work/upper-root")" ] || fail "root's run wrote into /usr: $(written_to_usr "$work/upper-root")"
grep -qxF 'TaskCount=1' "$roothome/.local/share/nudgel/nudgel.Ini" 2>/dev/null ||
  fail "root's tasks are not in root's ~/.local/share/nudgel/nudgel.Ini"

# A normal user's tasks survive a restart: they live in the user's data
# directory, and /usr holds no INI file.
home="$work/home"
mkdir -p "$home" "$work/user-runtime"
chmod a+rx "$work"
chown nobody "$home" "$work/user-runtime"
chmod 0700 "$work/user-runtime"
as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups
  env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$work/user-runtime" LC_ALL=C.UTF-8)
add_task_in_main_window 1 "Steuererklaerung" in_usr "$work/upper-user1" "${as_user[@]}" /usr/bin/nudgel
# Dated today, the task is due at the next start: the reminder window
# lists it. The end of the session (SIGTERM) then saves and ends.
in_usr "$work/upper-user2" "${as_user[@]}" /usr/bin/nudgel >/dev/null 2>"$work/err" &
pid=$!
wait_for_window "$pid" '^Aktuelle Termine - Nudgel$' >/dev/null ||
  fail "the restarted program did not remind of the task: $(cat "$work/err")"
kill -TERM "$pid" 2>/dev/null || true
status=0
wait_bounded "$pid" || status=$?
[ "$status" = 0 ] || fail "the installed program ended with $status on SIGTERM: $(cat "$work/err")"
grep -qxF 'Message0=Steuererklaerung' "$home/.local/share/nudgel/nudgel.Ini" 2>/dev/null ||
  fail "the user's task is not in ~/.local/share/nudgel/nudgel.Ini"
for upper in "$work/upper-user1" "$work/upper-user2"; do
  [ -z "$(written_to_usr "$upper")" ] || fail "the user's run wrote into /usr: $(written_to_usr "$upper")"
done

# Purged, the package leaves nothing but the database it was recorded in.
dpkg --root="$instroot" --purge nudgel >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg --purge failed"; }
left=$(cd "$instroot" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg' \
  -not -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "the purged package left: $(echo $left)"

finish
