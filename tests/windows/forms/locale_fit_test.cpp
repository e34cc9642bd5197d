// In every installed locale the clock shows the whole date and time, and
// both date pickers the whole date.
#include "core/dates/date_text.h"
#include "support/installed_locales.h"
#include "support/program_fixture.h"
#include "windows/kit/date_time_picker.h"
#include "windows/kit/static_text.h"

#include <QFontMetricsF>
#include <QLineEdit>

#include <cmath>

namespace {

using LocaleFit = ProgramFixture;

int WidthOf(const QWidget* w, const QString& text) {
  return int(std::ceil(QFontMetricsF(w->font()).horizontalAdvance(text)));
}

// The room a picker's edit field gives its text: the field less the line
// edit's own margins on either side and a pixel for the cursor.
int RoomIn(const TDateTimePicker* picker) {
  const QLineEdit* field = picker->findChild<QLineEdit*>();
  const QMargins margins = field->textMargins() + field->contentsMargins();
  return field->width() - margins.left() - margins.right() - 2 * 2 - 1;
}

// The widest moments: two-digit days and months, 10 and 22 o'clock with
// wide digits, before and after noon for the locales with designators.
const TDateTime kMoments[] = {{MakeDate(2026, 12, 28), MakeTime(10, 58, 58)},
                              {MakeDate(2026, 12, 28), MakeTime(22, 58, 58)}};

TEST_F(LocaleFit, ClockAndPickersShowTheirWholeText) {
  const std::vector<std::string> locales = InstalledLocales();
  ASSERT_GT(locales.size(), 100u) << "locales-all is not installed";
  int grown = 0;
  for (const std::string& name : locales) {
    TimeLocale locale(name);
    ASSERT_TRUE(locale.Ok()) << name;
    SetCurrentDateSettings(DateSettings::FromLocale());
    CreateForms();
    Form1->Show();
    const int label2Right = Form1->Label2->geometry().right();
    for (const TDateTime& moment : kMoments) {
      SetClockForTesting([&] { return moment; });
      Form1->Timer1Timer();
      const QString clock = FromUtf8(DateTimeToStr(moment));
      ASSERT_EQ(Form1->TimeText->text(), clock) << name;
      EXPECT_LE(WidthOf(Form1->TimeText, clock), Form1->TimeText->contentsRect().width())
          << name << " '" << clock.toStdString() << "'";
      EXPECT_EQ(Form1->TimeText->geometry().right(), 389 + 95 - 1) << name << " keeps its right edge";
      EXPECT_GT(Form1->TimeText->x(), label2Right) << name << " stays clear of \"Meldung\"";
      EXPECT_GE(Form1->TimeText->width(), 95) << name;
      grown += Form1->TimeText->width() > 95;
    }
    for (TDateTimePicker* picker : {Form1->DTPicker, fmEditTask->dtpEditTimer}) {
      picker->SetDate(MakeDate(2026, 12, 28));
      const QString shown = picker->findChild<QLineEdit*>()->text();
      ASSERT_EQ(shown, FromUtf8(DateToStr(MakeDate(2026, 12, 28)))) << name;
      EXPECT_LE(WidthOf(picker, shown), RoomIn(picker)) << name << " '" << shown.toStdString() << "'";
    }
    DestroyProgramForms();
    if (HasFailure()) break;  // one locale's failures say enough
  }
  EXPECT_GT(grown, 0) << "some locale needs more than 95 pixels";
}

}  // namespace
