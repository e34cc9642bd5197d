#include "windows/forms/session_end.h"
#include "support/program_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using SessionEnd = ProgramFixture;

const std::string kOneFutureRow = TasksFile({{"24.12.2026", "Geschenke kaufen", true}});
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
  EXPECT_EQ(FileNow(), TasksFile({{"16.12.2026", "heute", false}}, "AutoDeactivateTasks=1"));
}

TEST_F(SessionEnd, FailedSaveIsOneLineOnStderrAndNoBox) {
  GivenFile(kOneFutureRow);
  Start();
  Form1->LView->SetChecked(0, false);  // a change of its own to save
  ASSERT_TRUE(RemoveFile(FIni));
  ASSERT_TRUE(MakeDirectory(FIni));  // fails for root as well
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(Form1->SaveAtSessionEnd());
  const std::string err = ::testing::internal::GetCapturedStderr();
  rmdir(FIni.c_str());
  const std::string recovery = FIni + ".recovery";
  EXPECT_EQ(err, "nudgel: Die Tasks wurden beim Beenden nicht gespeichert: Unable to read " + FIni +
                     ". Die Änderungen sind in " + recovery + " gesichert; der nächste Start übernimmt sie.\n");
  EXPECT_TRUE(FBoxes.Boxes().empty());
  // Nothing the user changed is lost: the next start takes the change in and says so.
  Stop();
  GivenFile(kOneFutureRow);
  Start();
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text.toStdString(), "Änderungen, die beim letzten Mal nicht in " + FIni +
                                                      " gespeichert werden konnten, wurden aus " + recovery +
                                                      " übernommen.");
  EXPECT_EQ(Ticks(), std::vector<bool>{false});
  EXPECT_TRUE(Form1->SaveAtSessionEnd());
  EXPECT_EQ(FileNow(), kSaved + TasksFile({{"24.12.2026", "Geschenke kaufen", false}}));
  EXPECT_FALSE(Exists(recovery)) << "its changes are in the file now";
}

// Once a signal has started the save, the program is ending: further
// signals wait for it, and when the session's end goes they stay ignored,
// so that the program ends with the save's status, not by a late signal.
// (A process ends its session once: this is the only test of it by a signal.)
TEST_F(SessionEnd, ASignalThatStartedTheSaveLeavesTheSignalsIgnoredToTheEnd) {
  GivenFile(kOneFutureRow);
  Start();
  Form1->LView->SetChecked(0, false);  // a change of its own to save
  const auto before = std::signal(SIGTERM, SIG_DFL);
  {
    const TSessionEnd sessionEnd(*qobject_cast<QGuiApplication*>(QCoreApplication::instance()));
    ASSERT_EQ(std::raise(SIGTERM), 0);
    const QDeadlineTimer deadline(10000);
    while (FileNow() == kOneFutureRow && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(FileNow(), kSaved + TasksFile({{"24.12.2026", "Geschenke kaufen", false}})) << "the signal saved";
    Form1->LView->SetChecked(0, true);  // a change a second end would save
    ASSERT_EQ(std::raise(SIGTERM), 0);  // during the end: it waits
    // The loop takes the signal in, and the session's end, once begun, does not begin again.
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(FileNow(), kSaved + TasksFile({{"24.12.2026", "Geschenke kaufen", false}})) << "saved once";
  }
  struct sigaction now {};
  ::sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN) << "a signal after the save's end would end the program by itself";
  std::signal(SIGTERM, before);
}

// What a save met and dealt with is said, also where the program ends
// right after it (a close): here something at the journal's name that is
// no journal.
TEST_F(SessionEnd, WhatTheCloseSetAsideIsSaidOnStderr) {
  GivenFile(kOneFutureRow);
  Start();
  Form1->LView->SetChecked(0, false);  // a change of its own to save
  const std::string second = FIni + ".second";
  ASSERT_EQ(::link(FIni.c_str(), second.c_str()), 0);  // saved in place, under a journal
  struct stat info {};
  ASSERT_EQ(::stat(FIni.c_str(), &info), 0);
  const std::string journal = FIni.substr(0, FIni.rfind('/')) + "/.nudgel-journal-" + std::to_string(info.st_dev) +
                              '-' + std::to_string(info.st_ino);
  ASSERT_TRUE(Link("/nonexistent", journal));
  ::testing::internal::CaptureStderr();
  Form1->btnClose->click();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Ended());
  EXPECT_EQ(err, "nudgel: Die Datei " + journal +
                     " ist kein Journal dieses Benutzers; sie wurde nicht benutzt und "
                     "heißt jetzt " +
                     journal + ".not-own.\n");
  EXPECT_EQ(FileNow(), kSaved + TasksFile({{"24.12.2026", "Geschenke kaufen", false}}));
  RemoveFile(second);
  RemoveFile(journal + ".not-own");
}

TEST_F(SessionEnd, WhereTheSessionManagerLetsAskTheCloseGuardAsks) {
  GivenFile(kOneFutureRow);
  Start();
  EXPECT_TRUE(Form1->SessionEndQuery()) << "nothing typed: nothing to ask";
  EXPECT_TRUE(FBoxes.Boxes().empty());

  Form1->edNewTask->setText(QStringLiteral("vergessen"));
  FBoxes.Answer(TModalResult::mrCancel);
  EXPECT_FALSE(Form1->SessionEndQuery()) << "Cancel cancels the logout";
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text,
            "Sie haben einen neuen Task definiert, aber noch nicht der Liste hizugefügt!\nTimer hinzufügen?");
  EXPECT_EQ(FileNow(), kOneFutureRow);

  FBoxes.Answer(TModalResult::mrYes);
  EXPECT_TRUE(Form1->SessionEndQuery());
  EXPECT_TRUE(Form1->SaveAtSessionEnd());
  EXPECT_EQ(FileNow(),
            kSaved + TasksFile({{"16.12.2026", "vergessen", true}, {"24.12.2026", "Geschenke kaufen", true}}));
}

}  // namespace
