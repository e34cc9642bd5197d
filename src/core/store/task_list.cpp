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

void TaskList::Append(const Task& task, std::string_view putOff) {
  FRows.push_back({Keep(task.DateText), Keep(task.Message), task.Enabled, task.Id ? task.Id : NewTaskId()});
  if (!putOff.empty()) SetPutOff(FRows.size() - 1, putOff);
}

void TaskList::Insert(std::size_t index, std::string_view dateText, std::string_view message, bool enabled) {
  Insert(index, Task{dateText, message, enabled});
}

void TaskList::Insert(std::size_t index, const Task& task) {
  FRows.insert(FRows.begin() + std::ptrdiff_t(index),
               Task{Keep(task.DateText), Keep(task.Message), task.Enabled, task.Id ? task.Id : NewTaskId()});
}

void TaskList::Erase(std::size_t index) {
  if (!FPutOffs.empty()) FPutOffs.erase(FRows[index].Id);
  FRows.erase(FRows.begin() + std::ptrdiff_t(index));
}

std::string_view TaskList::PutOff(std::size_t index) const {
  if (FPutOffs.empty()) return {};
  const auto it = FPutOffs.find(FRows[index].Id);
  return it == FPutOffs.end() ? std::string_view() : it->second;
}

void TaskList::SetPutOff(std::size_t index, std::string_view putOff) {
  if (putOff.empty())
    FPutOffs.erase(FRows[index].Id);
  else
    FPutOffs[FRows[index].Id] = Keep(putOff);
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
  if (!a.AnyPutOff() && !b.AnyPutOff()) return true;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a.PutOff(i) != b.PutOff(i)) return false;
  return true;
}
