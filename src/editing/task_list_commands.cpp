#include "task_list_commands.h"

#include "platform/dates/date_text.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/list_view.h"
#include "platform/forms/message_dialog.h"
#include "platform/forms/qt_text.h"
#include "tools/tools.h"

#include <QAbstractButton>
#include <QLineEdit>

TaskListCommands::TaskListCommands(TDateTimePicker* picker, QLineEdit* newTask, TListView* list,
                                   QAbstractButton* deleteButton, QAbstractButton* editButton,
                                   std::function<void()> captionUpdate)
    : DTPicker(picker),
      edNewTask(newTask),
      LView(list),
      btnDelTask(deleteButton),
      btnEditTask(editButton),
      FCaptionUpdate(std::move(captionUpdate)) {}

void TaskListCommands::Add() {
  if (StripBlanks(ToUtf8(edNewTask->text())).empty()) {
    MessageDlg(kNoMessageText, TMsgDlgType::mtInformation, mbOK);
  } else {
    // The picker keeps its date, so several tasks for one day go in one after another.
    LView->Insert(0, {FromUtf8(DateToStr(DTPicker->Date())), edNewTask->text(), true});
    edNewTask->clear();
  }
  FCaptionUpdate();
  edNewTask->setFocus();
}

void TaskListCommands::DeleteSelected() {
  if (const int row = LView->Selected(); row >= 0)
    if (MessageDlg(kConfirmDeleteText, TMsgDlgType::mtConfirmation, mbYes | mbNo) == TModalResult::mrYes)
      LView->Delete(row);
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
    default: return false;
  }
}
