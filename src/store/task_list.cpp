/*
 * Keeps tasks as string views into texts held by a Texts block that copies of the list share. For
 * each date text or message, Keep either views the shared source in place or appends a copy to
 * Own.
 */
#include "task_list.h"

#include <algorithm>
#include <functional>

TaskList::TaskList() : FTexts(std::make_shared<Texts>()) {}

TaskList::TaskList(std::shared_ptr<const std::string> source) : TaskList() { FTexts->Source = std::move(source); }

// Empty texts are never copied; std::less_equal orders even unrelated pointers, so the range test
// is defined.
std::string_view TaskList::Keep(std::string_view text) {
  if (text.empty()) return {};
  if (const std::string* source = FTexts->Source.get()) {
    const std::less_equal<const char*> le;
    const char* begin = source->data();
    if (le(begin, text.data()) && le(text.data() + text.size(), begin + source->size())) return text;
  }
  // Appending to the deque leaves earlier copies where they are, so older views stay valid.
  return FTexts->Own.emplace_back(text);
}

void TaskList::Append(std::string_view dateText, std::string_view message, bool enabled) {
  FRows.push_back({Keep(dateText), Keep(message), enabled});
}

void TaskList::Insert(std::size_t index, std::string_view dateText, std::string_view message, bool enabled) {
  FRows.insert(FRows.begin() + std::ptrdiff_t(index), Task{Keep(dateText), Keep(message), enabled});
}

void TaskList::Erase(std::size_t index) { FRows.erase(FRows.begin() + std::ptrdiff_t(index)); }

void TaskList::SetDateText(std::size_t index, std::string_view dateText) { FRows[index].DateText = Keep(dateText); }

void TaskList::SetMessage(std::size_t index, std::string_view message) { FRows[index].Message = Keep(message); }

// Uses Task's defaulted equality, which compares text contents, not where they are stored.
bool operator==(const TaskList& a, const TaskList& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }
