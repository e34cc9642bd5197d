#include "task_rows.h"

#include "core/session/task_session.h"
#include "windows/kit/qt_text.h"

#include <algorithm>

int TaskRows::Count() const { return int(FSession.Tasks().size()); }

TListItem TaskRows::Item(int index) const {
  const Task& task = FSession.Tasks()[std::size_t(index)];
  return {FromUtf8(task.DateText), FromUtf8(task.Message), task.Enabled};
}

QString TaskRows::Text(int index, int column, qsizetype characters) const {
  const Task& task = FSession.Tasks()[std::size_t(index)];
  // A character takes at most four bytes: only what can be shown is converted.
  QString text =
      FromUtf8((column == 0 ? task.DateText : task.Message).substr(0, 4 * std::size_t(characters))).left(characters);
  if (column != 0) return text;
  const bool repeats = Repeat(index) != rcNever, ahead = DaysAhead(index) > 0;
  if (repeats || ahead) text += QLatin1Char(' ');
  if (repeats) text += QChar(kRepeatMark);
  if (ahead) text += QChar(kAheadMark);
  return text;
}

QString TaskRows::ToolTip(int index, int column) const {
  if (column != 0) return {};
  static const char* const kEvery[] = {"", "täglich", "wöchentlich", "monatlich", "jährlich"};
  QStringList rules;
  if (const TRepeatChoice repeat = Repeat(index); repeat != rcNever)
    rules << QStringLiteral("Wiederholt sich %1").arg(QString::fromUtf8(kEvery[repeat]));
  if (const int days = DaysAhead(index); days > 0)
    rules << (days == 1 ? QStringLiteral("erinnert 1 Tag vorher")
                        : QStringLiteral("erinnert %1 Tage vorher").arg(days));
  if (rules.isEmpty()) return {};
  QString tip = rules.join(QStringLiteral("; "));
  tip[0] = tip[0].toUpper();
  return tip;
}

TTaskRules::TRepeatChoice TaskRows::Repeat(int row) const { return TRepeatChoice(FSession.Repeat(std::size_t(row))); }

int TaskRows::DaysAhead(int row) const { return int(FSession.DaysAhead(std::size_t(row))); }

void TaskRows::SetRepeat(int row, TRepeatChoice choice) { FSession.SetRepeat(std::size_t(row), TRepeat(choice)); }

void TaskRows::SetDaysAhead(int row, int days) { FSession.SetDaysAhead(std::size_t(row), unsigned(std::max(days, 0))); }

bool TaskRows::Checked(int index) const { return FSession.Tasks()[std::size_t(index)].Enabled; }

void TaskRows::Insert(int index, const TListItem& item) {
  const std::string date = ToUtf8(item.Caption), message = ToUtf8(item.SubItem);
  FSession.InsertTask(std::size_t(index), {date, message, item.Checked});
}

void TaskRows::Delete(int index) { FSession.DeleteTask(std::size_t(index)); }

void TaskRows::SetCaption(int index, const QString& caption) {
  FSession.SetDateText(std::size_t(index), ToUtf8(caption));
}

void TaskRows::SetSubItem(int index, const QString& text) { FSession.SetMessage(std::size_t(index), ToUtf8(text)); }

void TaskRows::SetChecked(int index, bool checked) { FSession.SetEnabled(std::size_t(index), checked); }
