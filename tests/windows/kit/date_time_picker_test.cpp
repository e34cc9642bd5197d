// The date picker shows its date as the date text does.
#include "windows/kit/date_time_picker.h"
#include "support/date_settings_samples.h"
#include "support/installed_locales.h"

#include "core/dates/date_text.h"
#include "support/printers.h"
#include "windows/kit/qt_text.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Both the picker's line edit and DateToStr must produce the shown text for these settings and
// this date.
struct PickerCase {
  DateSettings settings;
  TDate date;
  const char* shown;
};

// The '/' in a format stands for the date separator. So "dd/mm/yyyy" with '-' shows "16-12-2026",
// while the '-' in "dd/mm-yy" stays literal and a trailing '.' is kept.
const PickerCase kCases[] = {
    {GermanDateSettings(), MakeDate(2026, 1, 5), "05.01.2026"},
    {USDateSettings(), MakeDate(2026, 1, 5), "1/5/2026"},
    {{"d.m.yyyy.", '.', "hh:nn:ss", ':', "", ""}, MakeDate(2026, 1, 5), "5.1.2026."},
    {{"yyyy/mm/dd", '/', "hh:nn:ss", ':', "", ""}, MakeDate(2026, 12, 16), "2026/12/16"},
    {{"dd/mm-yy", '/', "hh:nn:ss", ':', "", ""}, MakeDate(2026, 12, 16), "16/12-26"},
    {{"dd. mm. yyyy", '.', "hh:nn:ss", ':', "", ""}, MakeDate(2026, 12, 16), "16. 12. 2026"},
    {{"dd/mm/yyyy", '-', "hh:nn:ss", ':', "", ""}, MakeDate(2026, 12, 16), "16-12-2026"},
};

TEST(DateTimePicker, ShowsTheDateAsTheDateTextDoes) {
  for (const PickerCase& c : kCases) {
    // A fresh picker is built for each case. Its text is compared with DateToStr's, so the two
    // formatters must agree.
    TDateTimePicker picker(nullptr, c.settings);
    picker.SetDate(c.date);
    EXPECT_EQ(picker.findChild<QLineEdit*>()->text(), c.shown) << c.settings.ShortDateFormat;
    EXPECT_EQ(DateToStr(c.date, c.settings), c.shown) << c.settings.ShortDateFormat;
  }
}

}  // namespace

namespace {

// A picker on a window of its own, shown, with the keyboard focus.
class ShownPicker : public ::testing::Test {
 protected:
  // The window is shown and the picker given focus, so that QTest key clicks reach the picker.
  void SetUp() override {
    FWindow.resize(200, 60);
    FPicker = new TDateTimePicker(&FWindow, GermanDateSettings());
    FPicker->setGeometry(6, 21, 82, 21);
    FPicker->SetDate(MakeDate(2026, 12, 16));
    FWindow.show();
    FPicker->setFocus();
  }
  // Any calendar popup left open is closed here, so the next test does not see it.
  void TearDown() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }
  QWidget FWindow;
  TDateTimePicker* FPicker = nullptr;
};

// F4 and Alt+Down, in each of the day, month and year sections, drop the calendar without changing
// the date. Escape sent to the popup's focus widget closes it and keeps the date.
TEST_F(ShownPicker, F4AndAltDownDropTheCalendarAndEscapeClosesIt) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers held;
  } keys[] = {{Qt::Key_F4, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}};
  for (const auto& k : keys) {
    for (const int section : {0, 1, 2}) {  // day, month, year
      FPicker->setCurrentSectionIndex(section);
      QTest::keyClick(FPicker, k.key, k.held);
      ASSERT_TRUE(FPicker->DroppedDown()) << k.key << " section " << section;
      EXPECT_EQ(QApplication::activePopupWidget(), FPicker->calendarWidget()->window());
      EXPECT_EQ(FPicker->Date(), MakeDate(2026, 12, 16)) << k.key << " section " << section;
      QTest::keyClick(QApplication::activePopupWidget()->focusWidget(), Qt::Key_Escape);
      EXPECT_FALSE(FPicker->DroppedDown()) << k.key;
      EXPECT_EQ(FPicker->Date(), MakeDate(2026, 12, 16)) << "Esc leaves the date";
    }
  }
}

// With Alt held, Up, PageUp and PageDown neither step the year nor drop the calendar. Down alone
// in the year section steps 2026 back to 2025, and Up steps it forward again.
TEST_F(ShownPicker, AltNeverStepsAFieldTheArrowsAloneDo) {
  FPicker->setCurrentSectionIndex(2);  // the year
  for (const Qt::Key key : {Qt::Key_Up, Qt::Key_PageUp, Qt::Key_PageDown}) {
    QTest::keyClick(FPicker, key, Qt::AltModifier);
    EXPECT_EQ(FPicker->Date(), MakeDate(2026, 12, 16)) << key;
    EXPECT_FALSE(FPicker->DroppedDown()) << key;
  }
  QTest::keyClick(FPicker, Qt::Key_Down);
  EXPECT_EQ(FPicker->Date(), MakeDate(2025, 12, 16));
  EXPECT_FALSE(FPicker->DroppedDown());
  QTest::keyClick(FPicker, Qt::Key_Up);
  EXPECT_EQ(FPicker->Date(), MakeDate(2026, 12, 16));
}

// The picker writes the digits the date text writes, whatever the user's
// locale would write on its own.
TEST(DateTimePicker, ShowsTheDigitsOfTheDateTextInArabicLocales) {
  // The default QLocale is saved here and restored after the loop, so later tests keep the same
  // locale.
  const QLocale before;
  for (const char* name : {"ar_EG.UTF-8", "ar_SA.UTF-8", "fa_IR.UTF-8"}) {
    TimeLocale locale(name);
    ASSERT_TRUE(locale.Ok()) << name;
    // The Qt locale takes the name before the dot, for example "ar_EG" from "ar_EG.UTF-8".
    QLocale::setDefault(QLocale(QString::fromLatin1(name).section('.', 0, 0)));
    const DateSettings settings = DateSettings::FromLocale();
    TDateTimePicker picker(nullptr, settings);
    picker.SetDate(MakeDate(2026, 12, 16));
    // The picker must write the same digits as DateToStr, not the locale's own digits.
    EXPECT_EQ(picker.findChild<QLineEdit*>()->text(), FromUtf8(DateToStr(MakeDate(2026, 12, 16), settings))) << name;
  }
  QLocale::setDefault(before);
  // Under ar_EG, DateToStr writes Latin digits, "16/12/2026".
  TimeLocale egypt("ar_EG.UTF-8");
  EXPECT_EQ(DateToStr(MakeDate(2026, 12, 16), DateSettings::FromLocale()), "16/12/2026");
}

// The calendar that drops down speaks the user's locale (LC_TIME, where the
// date text comes from): month and day names, first day of the week.
TEST(DateTimePicker, CalendarSpeaksTheUsersLocale) {
  // For each LC_TIME locale: the month button's text, the first day-name header and the first day
  // of the week.
  struct {
    const char* locale;
    const char* month;
    const char* firstDay;
    Qt::DayOfWeek firstDayOfWeek;
  } const cases[] = {
      {"de_DE.UTF-8", "Dezember", "Mo.", Qt::Monday},
      {"fr_FR.UTF-8", "décembre", "lun.", Qt::Monday},
      {"en_US.UTF-8", "December", "Sun", Qt::Sunday},
      {"C", "December", "Mon", Qt::Monday},
  };
  for (const auto& c : cases) {
    TimeLocale locale(c.locale);
    ASSERT_TRUE(locale.Ok()) << c.locale;
    TDateTimePicker picker(nullptr, DateSettings::FromLocale());
    picker.SetDate(MakeDate(2026, 12, 16));
    picker.show();
    picker.DropDown();
    ASSERT_TRUE(picker.DroppedDown()) << c.locale;
    QCalendarWidget* calendar = picker.calendarWidget();
    // These object names belong to Qt's own calendar widget. The test reaches its month button and
    // day table through them.
    const auto* month = calendar->findChild<QToolButton*>("qt_calendar_monthbutton");
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QString::fromUtf8(c.month)) << c.locale;
    const QAbstractItemModel* days = calendar->findChild<QTableView*>("qt_calendar_calendarview")->model();
    // Row 0 of the day table holds the day names. Column 1 is the first day, after the week-number
    // column.
    EXPECT_EQ(days->data(days->index(0, 1)).toString(), QString::fromUtf8(c.firstDay)) << c.locale;
    EXPECT_EQ(calendar->firstDayOfWeek(), c.firstDayOfWeek) << c.locale;
    EXPECT_EQ(picker.findChild<QLineEdit*>()->text(),
              FromUtf8(DateToStr(MakeDate(2026, 12, 16), DateSettings::FromLocale())))
        << c.locale;
    // The popup is closed before the picker goes out of scope and the next locale is set.
    QApplication::activePopupWidget()->close();
  }
}

}  // namespace
