#include "task_list_commands.h"

#include "core/dates/date_text.h"
#include "core/tools/tools.h"
#include "windows/kit/date_time_picker.h"
#include "windows/kit/list_view.h"
#include "windows/kit/message_dialog.h"
#include "windows/kit/qt_text.h"
#include "windows/kit/time_edit.h"

#include <QAbstractButton>
#include <QLineEdit>

TaskListCommands::TaskListCommands(TDateTimePicker* picker, TTimeEdit* newTime, QLineEdit* newTask, TListView* list,
                                   QAbstractButton* deleteButton, QAbstractButton* editButton,
                                   std::function<void()> captionUpdate)
    : DTPicker(picker),
      edNewTime(newTime),
      edNewTask(newTask),
      LView(list),
      btnDelTask(deleteButton),
      btnEditTask(editButton),
      FCaptionUpdate(std::move(captionUpdate)) {}

bool TaskListCommands::Add() {
  bool added = false;
  if (StripBlanks(ToUtf8(edNewTask->text())).empty()) {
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
    LView->Insert(0, {FromUtf8(DateAndTimeToStr({DTPicker->Date(), time})), edNewTask->text(), true});
    edNewTask->clear();
    added = true;
  }
  FCaptionUpdate();
  edNewTask->setFocus();
  return added;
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
    case TModalResult::mrYes: return Add();  // a time that is no time: said, and the window stays
    case TModalResult::mrNo: return true;
    default: return false;
  }
}
