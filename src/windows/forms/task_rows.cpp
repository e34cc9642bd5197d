/*
 * Adapts the session's task vector to the list view by row index, reading each task afresh on
 * every call so nothing is cached here. The session's listener calls turn task changes into row
 * notices for whichever view is attached, and the view's tick goes back to the session by the
 * task's id. SetView detaches the previous view before attaching the next, so at most one view
 * points at these rows.
 */
#include "task_rows.h"

#include "core/session/task_session.h"
#include "windows/kit/qt_text.h"

TaskRows::TaskRows(TaskSession& session) : FSession(session) { FSession.Listen(*this); }

TaskRows::~TaskRows() { FSession.StopListening(*this); }

void TaskRows::SetView(TListView* view) {
  if (FView) FView->SetRows(nullptr);
  FView = view;
  if (FView) FView->SetRows(this);
}

// An index outside the session's current task count gives null, so each reader below returns
// empty, false or 0 for a row the view asks for after the tasks shrank.
const Task* TaskRows::At(int index) const {
  if (index < 0 || std::size_t(index) >= FSession.Tasks().size()) return nullptr;
  return &FSession.Tasks()[std::size_t(index)];
}

TaskId TaskRows::IdAt(int index) const {
  const Task* task = At(index);
  return task ? task->Id : 0;
}

int TaskRows::Count() const { return int(FSession.Tasks().size()); }

TListItem TaskRows::Item(int index) const {
  const Task* task = At(index);
  if (!task) return {};
  return {FromUtf8(task->DateText), FromUtf8(task->Message), task->Enabled};
}

QString TaskRows::Text(int index, int column, qsizetype characters) const {
  const Task* task = At(index);
  if (!task) return {};
  // A character takes at most four bytes: only what can be shown is converted.
  QString text =
      FromUtf8((column == 0 ? task->DateText : task->Message).substr(0, 4 * std::size_t(characters))).left(characters);
  // Only the date column gets marks: a space, then the repeat mark and/or the ahead mark, after
  // the already cut text; with characters 10, at most 40 bytes are converted and 10 characters
  // kept before the marks.
  if (column != 0) return text;
  const bool repeats = FSession.Repeat(task->Id) != TRepeat::None, ahead = FSession.DaysAhead(task->Id) > 0;
  if (repeats || ahead) text += QLatin1Char(' ');
  if (repeats) text += QChar(kRepeatMark);
  if (ahead) text += QChar(kAheadMark);
  return text;
}

QString TaskRows::ToolTip(int index, int column) const {
  const Task* task = At(index);
  if (!task || column != 0) return {};
  // Indexed by TRepeat's integer value; slot 0 is never read, as None is skipped below.
  static const char* const kEvery[] = {"", "täglich", "wöchentlich", "monatlich", "jährlich"};
  QStringList rules;
  if (const TRepeat repeat = FSession.Repeat(task->Id); repeat != TRepeat::None)
    rules << QStringLiteral("Wiederholt sich %1").arg(QString::fromUtf8(kEvery[int(repeat)]));
  if (const unsigned days = FSession.DaysAhead(task->Id); days > 0)
    rules << (days == 1 ? QStringLiteral("erinnert 1 Tag vorher")
                        : QStringLiteral("erinnert %1 Tage vorher").arg(days));
  if (rules.isEmpty()) return {};
  QString tip = rules.join(QStringLiteral("; "));
  // The first rule's first letter is raised, e.g. "erinnert 1 Tag vorher" alone shows as "Erinnert
  // 1 Tag vorher"; tip is non-empty here.
  tip[0] = tip[0].toUpper();
  return tip;
}

bool TaskRows::Checked(int index) const {
  const Task* task = At(index);
  return task && task->Enabled;
}

void TaskRows::SetChecked(int index, bool checked) {
  // IdAt gives 0 for a row out of range, which skips the call.
  if (const TaskId task = IdAt(index)) FSession.SetEnabled(task, checked);
}

void TaskRows::TaskAdded(TaskId, std::size_t row) {
  if (FView) FView->RowInserted(int(row));
}

void TaskRows::TaskRemoved(TaskId, std::size_t row) {
  if (FView) FView->RowRemoved(int(row));
}

void TaskRows::TaskChanged(TaskId task) {
  // The row is looked up by id, as the task may have moved; without a row or a view nothing is
  // told.
  if (const std::optional<std::size_t> row = FSession.RowOf(task); row && FView) FView->RowChanged(int(*row));
}

void TaskRows::TasksReplaced() {
  if (FView) FView->RowsChanged();
}
