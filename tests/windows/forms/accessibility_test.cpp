// What a screen reader reads: each window's role, each control's name.
#include "support/program_fixture.h"
#include "windows/kit/date_time_picker.h"

#include <QAccessible>
#include <QLineEdit>

namespace {

using Accessibility = ProgramFixture;

// Returns Qt's accessibility interface for the widget, the object a screen reader queries; every
// caller asserts it is not null before using it.
QAccessibleInterface* Reader(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

TEST_F(Accessibility, WindowsAreFramesAndTheEditDialogADialog) {
  // Builds the three windows without starting the program, so the checks see the forms as created.
  CreateForms();
  const struct {
    const char* name;
    QWidget* window;
    QAccessible::Role role;
  } cases[] = {{"Form1", Form1, QAccessible::Window},
               {"Form2", Form2, QAccessible::Window},
               {"fmEditTask", fmEditTask, QAccessible::Dialog}};
  for (const auto& c : cases) {
    QAccessibleInterface* reader = Reader(c.window);
    ASSERT_NE(reader, nullptr) << c.name;
    EXPECT_EQ(reader->role(), c.role) << c.name;
    // The spoken name of each window must equal its title, so a title change also changes what is
    // read.
    EXPECT_EQ(reader->text(QAccessible::Name), c.window->windowTitle()) << c.name;
  }
}

TEST_F(Accessibility, ControlsAreNamedByTheirLabelsOrTheirJob) {
  CreateForms();
  const struct {
    const char* name;
    QWidget* control;
    const char* spoken;
  } cases[] = {
      {"DTPicker", Form1->DTPicker, "Datum"},
      {"edNewTask", Form1->edNewTask, "Meldung"},
      {"LView", Form1->LView, "Tasks"},
      {"MsgLB", Form2->MsgLB, "Aktuelle Termine"},
      {"dtpEditTimer", fmEditTask->dtpEditTimer, "Datum"},
      {"edEditTimer", fmEditTask->edEditTimer, "Meldung"},
  };
  for (const auto& c : cases) {
    QAccessibleInterface* reader = Reader(c.control);
    ASSERT_NE(reader, nullptr) << c.name;
    EXPECT_EQ(reader->text(QAccessible::Name), c.spoken) << c.name;
  }
}

// The flat buttons take no focus, as on a toolbar, yet a reader announces
// them as buttons by their captions.
TEST_F(Accessibility, FlatButtonsAreButtonsOutsideTheTabOrder) {
  CreateForms();
  const struct {
    QWidget* button;
    const char* spoken;
  } cases[] = {{Form1->btnAddTask, "Task hinzufügen"}, {Form1->btnClose, "Beenden"},
               {Form1->btnDelTask, "Task löschen"},    {Form1->btnEditTask, "Task bearbeiten"},
               {Form2->btnClose, "Beenden"},           {Form2->btnTaskEdit, "Task bearbeiten..."}};
  for (const auto& c : cases) {
    QAccessibleInterface* reader = Reader(c.button);
    ASSERT_NE(reader, nullptr) << c.spoken;
    EXPECT_EQ(reader->role(), QAccessible::Button) << c.spoken;
    // The caption "Task &hinzufügen" is spoken as "Task hinzufügen": the ampersand marking the Alt
    // letter is not part of the name.
    EXPECT_EQ(reader->text(QAccessible::Name), QString::fromUtf8(c.spoken));
    EXPECT_EQ(c.button->focusPolicy(), Qt::NoFocus) << c.spoken;
    // Both the widget's focus policy and the focusable state a reader reports are checked, so the
    // two cannot differ.
    EXPECT_FALSE(reader->state().focusable) << c.spoken;
  }
}

}  // namespace
