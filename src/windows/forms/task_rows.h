#pragma once
// The task list as the main window's list view shows it: an adapter over
// the session's tasks (the caption is the date text, the sub-item the
// message, the check box the enabled flag). It holds nothing of its own.
#include "windows/kit/list_view.h"

class TaskSession;

class TaskRows : public TListViewRows {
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

 private:
  TaskSession& FSession;
};
