# Installs the desktop entries. Runs at install time, because only then is the
# prefix known (cmake --install --prefix, cpack): each entry's Exec line gets
# the absolute path of the installed executable, so that the menu and the
# check at login find it even where its directory is not on PATH.
#
# Set by packaging/CMakeLists.txt before this script runs:
#   NUDGEL_ENTRY_SOURCE_DIR   where the menu entry, nudgel-autostart.desktop and the units are
#   NUDGEL_ENTRY_WORK_DIR     a directory in the build tree for the rewritten entries
#   NUDGEL_BINDIR, NUDGEL_DATADIR, NUDGEL_SYSCONFDIR   as in GNUInstallDirs
#   NUDGEL_INSTALL_AUTOSTART  ON to install the autostart entry and the timer for
#                             any prefix; the prefix /usr always has them

function(nudgel_install_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(path "${dir}")
  else()
    set(path "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  string(REGEX REPLACE "/+" "/" path "${path}")
  string(REGEX REPLACE "(.)/$" "\\1" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# The configuration directory as GNUInstallDirs makes it for the prefix: the
# system's /etc for / and /usr, else one inside the prefix.
function(nudgel_sysconf_path out)
  if(NOT IS_ABSOLUTE "${NUDGEL_SYSCONFDIR}" AND CMAKE_INSTALL_PREFIX MATCHES "^/(usr/?)?$")
    set(${out} "/${NUDGEL_SYSCONFDIR}" PARENT_SCOPE)
  else()
    nudgel_install_path(path "${NUDGEL_SYSCONFDIR}")
    set(${out} "${path}" PARENT_SCOPE)
  endif()
endfunction()

# The program's path as an Exec argument: quoted where it holds anything but
# the plainest characters, with the desktop entry's own escapes on top.
function(nudgel_exec_argument out path)
  string(REPLACE "%" "%%" arg "${path}")
  if(NOT arg MATCHES "^[A-Za-z0-9/._+,@=-]+$")
    string(REPLACE "\\" "\\\\" arg "${arg}")
    string(REPLACE "\"" "\\\"" arg "${arg}")
    string(REPLACE "`" "\\`" arg "${arg}")
    string(REPLACE "$" "\\$" arg "${arg}")
    set(arg "\"${arg}\"")
  endif()
  string(REPLACE "\\" "\\\\" arg "${arg}")
  set(${out} "${arg}" PARENT_SCOPE)
endfunction()

# Copies an entry into the work directory with its Exec line (and its
# TryExec line, where it has one) rewritten and installs it as
# <destination>/<name>.
function(nudgel_install_entry source destination name)
  file(READ "${NUDGEL_ENTRY_SOURCE_DIR}/${source}" content)
  string(FIND "${content}" "\nExec=nudgel" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${source} has no line Exec=nudgel")
  endif()
  nudgel_install_path(bindir "${NUDGEL_BINDIR}")
  nudgel_exec_argument(program "${bindir}/nudgel")
  string(REPLACE "\nExec=nudgel" "\nExec=${program}" content "${content}")
  # TryExec is a plain string: the path with only its backslashes escaped.
  # An entry left behind by a removed package (a conffile stays) is then
  # passed over in silence instead of failing at every login.
  string(REPLACE "\\" "\\\\" tryexec "${bindir}/nudgel")
  string(REPLACE "\nTryExec=nudgel\n" "\nTryExec=${tryexec}\n" content "${content}")
  # A directory of its own, as installs (cpack, tests) may run side by side.
  string(RANDOM LENGTH 16 unique)
  set(staged "${NUDGEL_ENTRY_WORK_DIR}/${unique}/${name}")
  file(WRITE "${staged}" "${content}")
  file(INSTALL DESTINATION "${destination}" TYPE FILE
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES "${staged}")
  file(REMOVE_RECURSE "${NUDGEL_ENTRY_WORK_DIR}/${unique}")
endfunction()

# The program's path in ExecStart: quoted, with systemd's escapes, where it
# holds anything but the plainest characters.
function(nudgel_unit_argument out path)
  string(REPLACE "%" "%%" arg "${path}")
  if(NOT arg MATCHES "^[A-Za-z0-9/._+,@=-]+$")
    string(REPLACE "\\" "\\\\" arg "${arg}")
    string(REPLACE "\"" "\\\"" arg "${arg}")
    string(REPLACE "$" "$$" arg "${arg}")
    set(arg "\"${arg}\"")
  endif()
  set(${out} "${arg}" PARENT_SCOPE)
endfunction()

# Installs the systemd user units of the check at every day change, the
# timer enabled for every user by the link systemd follows in
# timers.target.wants: enabled without any maintainer script.
function(nudgel_install_units destination)
  nudgel_install_path(bindir "${NUDGEL_BINDIR}")
  nudgel_unit_argument(program "${bindir}/nudgel")
  string(RANDOM LENGTH 16 unique)
  set(staged "${NUDGEL_ENTRY_WORK_DIR}/${unique}")
  file(READ "${NUDGEL_ENTRY_SOURCE_DIR}/nudgel-check.service" content)
  string(REPLACE "\nExecStart=nudgel " "\nExecStart=${program} " content "${content}")
  file(WRITE "${staged}/nudgel-check.service" "${content}")
  file(INSTALL DESTINATION "${destination}" TYPE FILE PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
       FILES "${staged}/nudgel-check.service" "${NUDGEL_ENTRY_SOURCE_DIR}/nudgel-check.timer")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${destination}/timers.target.wants")
  file(CREATE_LINK ../nudgel-check.timer "$ENV{DESTDIR}${destination}/timers.target.wants/nudgel-check.timer" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${destination}/timers.target.wants/nudgel-check.timer")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
  file(REMOVE_RECURSE "${staged}")
endfunction()

if(NOT CMAKE_INSTALL_COMPONENT OR CMAKE_INSTALL_COMPONENT STREQUAL "Unspecified")
  nudgel_install_path(datadir "${NUDGEL_DATADIR}")
  # Named by the program's id, as its AppStream entry wants.
  nudgel_install_entry(io.github.nudgel.Nudgel.desktop "${datadir}/applications" io.github.nudgel.Nudgel.desktop)
  # Only with the prefix /usr does the session read them where they land.
  nudgel_install_path(prefix "${CMAKE_INSTALL_PREFIX}")
  if(NUDGEL_INSTALL_AUTOSTART OR prefix STREQUAL "/usr")
    nudgel_sysconf_path(sysconfdir)
    nudgel_install_entry(nudgel-autostart.desktop "${sysconfdir}/xdg/autostart" nudgel.desktop)
    nudgel_install_units("${prefix}/lib/systemd/user")
  endif()
endif()
