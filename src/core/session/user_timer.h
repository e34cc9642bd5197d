#pragma once
// A timer of the user's service manager (systemd --user) that starts a
// command at a moment of the wall clock: nothing of the program needs to
// run until then. Plain C++ and POSIX: the check at login arms it.
#include <functional>
#include <string>
#include <vector>

struct UserTimer {
  // The timers that this one replaces: every one whose name begins so.
  std::string Family;
  // Its own name, Family and what sets it apart ("nudgel-due-…-20261216T101327").
  std::string Unit;
  // When, as OnCalendar= reads it in local time: "2026-12-16 10:13:27".
  std::string Calendar;
  // What it starts, the program by its absolute path first.
  std::vector<std::string> Command;

  friend bool operator==(const UserTimer&, const UserTimer&) = default;
};

// Whether the user's service manager runs: its private socket is in
// $XDG_RUNTIME_DIR/systemd/, where systemd-run --user reaches it.
bool UserManagerRuns();

// Stops the timers of the family (`systemctl --user stop 'Family*.timer'`)
// and arms this one as a transient timer (`systemd-run --user
// --on-calendar=…`), both found on PATH. A timer is a realtime timer: one
// whose moment passed while the machine slept elapses at the resume.
// Where no user manager runs, or the service manager refuses, nothing
// happens and nothing is printed: the next check at login or at the day
// change reminds instead.
void ArmUserTimer(const UserTimer& timer);

// Replaces the arming (tests record what would be armed); an empty function
// restores the service manager.
void SetUserTimerForTesting(std::function<void(const UserTimer&)> arm);
