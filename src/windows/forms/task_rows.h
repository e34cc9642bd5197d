#pragma once
// The task list as the main window's list view shows it: an adapter over
// the session's tasks (the caption is the date text, the sub-item the
// message, the check box the enabled flag). It holds nothing of its own:
// it follows the session's word of each task, by who the task is, and
// hands the user's tick to the session by the task's id. A task that
// repeats or reminds ahead shows a mark after its date, and the rule in
// the date's tooltip.
#include "core/session/task_session_listener.h"
#include "windows/kit/list_view.h"

class TaskSession;

class TaskRows final : public TListViewRows, private TaskSessionListener {
 public:
  // Follows the session from now on, the view once it is given.
  explicit TaskRows(TaskSession& session);
  ~TaskRows() override;
  TaskRows(const TaskRows&) = delete;
  TaskRows& operator=(const TaskRows&) = delete;

  void SetView(TListView* view);
  // The task a row shows; 0 for none.
  TaskId IdAt(int index) const;

  int Count() const override;
  TListItem Item(int index) const override;
  QString Text(int index, int column, qsizetype characters) const override;
  bool Checked(int index) const override;
  void SetChecked(int index, bool checked) override;
  QString ToolTip(int index, int column) const override;

  // The marks after the date: "↻" repeats, "◷" reminds ahead.
  static constexpr char16_t kRepeatMark = u'\u21BB', kAheadMark = u'\u25F7';

 private:
  void TaskAdded(TaskId task, std::size_t row) override;
  void TaskRemoved(TaskId task, std::size_t row) override;
  void TaskChanged(TaskId task) override;
  void TasksReplaced() override;
  // The row the view asks for, where the session has it.
  const Task* At(int index) const;

  TaskSession& FSession;
  TListView* FView = nullptr;
};
