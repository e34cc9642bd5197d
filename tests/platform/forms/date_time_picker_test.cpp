// The date picker shows its date as the date text does.
#include "platform/forms/date_time_picker.h"
#include "support/date_settings_samples.h"

#include "platform/dates/date_text.h"
#include "support/printers.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// A date and the settings it is shown under; shown is what both the picker's edit and DateToStr
// must give.
struct PickerCase {
  DateSettings settings;
  QDate date;
  const char* shown;
};

// The "/" in a format stands for the separator field: "dd/mm/yyyy" with '-' shows 16-12-2026.
// Other separators stay literal, as in "16/12-26", and so do trailing dots and spaces.
const PickerCase kCases[] = {
    {GermanDateSettings(), QDate(2026, 1, 5), "05.01.2026"},
    {USDateSettings(), QDate(2026, 1, 5), "1/5/2026"},
    {{"d.m.yyyy.", '.', "hh:nn:ss", ':', "", ""}, QDate(2026, 1, 5), "5.1.2026."},
    {{"yyyy/mm/dd", '/', "hh:nn:ss", ':', "", ""}, QDate(2026, 12, 16), "2026/12/16"},
    {{"dd/mm-yy", '/', "hh:nn:ss", ':', "", ""}, QDate(2026, 12, 16), "16/12-26"},
    {{"dd. mm. yyyy", '.', "hh:nn:ss", ':', "", ""}, QDate(2026, 12, 16), "16. 12. 2026"},
    {{"dd/mm/yyyy", '-', "hh:nn:ss", ':', "", ""}, QDate(2026, 12, 16), "16-12-2026"},
};

TEST(DateTimePicker, ShowsTheDateAsTheDateTextDoes) {
  for (const PickerCase& c : kCases) {
    TDateTimePicker picker(nullptr, c.settings);
    picker.SetDate(c.date);
    // The picker's text is read from its inner QLineEdit.
    EXPECT_EQ(picker.findChild<QLineEdit*>()->text(), c.shown) << c.settings.ShortDateFormat.toStdString();
    EXPECT_EQ(DateToStr(c.date, c.settings), c.shown) << c.settings.ShortDateFormat.toStdString();
  }
}

}  // namespace
