#pragma once
// A date picker in the user's short date format with a drop-down calendar.
#include "core/dates/date_settings.h"
#include "core/dates/date_time.h"

#include <QDateEdit>
#include <QLocale>

class QCalendarWidget;

// The calendar is made when it first drops down: its navigation buttons'
// icons would load every image-format plugin before the window maps.
class TDateTimePicker : public QDateEdit {
 public:
  explicit TDateTimePicker(QWidget* parent, const DateSettings& settings = CurrentDateSettings());

  TDate Date() const;
  void SetDate(const TDate& value);
  // Drops the calendar down, as F4 and Alt+Down do.
  void DropDown();
  bool DroppedDown() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void MakeCalendar();
  void FitWidestDate();

  QLocale FCalendarLocale;  // the user's, when the picker was made
  QCalendarWidget* FCalendar = nullptr;
};

// The short date format in Qt's display-format letters ("dd.mm.yyyy" -> "dd.MM.yyyy").
QString QtDisplayFormat(const DateSettings& settings);
