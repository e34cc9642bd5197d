// What the file layer met and dealt with, in the sentences the user reads.
#include "core/session/notice_text.h"

#include <gtest/gtest.h>

namespace {

// Each case gives a kind, the file that was met, the data file concerned and the new name of the
// file set aside.
TEST(NoticeText, EachNoticeInItsSentence) {
  using K = TNotice::TKind;
  const struct {
    TNotice notice;
    std::string text;
  } cases[] = {
      {{K::ForeignJournal, "/d/.j", {}, "/d/.j.not-own"},
       "Die Datei /d/.j ist kein Journal dieses Benutzers; sie wurde nicht benutzt und heißt jetzt /d/.j.not-own."},
      {{K::ForeignJournal, "/d/.j", {}, {}},
       "Die Datei /d/.j ist kein Journal dieses Benutzers; sie wurde nicht benutzt."},
      {{K::ForeignRecoveryFile, "/d/r.Ini", {}, "/d/r.Ini.not-own"},
       "Die Datei /d/r.Ini ist keine Wiederherstellungsdatei dieses Benutzers; sie wurde nicht übernommen und heißt "
       "jetzt /d/r.Ini.not-own."},
      {{K::ForeignRecoveryFile, "/d/r.Ini", {}, {}},
       "Die Datei /d/r.Ini ist keine Wiederherstellungsdatei dieses Benutzers; sie wurde nicht übernommen."},
      {{K::InterruptedSaveKept, "/d/.j", "/d/n.Ini", "/d/.j.file-changed-since"},
       "Eine unterbrochene Speicherung von /d/n.Ini wurde nicht zurückgenommen, weil die Datei seither ersetzt oder "
       "geändert wurde. Die alten Daten liegen in /d/.j.file-changed-since."},
      {{K::InterruptedSaveKept, "/d/.j", "/d/n.Ini", {}},
       "Eine unterbrochene Speicherung von /d/n.Ini wurde nicht zurückgenommen, weil die Datei seither ersetzt oder "
       "geändert wurde. Die alten Daten liegen in /d/.j."},
      {{K::JournalOfOtherVersion, "/d/.j", "/d/n.Ini", "/d/.j.file-changed-since"},
       "Eine unterbrochene Speicherung von /d/n.Ini wurde nicht zurückgenommen: ihr Journal stammt von einer anderen "
       "Version von Nudgel. Die alten Daten liegen in /d/.j.file-changed-since."},
      {{K::RecoveredChangesTakenIn, "/d/n.Ini.recovery", "/d/n.Ini", {}},
       "Änderungen, die beim letzten Mal nicht in /d/n.Ini gespeichert werden konnten, wurden aus /d/n.Ini.recovery "
       "übernommen."},
  };
  // When an interrupted save was kept and no new name is given, the sentence points to the journal
  // path itself.
  for (const auto& c : cases) EXPECT_EQ(NoticeText(c.notice), c.text);
}

}  // namespace
