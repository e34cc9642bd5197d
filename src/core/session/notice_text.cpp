/*
 * Turns one file notice into one German sentence for the user. Most kinds name `File`. The kinds
 * about an interrupted or earlier save name `Target` and point to `Aside`, or to `File` where
 * `Aside` is empty.
 */
#include "notice_text.h"

std::string NoticeText(const TNotice& notice) {
  const std::string& file = notice.File;
  // Where the file went, or nothing where it stayed.
  const std::string renamed = notice.Aside.empty() ? "." : " und heißt jetzt " + notice.Aside + ".";
  // Only the three kinds that say a file was not used or not taken over end with `renamed`. For
  // example, Aside "x.bak" gives " und heißt jetzt x.bak.", and an empty Aside gives a plain full
  // stop.
  switch (notice.Kind) {
    case TNotice::TKind::ForeignJournal:
      return "Die Datei " + file + " ist kein Journal dieses Benutzers; sie wurde nicht benutzt" + renamed;
    case TNotice::TKind::ForeignRecoveryFile:
      return "Die Datei " + file + " ist keine Wiederherstellungsdatei dieses Benutzers; sie wurde nicht übernommen" +
             renamed;
    case TNotice::TKind::InterruptedSaveKept:
      return "Eine unterbrochene Speicherung von " + notice.Target +
             " wurde nicht zurückgenommen, weil die Datei seither ersetzt oder geändert wurde. Die alten Daten liegen "
             "in " +
             (notice.Aside.empty() ? file : notice.Aside) + ".";
    case TNotice::TKind::JournalOfOtherVersion:
      return "Eine unterbrochene Speicherung von " + notice.Target +
             " wurde nicht zurückgenommen: ihr Journal stammt von einer anderen Version von Nudgel. Die alten Daten "
             "liegen in " +
             (notice.Aside.empty() ? file : notice.Aside) + ".";
    case TNotice::TKind::JournalAnyoneMayPut:
      return "Die Datei " + file +
             " liegt in einem Verzeichnis, in das auch andere Benutzer schreiben dürfen; sie wurde nicht benutzt" +
             renamed;
    case TNotice::TKind::EarlierSaveKept:
      return "Ein Programm hat " + notice.Target +
             " zweimal kurz nacheinander gespeichert; die frühere Fassung liegt in " +
             (notice.Aside.empty() ? file : notice.Aside) + ".";
    case TNotice::TKind::RecoveredChangesTakenIn:
      return "Änderungen, die beim letzten Mal nicht in " + notice.Target + " gespeichert werden konnten, wurden aus " +
             file + " übernommen.";
  }
  // A Kind that no case above matches gets the bare file name as its text.
  return file;
}
