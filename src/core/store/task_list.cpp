#include "task_list.h"

#include <algorithm>
#include <functional>

namespace {
// Ids are never given twice in a run, so that tasks of two lists (the
// file as read, the merge) never take each other's.
TaskId NewTaskId() {
  static TaskId last = 0;
  return ++last;
}
}  // namespace

TaskList::TaskList() : FTexts(std::make_shared<Texts>()) {}

TaskList::TaskList(std::shared_ptr<const std::string> source) : TaskList() { FTexts->Source = std::move(source); }

std::string_view TaskList::Keep(std::string_view text) {
  if (text.empty()) return {};
  if (const std::string* source = FTexts->Source.get()) {
    const std::less_equal<const char*> le;
    const char* begin = source->data();
    if (le(begin, text.data()) && le(text.data() + text.size(), begin + source->size())) return text;
  }
  return FTexts->Own.emplace_back(text);
}

void TaskList::Append(std::string_view dateText, std::string_view message, bool enabled) {
  FRows.push_back({Keep(dateText), Keep(message), enabled, NewTaskId()});
}

void TaskList::Append(const Task& task, const TaskExtras& extras) {
  FRows.push_back({Keep(task.DateText), Keep(task.Message), task.Enabled, task.Id ? task.Id : NewTaskId()});
  if (!extras.empty()) SetExtras(FRows.size() - 1, extras);
}

void TaskList::Insert(std::size_t index, std::string_view dateText, std::string_view message, bool enabled) {
  Insert(index, Task{dateText, message, enabled});
}

void TaskList::Insert(std::size_t index, const Task& task) {
  FRows.insert(FRows.begin() + std::ptrdiff_t(index),
               Task{Keep(task.DateText), Keep(task.Message), task.Enabled, task.Id ? task.Id : NewTaskId()});
}

void TaskList::Erase(std::size_t index) {
  if (!FExtras.empty()) FExtras.erase(FRows[index].Id);
  FRows.erase(FRows.begin() + std::ptrdiff_t(index));
}

const TaskExtras& TaskList::Extras(std::size_t index) const {
  static const TaskExtras none;
  if (FExtras.empty()) return none;
  const auto it = FExtras.find(FRows[index].Id);
  return it == FExtras.end() ? none : it->second;
}

void TaskList::SetExtra(std::size_t index, TaskExtra field, std::string_view value) {
  TaskExtras extras = Extras(index);
  extras.*field = value;
  SetExtras(index, extras);
}

void TaskList::SetExtras(std::size_t index, const TaskExtras& extras) {
  if (extras.empty()) {
    FExtras.erase(FRows[index].Id);
    return;
  }
  TaskExtras& kept = FExtras[FRows[index].Id];
  for (const TaskExtra field : {&TaskExtras::PutOff, &TaskExtras::Repeat, &TaskExtras::Ahead, &TaskExtras::Listed})
    kept.*field = Keep(extras.*field);
}

std::optional<std::size_t> TaskList::IndexOf(TaskId id) const {
  for (std::size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].Id == id) return i;
  return std::nullopt;
}

void TaskList::SetDateText(std::size_t index, std::string_view dateText) { FRows[index].DateText = Keep(dateText); }

void TaskList::SetMessage(std::size_t index, std::string_view message) { FRows[index].Message = Keep(message); }

bool operator==(const TaskList& a, const TaskList& b) {
  if (!std::equal(a.begin(), a.end(), b.begin(), b.end())) return false;
  if (!a.AnyExtras() && !b.AnyExtras()) return true;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a.Extras(i) != b.Extras(i)) return false;
  return true;
}
