/*
 * Carries out the main window's task-list commands on widgets it is handed and on the session. Add
 * and DeleteSelected change the session, then call the caption callback. SelectionChanged enables
 * the two row buttons, and CloseGuard may run Add before the window closes. The widgets are held
 * as plain pointers and must stay valid while it is used.
 */
#include "task_list_commands.h"

#include "core/session/task_session.h"
#include "core/tools/tools.h"
#include "windows/kit/date_time_picker.h"
#include "windows/kit/list_view.h"
#include "windows/kit/message_dialog.h"
#include "windows/kit/qt_text.h"

#include <QAbstractButton>
#include <QLineEdit>

TaskListCommands::TaskListCommands(TaskSession& session, TDateTimePicker* picker, QLineEdit* newTask, TListView* list,
                                   QAbstractButton* deleteButton, QAbstractButton* editButton,
                                   std::function<TaskId()> selectedTask, std::function<void()> captionUpdate)
    : FSession(session),
      DTPicker(picker),
      edNewTask(newTask),
      LView(list),
      btnDelTask(deleteButton),
      btnEditTask(editButton),
      FSelectedTask(std::move(selectedTask)),
      FCaptionUpdate(std::move(captionUpdate)) {}

void TaskListCommands::Add() {
  const std::string message = ToUtf8(edNewTask->text());
  // A message of only blanks counts as empty: the user is told, and the text stays in the field.
  if (StripBlanks(message).empty()) {
    MessageDlg(kNoMessageText, TMsgDlgType::mtInformation, mbOK);
  } else {
    // The picker keeps its date, so several tasks for one day go in one after another.
    FSession.AddTask(DTPicker->Date(), message);
    edNewTask->clear();
  }
  // The caption is refreshed and the focus returned on both paths.
  FCaptionUpdate();
  edNewTask->setFocus();
}

void TaskListCommands::DeleteSelected() {
  // With no row selected (0) nothing is asked, but the caption is still refreshed.
  if (const TaskId task = FSelectedTask())
    if (MessageDlg(kConfirmDeleteText, TMsgDlgType::mtConfirmation, mbYes | mbNo) == TModalResult::mrYes)
      FSession.DeleteTask(task);
  FCaptionUpdate();
}

void TaskListCommands::SelectionChanged() {
  const bool selected = LView->Selected() >= 0;
  btnDelTask->setEnabled(selected);
  btnEditTask->setEnabled(selected);
}

bool TaskListCommands::CloseGuard() {
  if (StripBlanks(ToUtf8(edNewTask->text())).empty()) return true;
  switch (MessageDlg(kUnaddedTaskText, TMsgDlgType::mtWarning, mbYes | mbNo | mbCancel)) {
    case TModalResult::mrYes: Add(); return true;
    case TModalResult::mrNo: return true;
    // Any other answer, Cancel included, keeps the window open with the typed text.
    default: return false;
  }
}
