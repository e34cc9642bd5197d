#pragma once
// The main window's commands on the task list: add, delete, the buttons
// that follow the selection, and the guard against losing a typed task.
#include "core/store/task_list.h"

#include <QString>

#include <functional>

class QAbstractButton;
class QLineEdit;
class TDateTimePicker;
class TListView;
class TaskSession;

inline const QString kNoMessageText = QStringLiteral("Sie können keinen Task ohne Meldungstext hinzufügen.");
inline const QString kConfirmDeleteText = QStringLiteral("Task wirklich löschen?");
inline const QString kUnaddedTaskText =
    QStringLiteral("Sie haben einen neuen Task definiert, aber noch nicht der Liste hizugefügt!\nTimer hinzufügen?");

class TaskListCommands {
 public:
  // `selectedTask`: the task of the list's selected row, or 0.
  TaskListCommands(TaskSession& session, TDateTimePicker* picker, QLineEdit* newTask, TListView* list,
                   QAbstractButton* deleteButton, QAbstractButton* editButton, std::function<TaskId()> selectedTask,
                   std::function<void()> captionUpdate);

  // A new enabled task at the top, dated from the picker, with the message as typed.
  void Add();
  // The selected task, after the user confirmed it.
  void DeleteSelected();
  // Delete and edit make sense only with a row selected.
  void SelectionChanged();
  // Whether the main window may close; asks first about a typed, unadded task.
  bool CloseGuard();

 private:
  TaskSession& FSession;
  TDateTimePicker* DTPicker;
  QLineEdit* edNewTask;
  TListView* LView;
  QAbstractButton* btnDelTask;
  QAbstractButton* btnEditTask;
  std::function<TaskId()> FSelectedTask;
  std::function<void()> FCaptionUpdate;
};
