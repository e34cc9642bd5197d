/*
 * Checks the three windows as CreateForms builds them: sizes, captions, window flags, fonts, and
 * each control's position and text. ExpectLayout runs a table of cases against the live widgets,
 * and TextOf reads the caption of labels and buttons for it. The last test measures every caption,
 * and texts some controls show later, against the width of its control.
 */
#include "support/program_fixture.h"
#include "windows/kit/date_time_picker.h"
#include "windows/kit/time_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

using Layout = ProgramFixture;

// Labels and every QAbstractButton, check boxes included, have a caption; any other widget yields
// an empty string.
QString TextOf(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  return {};
}

struct ControlCase {
  const char* name;
  // A function, so the widget pointer is read when the case is checked rather than when the table
  // is written.
  std::function<QWidget*()> control;
  // In parent coordinates, as QWidget::geometry reports them: x, y, width, height.
  QRect geometry;
  const char* text;
};

void ExpectLayout(const std::vector<ControlCase>& cases) {
  for (const ControlCase& c : cases) {
    const QWidget* w = c.control();
    EXPECT_EQ(w->geometry(), c.geometry) << c.name;
    // An empty expected text checks geometry only, for controls without a caption.
    if (*c.text) {
      EXPECT_EQ(TextOf(w), QString::fromUtf8(c.text)) << c.name;
    }
  }
}

TEST_F(Layout, MainWindow) {
  CreateForms();
  EXPECT_EQ(Form1->size(), QSize(492, 215));
  // Equal minimum and maximum sizes keep the window at 492×215.
  EXPECT_EQ(Form1->minimumSize(), Form1->maximumSize()) << "not resizable";
  EXPECT_EQ(Form1->Caption(), "Nudgel 2");
  EXPECT_TRUE(Form1->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(Form1->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(Form1->isVisible()) << "hidden until the start-up shows it";
  EXPECT_TRUE(Form1->KeyPreview());
  ExpectLayout({
      {"Label1", [] { return Form1->Label1; }, {6, 6, 31, 13}, "Datum"},
      {"Label2", [] { return Form1->Label2; }, {96, 6, 41, 13}, "Meldung"},
      {"TimeText", [] { return Form1->TimeText; }, {389, 3, 95, 13}, "Datum..."},
      {"DTPicker", [] { return Form1->DTPicker; }, {6, 21, 82, 21}, ""},
      {"edNewTask", [] { return Form1->edNewTask; }, {95, 21, 213, 21}, ""},
      {"edNewTime", [] { return Form1->edNewTime; }, {312, 21, 57, 21}, ""},
      {"btnAddTask", [] { return Form1->btnAddTask; }, {373, 19, 111, 25}, "Task &hinzufügen"},
      {"LView", [] { return Form1->LView; }, {6, 49, 480, 133}, ""},
      {"btnClose", [] { return Form1->btnClose; }, {4, 188, 100, 23}, "&Beenden"},
      {"btnDelTask", [] { return Form1->btnDelTask; }, {110, 188, 100, 23}, "Task &löschen"},
      {"btnEditTask", [] { return Form1->btnEditTask; }, {216, 188, 100, 23}, "&Task bearbeiten"},
      {"AutoDeact", [] { return Form1->AutoDeact; }, {332, 192, 157, 17}, "Abgelaufene T. deaktivieren"},
  });
  EXPECT_EQ(Form1->edNewTime->placeholderText(), "Uhrzeit");
  EXPECT_TRUE(Form1->TimeText->alignment() & Qt::AlignRight);
  EXPECT_FALSE(Form1->btnDelTask->isEnabled());
  EXPECT_TRUE(Form1->btnEditTask->isEnabled());
  EXPECT_TRUE(Form1->DTPicker->calendarPopup());
  EXPECT_EQ(Form1->DTPicker->displayFormat(), "dd'.'MM'.'yyyy");
  // Room for a date with a time of day and the marks of its rules, and for a
  // put-off; the message the rest.
  EXPECT_EQ(Form1->LView->header()->sectionSize(0), 133);
  // The three columns take 133 + 242 + 83 = 458 pixels, leaving 22 of the view's 480 for its
  // frame.
  EXPECT_EQ(Form1->LView->header()->sectionSize(1), 242);
  EXPECT_EQ(Form1->LView->header()->sectionSize(2), 83);
  EXPECT_EQ(Form1->LView->model()->headerData(0, Qt::Horizontal).toString(), "Datum");
  EXPECT_EQ(Form1->LView->model()->headerData(1, Qt::Horizontal).toString(), "Meldung");
  EXPECT_EQ(Form1->LView->model()->headerData(2, Qt::Horizontal).toString(), "Später");
  EXPECT_EQ(Form1->LView->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(Form1->LView->editTriggers(), QAbstractItemView::NoEditTriggers);
  // An active single-shot timer of 1 ms runs the start-up once the event loop begins, after the
  // forms exist.
  EXPECT_EQ(Form1->StartUp->interval(), 1);
  EXPECT_TRUE(Form1->StartUp->isActive());
  // The captions below fit only at this font: MS Sans Serif at 11 pixels.
  EXPECT_EQ(Form1->font().family(), "MS Sans Serif");
  EXPECT_EQ(Form1->font().pixelSize(), 11);
}

TEST_F(Layout, ReminderWindow) {
  CreateForms();
  EXPECT_EQ(Form2->size(), QSize(490, 200)) << "grown by a row for the put-off";
  EXPECT_EQ(Form2->Caption(), "Aktuelle Termine - Nudgel");
  EXPECT_TRUE(Form2->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(Form2->KeyPreview());
  ExpectLayout({
      {"MsgLB", [] { return Form2->MsgLB; }, {4, 6, 481, 131}, ""},
      {"btnClose", [] { return Form2->btnClose; }, {4, 144, 100, 23}, "&Beenden"},
      {"btnTaskEdit", [] { return Form2->btnTaskEdit; }, {110, 144, 100, 23}, "&Task bearbeiten..."},
      {"AutoDeact", [] { return Form2->AutoDeact; }, {278, 147, 207, 17}, "Abgelaufene Tasks autom. deaktivieren"},
      {"btnRemindLater", [] { return Form2->btnRemindLater; }, {4, 173, 160, 23}, "&Später erinnern"},
  });
  EXPECT_TRUE(Form2->MsgLB->font().bold());
  Form2->MsgLB->addItem("x");
  // Rows of the bold list must be 13 pixels high, so the 131-pixel list shows about ten of them.
  EXPECT_EQ(Form2->MsgLB->visualItemRect(Form2->MsgLB->item(0)).height(), 13);
}

TEST_F(Layout, EditDialog) {
  CreateForms();
  // 109 pixels high, the repeat and days-ahead row at y 49 sits between the fields at y 21 and the
  // buttons at y 78.
  EXPECT_EQ(fmEditTask->size(), QSize(372, 109)) << "grown by a row for the rules";
  EXPECT_EQ(fmEditTask->Caption(), "Task bearbeiten");
  EXPECT_TRUE(fmEditTask->windowFlags() & Qt::Dialog);
  EXPECT_FALSE(fmEditTask->windowFlags() & Qt::WindowMinimizeButtonHint);
  ExpectLayout({
      {"Label1", [] { return fmEditTask->Label1; }, {6, 6, 31, 13}, "Datum"},
      {"Label2", [] { return fmEditTask->Label2; }, {97, 6, 41, 13}, "Meldung"},
      {"lblTime", [] { return fmEditTask->lblTime; }, {310, 6, 41, 13}, "Uhrzeit"},
      {"dtpEditTimer", [] { return fmEditTask->dtpEditTimer; }, {6, 21, 82, 21}, ""},
      {"edEditTimer", [] { return fmEditTask->edEditTimer; }, {96, 21, 209, 21}, ""},
      {"edEditTime", [] { return fmEditTask->edEditTime; }, {309, 21, 57, 21}, ""},
      {"Label3", [] { return fmEditTask->Label3; }, {6, 53, 70, 13}, "&Wiederholen:"},
      {"cmbRepeat", [] { return fmEditTask->cmbRepeat; }, {78, 49, 100, 21}, ""},
      {"Label4", [] { return fmEditTask->Label4; }, {190, 53, 66, 13}, "&Erinnern ab:"},
      {"seAhead", [] { return fmEditTask->seAhead; }, {258, 49, 48, 21}, ""},
      {"Label5", [] { return fmEditTask->Label5; }, {310, 53, 58, 13}, "Tage vorher"},
      {"cbTimActive", [] { return fmEditTask->cbTimActive; }, {6, 84, 105, 17}, "Task &aktiviert"},
      {"btnOK", [] { return fmEditTask->btnOK; }, {200, 78, 80, 25}, "&OK"},
      {"btnCancel", [] { return fmEditTask->btnCancel; }, {286, 78, 80, 25}, "Cancel"},
  });
}

TEST_F(Layout, CaptionsFitTheirControls) {
  CreateForms();
  for (QWidget* form :
       {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2), static_cast<QWidget*>(fmEditTask)}) {
    // Every child widget of each form is measured, not only those listed in the layout tables.
    for (QWidget* w : form->findChildren<QWidget*>()) {
      // The '&' marking the Alt letter is not drawn, so "Task &aktiviert" is measured as "Task
      // aktiviert".
      const QString text = QString(TextOf(w)).remove('&');
      if (text.isEmpty()) continue;
      // Check boxes get 18 more pixels for the box drawn before the text, so "Task aktiviert"
      // needs its text width plus 18 within 105.
      const int needed = w->fontMetrics().horizontalAdvance(text) + (qobject_cast<QCheckBox*>(w) ? 18 : 0);
      EXPECT_LE(needed, w->width()) << text.toStdString();
    }
  }
  // The texts a control takes on later.
  const QFontMetrics metrics(Form2->btnRemindLater->font());
  // The longer of these two texts must fit in the button's 160 pixels, measured with the button's
  // own font.
  for (const char* text : {"Alle später erinnern", "Ausgewählte später erinnern"})
    EXPECT_LE(metrics.horizontalAdvance(QString::fromUtf8(text)), Form2->btnRemindLater->width()) << text;
  // A sample put-off with a date and time; it must fit the label's width in the dialog's font.
  const QString putOff = QStringLiteral("Später erinnern bis 28.12 22:58; OK hebt das auf.");
  EXPECT_LE(fmEditTask->lblPutOff->fontMetrics().horizontalAdvance(putOff), fmEditTask->lblPutOff->width());
}

}  // namespace
