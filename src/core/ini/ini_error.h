#pragma once
// The errors of the INI file.
#include "core/text/exception.h"

#include <string>
#include <utility>

// The INI file could not be written (or, when it exists, read). The message
// is the box's "Unable to write to <file>"; the reason is the system's own
// words, for a line where no box can be shown.
class EIniFileError : public Exception {
 public:
  enum class TOperation { Read, Write };
  EIniFileError(TOperation operation, const std::string& fileName, std::string reason)
      : Exception((operation == TOperation::Read ? "Unable to read " : "Unable to write to ") + fileName),
        Operation(operation),
        FileName(fileName),
        Reason(std::move(reason)) {}

  TOperation Operation;
  std::string FileName;
  std::string Reason;
};

// The save found the file changed by another program since it was read;
// nothing was written. The caller reads it again and merges.
class EIniFileChanged : public EIniFileError {
  using EIniFileError::EIniFileError;
};
