#pragma once
// A field for a time of day beside a date picker: hours and minutes in the
// user's time format ("18:00", "6:00 PM"); empty means the whole day.
#include "core/dates/date_settings.h"
#include "core/dates/date_time.h"

#include <QLineEdit>

#include <optional>

class TTimeEdit : public QLineEdit {
 public:
  explicit TTimeEdit(QWidget* parent, const DateSettings& settings = CurrentDateSettings());

  // Empty, or a time of day the date parser takes after a date.
  bool Valid() const;
  // The time shown; none for an empty field (or one that holds no time).
  std::optional<TTime> Time() const;
  // Writes the time in the user's form; none empties the field.
  void SetTime(const std::optional<TTime>& time);
  // The width that shows the widest time of day whole, at least `least`:
  // some locales' designators are long ("10:58 saaku").
  int WidthFor(int least) const;

 protected:
  // What was typed ("9", "6 pm") is shown as it will be written.
  void focusOutEvent(QFocusEvent* event) override;

 private:
  DateSettings FSettings;
};

// The box's text for a field that holds no time of day.
QString NoTimeOfDayText(const QString& typed, const DateSettings& settings = CurrentDateSettings());
