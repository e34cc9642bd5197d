#pragma once
// A local calendar date with a time of day. Kept as plain fields rather than
// QDateTime so that comparisons never pass through a time zone (a daylight
// saving gap must not make a task's moment invalid).
#include <QDate>
#include <QTime>
#include <compare>

struct TDateTime {
  QDate Date;
  QTime Time{0, 0};

  friend bool operator==(const TDateTime&, const TDateTime&) = default;
  friend std::strong_ordering operator<=>(const TDateTime& a, const TDateTime& b) {
    if (auto c = a.Date.toJulianDay() <=> b.Date.toJulianDay(); c != 0) return c;
    return a.Time.msecsSinceStartOfDay() <=> b.Time.msecsSinceStartOfDay();
  }
};
