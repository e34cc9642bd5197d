#pragma once
// Errors the platform raises. They travel up to the default error handler,
// which shows Message() in a box and lets the program run on.
#include <QString>
#include <exception>

class Exception : public std::exception {
 public:
  explicit Exception(QString message) : FMessage(std::move(message)), FWhat(FMessage.toUtf8()) {}
  const QString& Message() const { return FMessage; }
  const char* what() const noexcept override { return FWhat.constData(); }

 private:
  QString FMessage;
  QByteArray FWhat;
};

// A text that is not a date in the user's short date format.
class EConvertError : public Exception {
  using Exception::Exception;
};

// The INI file could not be written (or, when it exists, read). The message
// is the box's "Unable to write to <file>"; the reason is the system's own
// words, for a line where no box can be shown.
class EIniFileError : public Exception {
 public:
  enum class TOperation { Read, Write };
  EIniFileError(TOperation operation, const QString& fileName, QString reason)
      : Exception((operation == TOperation::Read ? QStringLiteral("Unable to read %1")
                                                 : QStringLiteral("Unable to write to %1"))
                      .arg(fileName)),
        Operation(operation),
        FileName(fileName),
        Reason(std::move(reason)) {}

  TOperation Operation;
  QString FileName;
  QString Reason;
};

// The save found the file changed by another program since it was read;
// nothing was written. The caller reads it again and merges.
class EIniFileChanged : public EIniFileError {
  using EIniFileError::EIniFileError;
};
