#pragma once
// A test's local time zone for as long as it runs (TZ, read again by the C
// library), the one before afterwards.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* before = std::getenv("TZ")) FBefore = before;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (FBefore)
      ::setenv("TZ", FBefore->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  std::optional<std::string> FBefore;
};
