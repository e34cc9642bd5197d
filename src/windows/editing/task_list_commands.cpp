#include "task_list_commands.h"

#include "core/dates/date_text.h"
#include "core/tools/tools.h"
#include "windows/kit/date_time_picker.h"
#include "windows/kit/list_view.h"
#include "windows/kit/message_dialog.h"
#include "windows/kit/qt_text.h"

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
