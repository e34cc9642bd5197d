#pragma once
// A timer of the user's service manager (systemd --user) that starts a
// command at a moment of real time: nothing of the program needs to run
// until then. Plain C++ and POSIX: the check at login arms it.
//
// What is armed is kept where the next run finds it: a small file in the
// user's own runtime directory ($XDG_RUNTIME_DIR, mode 0700), which names
// the manager that holds the timer. A run that would arm the same timer
// again spawns nothing. Every call to the manager's tools ends within a
// second in all, so that no end of a session waits on the manager.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct UserTimer {
  // The timers that this one replaces: every one whose name begins so.
  std::string Family;
  // Its own name: Family and what sets it apart, its moment and a digest of
  // its environment and command ("nudgel-due-…-20261216T091327Z-…"), so
  // that the same name is the same timer.
  std::string Unit;
  // When it elapses, as OnCalendar= reads it: "2026-12-16 09:13:27 UTC".
  std::string Calendar;
  std::chrono::sys_seconds At;
  // NAME=VALUE: the command's environment beyond the manager's own.
  std::vector<std::string> Environment;
  // What it starts, the program by its absolute path first.
  std::vector<std::string> Command;

  friend bool operator==(const UserTimer&, const UserTimer&) = default;
};

// Whether the user's service manager runs: its private socket is in
// $XDG_RUNTIME_DIR/systemd/, this user's, and someone answers on it (a
// socket file that a manager left behind counts as none).
bool UserManagerRuns();

enum class TArming {
  NoManager,     // no manager runs: nothing spawned
  AlreadyArmed,  // the timer is armed as it is: nothing spawned
  Armed,         // armed; the one of the family armed before is stopped
  Failed,        // the manager refused or did not answer in time: what was armed stays
  Off,           // the manager is stopping (ArmNoMoreTimers)
};

// Arms this timer as a transient timer (`systemd-run --user --no-block
// --on-calendar=…`, found on PATH) and then, only where that succeeded,
// stops the family's timer armed before (`systemctl --user --no-block stop`)
// where that one has not elapsed yet. A timer is a realtime timer: one
// whose moment passed while the machine slept elapses at the resume.
// Nothing is printed: the next check at login or at the day change
// reminds where arming fails.
TArming ArmUserTimer(const UserTimer& timer);

// The family's timer armed before, where it has not elapsed yet, is
// stopped: nothing is to come. Spawns nothing where none is armed.
void DisarmUserTimers(const std::string& family);

// From now on this process arms and stops nothing: the manager that would
// hold the timers is stopping (it ends this process), and a call to it
// would wait for its stop.
void ArmNoMoreTimers();

// Replaces the arming (tests record what would be armed); an empty function
// restores the service manager.
void SetUserTimerForTesting(std::function<void(const UserTimer&)> arm);
