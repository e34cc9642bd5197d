#include "task_rows.h"

#include "core/session/task_session.h"
#include "windows/kit/qt_text.h"

int TaskRows::Count() const { return int(FSession.Tasks().size()); }

TListItem TaskRows::Item(int index) const {
  const Task& task = FSession.Tasks()[std::size_t(index)];
  return {FromUtf8(task.DateText), FromUtf8(task.Message), task.Enabled};
}

QString TaskRows::Text(int index, int column, qsizetype characters) const {
  const Task& task = FSession.Tasks()[std::size_t(index)];
  // A character takes at most four bytes: only what can be shown is converted.
  return FromUtf8((column == 0 ? task.DateText : task.Message).substr(0, 4 * std::size_t(characters))).left(characters);
}

bool TaskRows::Checked(int index) const { return FSession.Tasks()[std::size_t(index)].Enabled; }

void TaskRows::Insert(int index, const TListItem& item) {
  const std::string date = ToUtf8(item.Caption), message = ToUtf8(item.SubItem);
  FSession.InsertTask(std::size_t(index), {date, message, item.Checked});
}

void TaskRows::Delete(int index) { FSession.DeleteTask(std::size_t(index)); }

void TaskRows::SetCaption(int index, const QString& caption) {
  FSession.SetDateText(std::size_t(index), ToUtf8(caption));
}

void TaskRows::SetSubItem(int index, const QString& text) { FSession.SetMessage(std::size_t(index), ToUtf8(text)); }

void TaskRows::SetChecked(int index, bool checked) { FSession.SetEnabled(std::size_t(index), checked); }
