/*
 * Drives the main window's session-end hooks through ProgramFixture. SaveAtSessionEnd stores the
 * list without any box and returns whether it worked, writing one stderr line when it fails.
 * SessionEndQuery may ask about a task that was typed but not added, and the answer decides
 * whether the logout goes on.
 */
#include "support/program_fixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace {

using SessionEnd = ProgramFixture;

const std::string kOneFutureRow = TasksFile({{"24.12.2026", "Geschenke kaufen", true}});
// The settings section a save writes ahead of the tasks.
const std::string kSaved = "[Settings]\nAutoDeactivateTasks=0\n";

TEST_F(SessionEnd, SaveWritesTheListAsTheCloseDoesAndNeverAsks) {
  GivenFile(kOneFutureRow);
  Start();
  Form1->edNewTask->setText(QStringLiteral("nur getippt"));
  EXPECT_TRUE(Form1->SaveAtSessionEnd());
  EXPECT_TRUE(FBoxes.Boxes().empty()) << "a signal cannot ask";
  EXPECT_EQ(FileNow(), kSaved + kOneFutureRow) << "the typed message is neither added nor saved";
}

TEST_F(SessionEnd, SaveWithTheReminderWindowShowingStoresTheRemindedRowUnticked) {
  GivenFile(TasksFile({{"16.12.2026", "heute", true}}, "AutoDeactivateTasks=1"));
  Start("CHECKONLY");
  ASSERT_TRUE(Form2->isVisible());
  EXPECT_TRUE(Form1->SaveAtSessionEnd());
  // With AutoDeactivateTasks=1, the row shown in the reminder window is stored disabled.
  EXPECT_EQ(FileNow(), TasksFile({{"16.12.2026", "heute", false}}, "AutoDeactivateTasks=1"));
}

TEST_F(SessionEnd, FailedSaveIsOneLineOnStderrAndNoBox) {
  GivenFile(kOneFutureRow);
  Start();
  Form1->LView->SetChecked(0, false);  // a change of its own to save
  ASSERT_TRUE(RemoveFile(FIni));
  // Replacing the file with a directory makes the save's read of it fail.
  ASSERT_TRUE(MakeDirectory(FIni));  // fails for root as well
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(Form1->SaveAtSessionEnd());
  const std::string err = ::testing::internal::GetCapturedStderr();
  rmdir(FIni.c_str());
  // The line is the program name, a fixed sentence and the error's own text.
  EXPECT_EQ(err, "nudgel: Die Tasks wurden beim Beenden nicht gespeichert: Unable to read " + FIni + "\n");
  EXPECT_TRUE(FBoxes.Boxes().empty());
}

TEST_F(SessionEnd, WhereTheSessionManagerLetsAskTheCloseGuardAsks) {
  GivenFile(kOneFutureRow);
  Start();
  EXPECT_TRUE(Form1->SessionEndQuery()) << "nothing typed: nothing to ask";
  EXPECT_TRUE(FBoxes.Boxes().empty());

  Form1->edNewTask->setText(QStringLiteral("vergessen"));
  // The next box is answered Cancel, so SessionEndQuery returns false and nothing is written.
  FBoxes.Answer(TModalResult::mrCancel);
  EXPECT_FALSE(Form1->SessionEndQuery()) << "Cancel cancels the logout";
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text,
            "Sie haben einen neuen Task definiert, aber noch nicht der Liste hizugefügt!\nTimer hinzufügen?");
  EXPECT_EQ(FileNow(), kOneFutureRow);

  FBoxes.Answer(TModalResult::mrYes);
  // Yes adds the typed task dated 16.12.2026 ahead of the existing row, and the save that follows
  // stores both.
  EXPECT_TRUE(Form1->SessionEndQuery());
  EXPECT_TRUE(Form1->SaveAtSessionEnd());
  EXPECT_EQ(FileNow(),
            kSaved + TasksFile({{"16.12.2026", "vergessen", true}, {"24.12.2026", "Geschenke kaufen", true}}));
}

}  // namespace
