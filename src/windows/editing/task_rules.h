#pragma once
// What the edit dialog shows and sets of a task beyond its row in the list:
// how it repeats and how many days ahead it reminds. The windows' adapter
// over the session gives it; the dialog knows nothing of the session.
class TTaskRules {
 public:
  // The choices of "Wiederholen", in the order the dialog lists them.
  enum TRepeatChoice { rcNever, rcDaily, rcWeekly, rcMonthly, rcYearly };
  static constexpr int kMostDaysAhead = 366;

  virtual ~TTaskRules() = default;
  virtual TRepeatChoice Repeat(int row) const = 0;
  virtual int DaysAhead(int row) const = 0;  // 0: not ahead
  virtual void SetRepeat(int row, TRepeatChoice choice) = 0;
  virtual void SetDaysAhead(int row, int days) = 0;
};
