#pragma once
// The main window's commands on the task list: add, delete, the buttons
// that follow the selection, and the guard against losing a typed task.
#include <QString>

#include <functional>

class QAbstractButton;
class QLineEdit;
class TDateTimePicker;
class TListView;
class TTimeEdit;

inline const QString kNoMessageText = QStringLiteral("Sie können keinen Task ohne Meldungstext hinzufügen.");
inline const QString kConfirmDeleteText = QStringLiteral("Task wirklich löschen?");
inline const QString kUnaddedTaskText =
    QStringLiteral("Sie haben einen neuen Task definiert, aber noch nicht der Liste hizugefügt!\nTimer hinzufügen?");

class TaskListCommands {
 public:
  TaskListCommands(TDateTimePicker* picker, TTimeEdit* newTime, QLineEdit* newTask, TListView* list,
                   QAbstractButton* deleteButton, QAbstractButton* editButton, std::function<void()> captionUpdate);

  // A new enabled row at the top, dated from the picker and the time field,
  // with the message as typed. A time field that holds no time is said, and
  // nothing is added. Returns whether a row was added.
  bool Add();
  // The selected row, after the user confirmed it.
  void DeleteSelected();
  // Delete and edit make sense only with a row selected.
  void SelectionChanged();
  // Whether the main window may close; asks first about a typed, unadded task.
  bool CloseGuard();

 private:
  TDateTimePicker* DTPicker;
  TTimeEdit* edNewTime;
  QLineEdit* edNewTask;
  TListView* LView;
  QAbstractButton* btnDelTask;
  QAbstractButton* btnEditTask;
  std::function<void()> FCaptionUpdate;
};
