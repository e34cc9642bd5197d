/*
 * Keeps task rows in a vector and the rarer extra keys in a hash map by task id. Texts either view
 * a shared source string or are copied into a deque that copies of the list share. Ids come from
 * one counter for the whole run whenever a task arrives without one. A sorted id-to-row index is
 * built at the first IndexOf, and from then on each Append, Insert and Erase keeps it in step
 * through Placed and Unplaced. Equality compares contents and extras, never ids.
 */
#include "task_list.h"

#include <algorithm>
#include <functional>

namespace {
// Ids are never given twice in a run, so that tasks of two lists (the
// file as read, the merge) never take each other's.
TaskId NewTaskId() {
  // A function-local static, so ids rise across every list in the run; the first increment gives
  // 1, so 0 is never handed out.
  static TaskId last = 0;
  return ++last;
}
}  // namespace

TaskList::TaskList() : FTexts(std::make_shared<Texts>()) {}

TaskList::TaskList(std::shared_ptr<const std::string> source) : TaskList() { FTexts->Source = std::move(source); }

std::string_view TaskList::Keep(std::string_view text) {
  // Empty texts take no storage in Own.
  if (text.empty()) return {};
  if (const std::string* source = FTexts->Source.get()) {
    // std::less_equal gives a total order even over pointers into unrelated objects, where the raw
    // <= does not.
    const std::less_equal<const char*> le;
    const char* begin = source->data();
    if (le(begin, text.data()) && le(text.data() + text.size(), begin + source->size())) return text;
  }
  return FTexts->Own.emplace_back(text);
}

void TaskList::Append(std::string_view dateText, std::string_view message, bool enabled) {
  FRows.push_back({Keep(dateText), Keep(message), enabled, NewTaskId()});
  Placed(FRows.size() - 1);
}

void TaskList::Append(const Task& task, const TaskExtras& extras) {
  // An incoming id is kept, so a merge can carry a task's identity over; this also lets one id
  // stand twice in a list.
  FRows.push_back({Keep(task.DateText), Keep(task.Message), task.Enabled, task.Id ? task.Id : NewTaskId()});
  Placed(FRows.size() - 1);
  // Extras go in after the row exists, because SetExtras keys them by the row's id.
  if (!extras.empty()) SetExtras(FRows.size() - 1, extras);
}

void TaskList::Insert(std::size_t index, std::string_view dateText, std::string_view message, bool enabled) {
  Insert(index, Task{dateText, message, enabled});
}

void TaskList::Insert(std::size_t index, const Task& task) {
  FRows.insert(FRows.begin() + std::ptrdiff_t(index),
               Task{Keep(task.DateText), Keep(task.Message), task.Enabled, task.Id ? task.Id : NewTaskId()});
  Placed(index);
}

void TaskList::Erase(std::size_t index) {
  // Both the extras map and Unplaced look up the row's id, so they run before the row leaves
  // FRows.
  if (!FExtras.empty()) FExtras.erase(FRows[index].Id);
  Unplaced(index);
  FRows.erase(FRows.begin() + std::ptrdiff_t(index));
}

const TaskList::Held* TaskList::ExtrasOf(std::size_t index) const {
  if (FExtras.empty()) return nullptr;
  const auto it = FExtras.find(FRows[index].Id);
  return it == FExtras.end() ? nullptr : &it->second;
}

std::string_view TaskList::PutOff(std::size_t index) const { return Extras(index).PutOff; }

std::optional<RealMoment> TaskList::PutOffUntil(std::size_t index) const {
  const Held* held = ExtrasOf(index);
  return held ? held->Until : std::nullopt;
}

void TaskList::SetPutOff(std::size_t index, std::string_view putOff) { SetExtra(index, &TaskExtras::PutOff, putOff); }

void TaskList::SetPutOff(std::size_t index, RealMoment until) {
  SetExtra(index, &TaskExtras::PutOff, StoredMomentText(until));
}

const TaskExtras& TaskList::Extras(std::size_t index) const {
  static const TaskExtras none;
  const Held* held = ExtrasOf(index);
  return held ? held->Texts : none;
}

void TaskList::SetExtra(std::size_t index, TaskExtra field, std::string_view value) {
  // Copies the current extras, changes one field and stores the whole set, so clearing the last
  // field removes the entry.
  TaskExtras extras = Extras(index);
  extras.*field = value;
  SetExtras(index, extras);
}

void TaskList::SetExtras(std::size_t index, const TaskExtras& extras) {
  if (extras.empty()) {
    FExtras.erase(FRows[index].Id);
    return;
  }
  Held& held = FExtras[FRows[index].Id];
  // Each text goes through Keep, so a caller's temporary is copied unless it lies in the source.
  for (const TaskExtra field : {&TaskExtras::PutOff, &TaskExtras::Repeat, &TaskExtras::Ahead, &TaskExtras::Listed})
    held.Texts.*field = Keep(extras.*field);
  held.Until = held.Texts.PutOff.empty() ? std::nullopt : ParseStoredMoment(held.Texts.PutOff);
}

namespace {
bool IdBefore(const auto& place, TaskId id) { return place.Id < id; }
}  // namespace

std::optional<std::size_t> TaskList::IndexOf(TaskId id) const {
  if (!FPlaced) {
    // The file's tasks get their ids in row order: mostly sorted already.
    FPlaces.resize(FRows.size());
    for (std::size_t i = 0; i < FRows.size(); ++i) FPlaces[i] = {FRows[i].Id, std::uint32_t(i)};
    const auto byId = [](const Place& a, const Place& b) { return a.Id < b.Id; };
    // Sorting is skipped when ids already rise with the rows, the usual case after a load.
    if (!std::is_sorted(FPlaces.begin(), FPlaces.end(), byId)) std::sort(FPlaces.begin(), FPlaces.end(), byId);
    FPlaced = true;
  }
  const auto it = std::lower_bound(FPlaces.begin(), FPlaces.end(), id, IdBefore<Place>);
  if (it == FPlaces.end() || it->Id != id) return std::nullopt;
  return it->Row;
}

// The row at `index` came: those below it moved down one.
void TaskList::Placed(std::size_t index) {
  if (!FPlaced) return;
  // Appending at the end shifts nothing; otherwise every later row moves down. Inserting at 1 over
  // rows 0, 1, 2 turns old 1 and 2 into 2 and 3.
  if (index + 1 < FRows.size())
    for (Place& place : FPlaces)
      if (place.Row >= index) ++place.Row;
  const TaskId id = FRows[index].Id;
  FPlaces.insert(std::lower_bound(FPlaces.begin(), FPlaces.end(), id, IdBefore<Place>),
                 Place{id, std::uint32_t(index)});
}

// The row at `index` goes: those below it move up one.
void TaskList::Unplaced(std::size_t index) {
  if (!FPlaced) return;
  const TaskId id = FRows[index].Id;
  auto it = std::lower_bound(FPlaces.begin(), FPlaces.end(), id, IdBefore<Place>);
  while (it != FPlaces.end() && it->Id == id && it->Row != index) ++it;  // a copy of a task with the same id
  if (it != FPlaces.end() && it->Id == id) FPlaces.erase(it);
  for (Place& place : FPlaces)
    if (place.Row > index) --place.Row;
}

void TaskList::SetDateText(std::size_t index, std::string_view dateText) { FRows[index].DateText = Keep(dateText); }

void TaskList::SetMessage(std::size_t index, std::string_view message) { FRows[index].Message = Keep(message); }

bool operator==(const TaskList& a, const TaskList& b) {
  if (!std::equal(a.begin(), a.end(), b.begin(), b.end())) return false;
  // Without extras on either side the rows alone decide; std::equal already checked that the sizes
  // match, so the loop may index b.
  if (!a.AnyExtras() && !b.AnyExtras()) return true;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a.Extras(i) != b.Extras(i)) return false;
  return true;
}
