#pragma once
// The task list: one task a row, each a date text, a message and whether it
// is enabled, in UTF-8, and the keys of its own a task may have beyond
// those (TaskExtras below: where the user put it off, how it repeats, how
// many days ahead it reminds); row 0 is the top of the list. The store reads it
// from the file, the session owns it while the program runs, the store
// saves it.
//
// A task's texts stay where they were read: the list may view a shared
// source text (the INI file as read) and copies only what is set later. A
// list of 100,000 tasks so costs its file's bytes and 40 bytes a task,
// instead of a converted copy of every text.
#include "core/dates/real_moment.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Who a task is while the program runs, whatever its texts and its place:
// given by the list that takes the task in, never written to the file.
using TaskId = std::uint32_t;

struct Task {
  std::string_view DateText;
  std::string_view Message;
  bool Enabled = true;
  TaskId Id = 0;  // 0: none yet; the list gives one

  // The same task content; who it is does not count.
  friend bool operator==(const Task& a, const Task& b) {
    return a.DateText == b.DateText && a.Message == b.Message && a.Enabled == b.Enabled;
  }
};

// A task's keys beyond the three every program knows, as the file keeps
// them (empty: none); what they mean is the core's. A value the program
// cannot read stays as it is, so that it is written back byte for byte.
struct TaskExtras {
  std::string_view PutOff;  // "Snooze": the end of a put-off (local_moment.h)
  std::string_view Repeat;  // "Repeat": the rule it comes back by (recurrence.h)
  std::string_view Ahead;   // "Ahead": how many days ahead it reminds (ahead.h)
  std::string_view Listed;  // "Listed": the day it was last listed ahead

  bool empty() const { return PutOff.empty() && Repeat.empty() && Ahead.empty() && Listed.empty(); }
  friend bool operator==(const TaskExtras&, const TaskExtras&) = default;
};

// One of the fields above, to set it alone.
using TaskExtra = std::string_view TaskExtras::*;

class TaskList {
 public:
  TaskList();
  // Tasks appended later may view `source` instead of copying from it.
  explicit TaskList(std::shared_ptr<const std::string> source);

  // The text tasks may view in place.
  const std::shared_ptr<const std::string>& Source() const { return FTexts->Source; }

  std::size_t size() const { return FRows.size(); }
  bool empty() const { return FRows.empty(); }
  const Task& operator[](std::size_t index) const { return FRows[index]; }
  std::vector<Task>::const_iterator begin() const { return FRows.begin(); }
  std::vector<Task>::const_iterator end() const { return FRows.end(); }

  void Append(std::string_view dateText, std::string_view message, bool enabled);
  // The task keeps who it is, where it has an id already.
  void Append(const Task& task) { Append(task, TaskExtras{}); }
  void Append(const Task& task, std::string_view putOff) { Append(task, TaskExtras{putOff, {}, {}, {}}); }
  void Append(const Task& task, const TaskExtras& extras);
  void Insert(std::size_t index, std::string_view dateText, std::string_view message, bool enabled);
  void Insert(std::size_t index, const Task& task);
  void Erase(std::size_t index);
  void SetDateText(std::size_t index, std::string_view dateText);
  void SetMessage(std::size_t index, std::string_view message);
  void SetEnabled(std::size_t index, bool enabled) { FRows[index].Enabled = enabled; }
  void Reserve(std::size_t rows) { FRows.reserve(rows); }

  // The end of the task's put-off ("Später erinnern"): the moment, read once,
  // and its text as the file keeps it (real_moment.h), written back byte
  // for byte where nobody changed it; empty for none. Few tasks are put off:
  // they are kept apart, by the task's id, so that a list of 100,000 tasks
  // grows by nothing for them.
  std::string_view PutOff(std::size_t index) const;
  // The moment, or none where there is no put-off or its text is no moment.
  std::optional<RealMoment> PutOffUntil(std::size_t index) const;
  // The file's text, taken as it is.
  void SetPutOff(std::size_t index, std::string_view putOff);
  // A put-off set anew, whose text is made here, the one place it changes.
  void SetPutOff(std::size_t index, RealMoment until);
  void ClearPutOff(std::size_t index) { SetPutOff(index, std::string_view()); }
  bool AnyPutOff() const { return !FExtras.empty(); }
  // The task's keys of its own, kept apart by id as the put-off is.
  const TaskExtras& Extras(std::size_t index) const;
  void SetExtra(std::size_t index, TaskExtra field, std::string_view value);
  void SetExtras(std::size_t index, const TaskExtras& extras);
  bool AnyExtras() const { return !FExtras.empty(); }
  // Where the task with that id stands, if it is in the list: looked up in
  // an index by id, made at the first look and kept in step from then on,
  // so that a list the windows never ask costs nothing for it.
  std::optional<std::size_t> IndexOf(TaskId id) const;

  friend bool operator==(const TaskList& a, const TaskList& b);

 private:
  // The texts the tasks view. Copies of the list share them; what is set
  // later is only ever added, so no task of any copy loses its text.
  struct Texts {
    std::shared_ptr<const std::string> Source;
    std::deque<std::string> Own;  // a deque never moves what it holds
  };
  // The text itself where it lies in the source, else a copy of it.
  std::string_view Keep(std::string_view text);

  // A task's row by its id, sorted by id (as Transmission's model finds a
  // torrent's row): 8 bytes a task, where a hash map would take 40.
  struct Place {
    TaskId Id;
    std::uint32_t Row;
  };
  void Placed(std::size_t index);
  void Unplaced(std::size_t index);

  std::shared_ptr<Texts> FTexts;
  std::vector<Task> FRows;
  // A task's keys of its own, with its put-off's moment read once.
  struct Held {
    TaskExtras Texts;
    std::optional<RealMoment> Until;
  };
  const Held* ExtrasOf(std::size_t index) const;

  std::unordered_map<TaskId, Held> FExtras;
  mutable std::vector<Place> FPlaces;
  mutable bool FPlaced = false;  // FPlaces holds every row
};
