#include "task_list_commands.h"

#include "core/session/task_session.h"
#include "core/tools/tools.h"
#include "windows/kit/date_time_picker.h"
#include "windows/kit/list_view.h"
#include "windows/kit/message_dialog.h"
#include "windows/kit/qt_text.h"
#include "windows/kit/time_edit.h"

#include <QAbstractButton>
#include <QLineEdit>

TaskListCommands::TaskListCommands(TaskSession& session, TDateTimePicker* picker, TTimeEdit* newTime,
                                   QLineEdit* newTask, TListView* list, QAbstractButton* deleteButton,
                                   QAbstractButton* editButton, std::function<TaskId()> selectedTask,
                                   std::function<void()> captionUpdate)
    : FSession(session),
      DTPicker(picker),
      edNewTime(newTime),
      edNewTask(newTask),
      LView(list),
      btnDelTask(deleteButton),
      btnEditTask(editButton),
      FSelectedTask(std::move(selectedTask)),
      FCaptionUpdate(std::move(captionUpdate)) {}

bool TaskListCommands::Add() {
  bool added = false;
  const std::string message = ToUtf8(edNewTask->text());
  if (StripBlanks(message).empty()) {
    MessageDlg(kNoMessageText, TMsgDlgType::mtInformation, mbOK);
  } else if (!edNewTime->Valid()) {
    MessageDlg(NoTimeOfDayText(edNewTime->text()), TMsgDlgType::mtInformation, mbOK);
    FCaptionUpdate();
    edNewTime->setFocus();
    return false;
  } else {
    // The picker and the time field keep their values, so several tasks for
    // one day go in one after another; the time shows as it is written.
    const std::optional<TTime> time = edNewTime->Time();
    edNewTime->SetTime(time);
    FSession.AddTask({DTPicker->Date(), time}, message);
    edNewTask->clear();
    added = true;
  }
  FCaptionUpdate();
  edNewTask->setFocus();
  return added;
}

void TaskListCommands::DeleteSelected() {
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
    case TModalResult::mrYes: return Add();  // a time that is no time: said, and the window stays
    case TModalResult::mrNo: return true;
    default: return false;
  }
}
