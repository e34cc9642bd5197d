#pragma once
// The program's one owner of the tasks, without any window: the INI file's
// lock, the file as read, the task list with its settings, and where the
// start-up stands. It loads, applies the due rule, and saves, taking in
// what another program wrote meanwhile. The check at login uses it alone;
// the windows show it and change it through it.
#include "core/dates/clock.h"
#include "core/ini/ini_file.h"
#include "core/store/stored_tasks.h"
#include "put_off.h"
#include "run_reminders.h"
#include "start_up.h"
#include "task_session_listener.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TSingleInstance;

class TaskSession {
 public:
  // `lock` holds the file's lock (taken before the file is read), or is
  // null where none is kept (tests of the session alone). `clock` gives the
  // moment of a change the user makes (a task set, a merge) to the due rule.
  TaskSession(std::string iniFileName, bool checkOnly, std::unique_ptr<TSingleInstance> lock,
              TClock clock = CurrentMoment);
  ~TaskSession();
  TaskSession(const TaskSession&) = delete;
  TaskSession& operator=(const TaskSession&) = delete;

  const std::string& IniFileName() const { return FIniFileName; }
  bool CheckOnly() const { return FCheckOnly; }
  TSingleInstance* Lock() const { return FLock.get(); }

  // The start: writes the default file where there is none, reads the
  // file once and loads the tasks, takes in the changes an earlier save
  // could not write (recovery_file.h, with a notice); unless the file is
  // damaged, applies the due rule.
  void Load(RealMoment now);
  // What the start does next (start_up.h).
  TStartUpStep NextStep() const;
  // After the damaged-file box: the task section written anew, then the due rule.
  void Repair(RealMoment now);
  // The failure the start met, for its one report; afterwards none.
  std::optional<EIniFileError> TakeError();
  const std::optional<EIniFileError>& Error() const { return FError; }
  void SetError(const EIniFileError& error) { FError = error; }
  // The reminders the start found, for the reminder window; afterwards none.
  std::vector<Reminder> TakeReminders();
  // A check while the program runs (handed over by a later start, or the
  // timer's): the due rule on the tasks as they are now, with the setting
  // as it is now. Gives a reminder for every task that came due and was not
  // reminded of in this run, unticking them with auto-deactivate.
  std::vector<Reminder> CheckAgain(RealMoment now);
  // What the reminder window lists.
  const std::vector<Reminder>& Listed() const { return FReminders.Listed(); }
  // "Später erinnern": every listed task is put off, stays ticked, and is
  // due again from the end of the put-off; none is listed then. A
  // repeating task goes back to the occurrence it reminded of; one listed
  // ahead is listed again then.
  void PutOffListed(TPutOff choice, RealMoment now);
  // The earliest coming moment at which a task comes due, as far as the
  // session knows: none where no enabled task ever will.
  std::optional<RealMoment> NextDueMoment() const { return FReminders.NextDue(); }

  // Everyone who follows the session's changes (task_session_listener.h),
  // until they stop; a listener outlives its listening.
  void Listen(TaskSessionListener& listener);
  void StopListening(TaskSessionListener& listener);

  // The start read the file (else the list holds only what was added since).
  bool HasRead() const { return FFile.has_value(); }

  // The tasks in the list's order, row 0 at the top. The windows change
  // them by who they are, never by their row.
  const TaskList& Tasks() const { return FTasks.Rows; }
  // Where the task stands now, or none once it is deleted (found by id, no search).
  std::optional<std::size_t> RowOf(TaskId task) const { return FTasks.Rows.IndexOf(task); }
  // The task, or null once it is deleted.
  const Task* FindTask(TaskId task) const;
  // A task at the top of the list, its texts as given.
  TaskId AddTask(const Task& task);
  // The user's new task at the top, ticked, dated with the day's short date text.
  TaskId AddTask(const TDate& date, std::string_view message);
  void DeleteTask(TaskId task);
  void SetEnabled(TaskId task, bool enabled);
  void SetMessage(TaskId task, std::string_view message);
  // The edit dialog's OK: the day's short date text, the message and the
  // tick; a date set anew ends the task's put-off.
  // The rules go only where given: a key the core cannot read stays as it
  // is until the user sets another.
  struct TaskEdit {
    TDate Date;
    std::string_view Message;
    bool Enabled = true;
    std::optional<TRepeat> Repeat = std::nullopt;
    std::optional<unsigned> DaysAhead = std::nullopt;
  };
  void EditTask(TaskId task, const TaskEdit& edit);
  // How the task repeats and how many days ahead it reminds (0: not
  // ahead), as the edit dialog shows them; a key the core cannot read
  // shows as none.
  TRepeat Repeat(TaskId task) const;
  unsigned DaysAhead(TaskId task) const;
  // The settings (task_settings.h); a control sets its own, and every one
  // that shows a setting follows the announcement.
  const TaskSettings& Settings() const { return FTasks.Settings; }
  void SetSetting(bool TaskSettings::*setting, bool on);

  // Writes the setting and every task. Where the file is no longer the one
  // read (another program saved it, or this start could not read it), the
  // file is read again and this program's changes go into what it holds
  // now (task_merge.h); without changes of its own it leaves that file
  // alone. Against a file that keeps changing it tries for a few seconds.
  // Raises EIniFileError; this program's changes then go into a recovery
  // file, which the next start takes in (its reason says where): nothing
  // is lost either way.
  void Save();
  // How long a save tries against a file that keeps changing.
  static constexpr std::chrono::milliseconds kSaveRetryTime{3000};
  // Where the last failed save kept this program's changes, as a sentence
  // for the user; empty where it kept none.
  std::string KeptChangesText() const;

 private:
  void SaveOnce();
  void TakeWrittenAsRead();
  void ScanDue(RealMoment now);
  void TakeInRecoveredChanges();
  // The changes of this program written to a recovery file, where it has
  // any; the error then says where.
  EIniFileError KeepUnsaved(const EIniFileError& error);
  // The recovery files whose changes the file holds now go.
  void ForgetRecovered();
  void TaskSet(std::size_t index);
  void AnnounceUnticked(const std::vector<Reminder>& reminders);
  // Tells every listener that listened when it began and still does at its
  // turn: one that a listener adds meanwhile hears the next announcement.
  template <class Announcement>
  void Announce(const Announcement& announce);
  // The file's lock follows every new file a save puts in the file's place.
  TNewFileHook LockFollowsNewFile() const;

  std::string FIniFileName;
  bool FCheckOnly;
  std::unique_ptr<TSingleInstance> FLock;
  TClock FClock;
  std::optional<TIniFile> FFile;  // the file as last read or written; none where it could not be read
  StoredTasks FTasks;
  RunReminders FReminders;
  std::vector<Reminder> FStartReminders;
  std::optional<EIniFileError> FError;
  std::vector<std::string> FRecovered;  // recovery files taken in, as the system names them
  std::string FKeptIn;                  // the recovery file the last failed save wrote
  std::vector<TaskSessionListener*> FListeners;
};
