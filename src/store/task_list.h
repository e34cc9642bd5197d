#pragma once
// The task list: one task a row, each a date text, a message and whether it
// is enabled, in UTF-8; row 0 is the top of the list. The store reads it
// from the file, the session owns it while the program runs, the store
// saves it.
//
// A task's texts stay where they were read: the list may view a shared
// source text (the INI file as read) and copies only what is set later. A
// list of 100,000 tasks so costs its file's bytes and 40 bytes a task,
// instead of a converted copy of every text.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Task {
  std::string_view DateText;
  std::string_view Message;
  bool Enabled = true;

  friend bool operator==(const Task&, const Task&) = default;
};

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
  void Append(const Task& task) { Append(task.DateText, task.Message, task.Enabled); }
  void Insert(std::size_t index, std::string_view dateText, std::string_view message, bool enabled);
  void Erase(std::size_t index);
  void SetDateText(std::size_t index, std::string_view dateText);
  void SetMessage(std::size_t index, std::string_view message);
  void SetEnabled(std::size_t index, bool enabled) { FRows[index].Enabled = enabled; }
  void Reserve(std::size_t rows) { FRows.reserve(rows); }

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

  std::shared_ptr<Texts> FTexts;
  std::vector<Task> FRows;
};
