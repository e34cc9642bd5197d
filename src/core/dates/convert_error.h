#pragma once
// The error of the date parser.
#include "core/text/exception.h"

// A text that is not a date in the user's short date format.
class EConvertError : public Exception {
  using Exception::Exception;
};
