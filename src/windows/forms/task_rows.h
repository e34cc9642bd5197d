#pragma once
// The task list as the main window's list view shows it: an adapter over
// the session's tasks (the caption is the date text, the sub-item the
// message, the check box the enabled flag), and the rules the edit dialog
// sets. A task that repeats or reminds ahead shows a mark after its date,
// and the rule in the date's tooltip. It holds nothing of its own.
#include "windows/editing/task_rules.h"
#include "windows/kit/list_view.h"

class TaskSession;

class TaskRows : public TListViewRows, public TTaskRules {
 public:
  explicit TaskRows(TaskSession& session) : FSession(session) {}

  int Count() const override;
  TListItem Item(int index) const override;
  QString Text(int index, int column, qsizetype characters) const override;
  bool Checked(int index) const override;
  void Insert(int index, const TListItem& item) override;
  void Delete(int index) override;
  void SetCaption(int index, const QString& caption) override;
  void SetSubItem(int index, const QString& text) override;
  void SetChecked(int index, bool checked) override;
  QString ToolTip(int index, int column) const override;

  TRepeatChoice Repeat(int row) const override;
  int DaysAhead(int row) const override;
  void SetRepeat(int row, TRepeatChoice choice) override;
  void SetDaysAhead(int row, int days) override;

  // The marks after the date: "↻" repeats, "◷" reminds ahead.
  static constexpr char16_t kRepeatMark = u'\u21BB', kAheadMark = u'\u25F7';

 private:
  TaskSession& FSession;
};
