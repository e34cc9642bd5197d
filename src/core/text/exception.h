#pragma once
// The program's errors: each layer raises its own (EIniFileError in
// core/ini, EConvertError in core/dates) from this one base. They
// travel up to the default error handler, which shows Message() in a box
// and lets the program run on.
#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  // In UTF-8.
  const std::string& Message() const { return FMessage; }
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  std::string FMessage;
};
