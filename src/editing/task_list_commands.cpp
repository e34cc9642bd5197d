/*
 * Carries out the task list's commands on a TaskSession from the window's widgets: adding the
 * edit's text under the picker's date, deleting the selected task once confirmed, enabling the row
 * buttons, and guarding a close while text not yet added remains.
 */
#include "task_list_commands.h"

#include "app/core/task_session.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/list_view.h"
#include "platform/forms/message_dialog.h"
#include "platform/forms/qt_text.h"
#include "tools/tools.h"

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
  // Only character 32 is stripped: blanks alone count as empty, a text holding a tab does not.
  if (StripBlanks(message).empty()) {
    MessageDlg(kNoMessageText, TMsgDlgType::mtInformation, mbOK);
  } else {
    // The picker keeps its date, so several tasks for one day go in one after another.
    FSession.AddTask(DTPicker->Date(), message);
    edNewTask->clear();
  }
  FCaptionUpdate();
  edNewTask->setFocus();
}

void TaskListCommands::DeleteSelected() {
  // A TaskId that tests false means nothing is selected, and then no question is asked.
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

// Returns whether closing may go on: Yes adds the text, which is not blank here, No drops it, and
// any other answer keeps the window open.
bool TaskListCommands::CloseGuard() {
  if (StripBlanks(ToUtf8(edNewTask->text())).empty()) return true;
  switch (MessageDlg(kUnaddedTaskText, TMsgDlgType::mtWarning, mbYes | mbNo | mbCancel)) {
    case TModalResult::mrYes: Add(); return true;
    case TModalResult::mrNo: return true;
    default: return false;
  }
}
