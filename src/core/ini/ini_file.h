#pragma once
// An INI file object for one load or one save: the file is read and parsed
// when the object is made, changed in memory, and written once by UpdateFile.
// Names and values are UTF-8; the file name is the system's bytes.
#include "core/os/files/file_replace.h"
#include "core/os/files/file_stamp.h"
#include "ini_error.h"
#include "profile_file.h"

#include <string>

class TIniFile {
 public:
  // Raises EIniFileError "Unable to read %s" when the file exists but cannot
  // be read: writing it back later would otherwise lose what it holds.
  // `onNewFile` is told of every new file a save renames over it (the lock
  // of the file takes it); copies of this object tell it too.
  explicit TIniFile(std::string fileName, TNewFileHook onNewFile = {});

  const std::string& FileName() const { return FFileName; }
  // Another program changed (or made, or removed) the file since it was
  // read or last written through this object.
  bool ChangedOnDisk() const;
  // The file as it was read, without the changes made to this object since.
  TIniFile AsRead() const;
  // The same, to be written where the file is gone now: its write expects no file.
  TIniFile AsReadForAGoneFile() const;
  // The file as this object holds it now, as if read so: after a write,
  // what the file holds.
  TIniFile Snapshot() const;
  // The mode a file made anew by UpdateFile gets at most: the file's own as
  // read, 0600 where there was none. A file made beside it takes it over.
  mode_t NewFileMode() const { return FStamp ? FStamp->Mode : FNewFileMode; }
  void SetNewFileMode(mode_t mode) { FNewFileMode = mode; }
  // UpdateFile wrote the file since it was read.
  bool Written() const { return FWritten; }
  // The file's text in UTF-8, which every value VisitSection gives views.
  const std::shared_ptr<const std::string>& Text() const { return FFile.Text(); }

  std::string ReadString(std::string_view section, std::string_view ident, std::string_view defaultValue) const;
  // Decimal, or hexadecimal after "0x"; anything else gives the default.
  int ReadInteger(std::string_view section, std::string_view ident, int defaultValue) const;
  // Read as an integer: true for any value but 0.
  bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const;
  // The bytes of the section's lines (its first copy).
  std::size_t SectionSize(std::string_view section) const { return FFile.SectionSize(section); }
  // Every key of the section in file order, with its value in UTF-8 (see ProfileFile::VisitSection).
  template <typename Visit>
  void VisitSection(std::string_view section, Visit&& visit) const {
    FFile.VisitSection(section, std::forward<Visit>(visit));
  }

  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, int value);
  void WriteBool(std::string_view section, std::string_view ident, bool value);
  void EraseSection(std::string_view section);
  // The section erased and written anew at the end, key after key, once the
  // writer's Commit is called; see ProfileFile::ReplaceSection.
  ProfileFile::SectionWriter ReplaceSection(std::string_view section) {
    FModified = true;
    return FFile.ReplaceSection(section);
  }

  // Gives the file its changed contents and keeps what the file is (owner,
  // mode, ACLs, links: see file_replace.h); a failure leaves the old file as
  // it was. Raises EIniFileError "Unable to write to %s", and
  // EIniFileChanged where another program changed the file since it was
  // read: nothing of that is written over. When the changes come to the
  // bytes the file already holds, nothing is written.
  void UpdateFile();

 private:
  TIniFile(const TIniFile& from, ProfileFile file, std::optional<FileStamp> stamp);

  std::string FFileName;
  TNewFileHook FOnNewFile;
  ProfileFile FFile;
  bool FModified = false;
  bool FWritten = false;            // UpdateFile wrote the file since it was read
  std::optional<FileStamp> FStamp;  // the file as read or last written; none: there was none
  mode_t FNewFileMode = 0600;       // where there was none
};

// The integer rule of ReadInteger, on a text.
std::optional<int> ParseIniInteger(std::string_view text);
// ReadBool's rule on a value as VisitSection gives it.
bool ParseIniBool(std::string_view value, bool defaultValue);
