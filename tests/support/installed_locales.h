#pragma once
// The locales `locale -a` lists, and LC_TIME set to one of them for a while.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

// Sets LC_TIME for the object's lifetime and puts the C locale back after it.
class TimeLocale {
 public:
  explicit TimeLocale(const std::string& name) : FOk(std::setlocale(LC_TIME, name.c_str()) != nullptr) {}
  ~TimeLocale() { std::setlocale(LC_TIME, "C"); }
  TimeLocale(const TimeLocale&) = delete;
  TimeLocale& operator=(const TimeLocale&) = delete;
  bool Ok() const { return FOk; }

 private:
  bool FOk;
};

inline std::vector<std::string> InstalledLocales() {
  std::vector<std::string> names;
  FILE* pipe = popen("locale -a", "r");
  if (!pipe) return names;
  char line[256];
  while (fgets(line, sizeof line, pipe)) {
    std::string name(line);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    if (!name.empty()) names.push_back(name);
  }
  pclose(pipe);
  return names;
}
