// The store's load and save and the date parser, per task, beside what
// merely reading and copying the same file costs.
#include "core/dates/clock.h"
#include "core/dates/date_settings.h"
#include "core/dates/date_text.h"
#include "core/store/task_store.h"

#include <QDate>
#include <QString>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>

namespace {

const char* const kWords[] = {
    "Zahnarzttermin", "Steuererklärung", "Müllabfuhr", "Geburtstag", "Überweisung", "Frühstück",    "Bücher",
    "zurückgeben",    "Gemüse",          "kaufen",     "Öl",         "wechseln",    "Präsentation", "Führerschein",
    "Kündigung",      "Äpfel",           "Straße",     "Schlüssel",  "für",         "Jürgen"};

// Rows for a file of the given size.
struct RowList {
  TaskList List;
};

void MakeRows(int count, RowList& out) {
  std::mt19937 rng{unsigned(count)};
  const std::chrono::sys_days first = std::chrono::sys_days(MakeDate(2000, 1, 1));
  const std::chrono::sys_days today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  TaskList& rows = out.List;
  rows.Reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) {
    const std::chrono::sys_days day = first + std::chrono::days(rng() % 36500);
    std::string message;
    for (unsigned long w = 0, n = 2 + rng() % 5; w < n; ++w)
      message += std::string(kWords[rng() % std::size(kWords)]) + ' ';
    message += "Nr. " + std::to_string(i);
    rows.Append(DateToStr(TDate(day)), message, day > today);
  }
}

struct Files {
  Files() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/nudgel-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    Dir = pattern;
  }
  ~Files() { std::filesystem::remove_all(Dir); }
  std::string Dir;
  std::map<int, RowList> Rows;
  std::string Of(int count) {
    const std::string name = Dir + "/tasks" + std::to_string(count) + ".Ini";
    if (!Rows.count(count)) {
      MakeRows(count, Rows[count]);
      SaveTasks(name, StoredTasks{{}, Rows[count].List, false});
    }
    return name;
  }
};

Files& TheFiles() {
  static Files files;
  return files;
}

void PerTask(benchmark::State& state) {
  state.counters["per_task"] = benchmark::Counter(
      double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::string ReadAll(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  std::string bytes(std::size_t(::lseek(fd, 0, SEEK_END)), '\0');
  if (::pread(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) std::abort();
  ::close(fd);
  return bytes;
}

void WriteAll(const std::string& name, const std::string& bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
  ::close(fd);
}

// Baseline: read the file once.
void BM_ReadFile(benchmark::State& state) {
  const std::string name = TheFiles().Of(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ReadAll(name));
  PerTask(state);
}

// Baseline: read the file and write a copy of it (the work of a save, without the INI).
void BM_CopyFile(benchmark::State& state) {
  const std::string name = TheFiles().Of(int(state.range(0)));
  const std::string copy = name + ".copy";
  for (auto _ : state) WriteAll(copy, ReadAll(name));
  PerTask(state);
}

void BM_LoadRows(benchmark::State& state) {
  const std::string name = TheFiles().Of(int(state.range(0)));
  for (auto _ : state) {
    TIniFile ini(name);
    benchmark::DoNotOptimize(LoadTasks(ini));
  }
  PerTask(state);
}

// A save after the first row was edited: the task section is written anew
// (each save alternates between the two lists, so the file always differs).
void BM_SaveTasks(benchmark::State& state) {
  const std::string name = TheFiles().Of(int(state.range(0)));
  const StoredTasks rows{{}, TheFiles().Rows[int(state.range(0))].List, false};
  StoredTasks edited = rows;
  edited.Rows.SetMessage(0, std::string(rows.Rows[0].Message) + " (geändert)");
  bool flip = false;
  for (auto _ : state) SaveTasks(name, (flip = !flip) ? edited : rows);
  SaveTasks(name, rows);
  PerTask(state);
}

// A save of the rows the file holds (the check at login with nothing due):
// nothing is written.
void BM_SaveUnchanged(benchmark::State& state) {
  const std::string name = TheFiles().Of(int(state.range(0)));
  const StoredTasks rows{{}, TheFiles().Rows[int(state.range(0))].List, false};
  for (auto _ : state) SaveTasks(name, rows);
  PerTask(state);
}

// A save of a file whose task section appears twice, as a ratio against the
// same save with one header, both timed in each iteration: the save writes
// the keys into the second copy, which must take linear time as the single
// section does (counter "ratio"; near 1, not growing with the count).
void BM_SaveRepeatedTaskSection(benchmark::State& state) {
  const int count = int(state.range(0));
  const std::string single = TheFiles().Of(count);
  const std::string bytes = ReadAll(single);
  const std::string twice = bytes + "[Tasks]\n" + bytes.substr(bytes.find('\n') + 1);
  const std::string name = single + ".twice";
  const StoredTasks rows{{}, TheFiles().Rows[count].List, false};
  StoredTasks edited = rows;
  edited.Rows.SetMessage(0, std::string(rows.Rows[0].Message) + " (geändert)");
  const auto timed = [&](const std::string& contents) {
    WriteAll(name, contents);
    const auto start = std::chrono::steady_clock::now();
    SaveTasks(name, edited);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  double repeated = 0, once = 0;
  for (auto _ : state) {
    const double t = timed(twice);
    once += timed(bytes);
    repeated += t;
    state.SetIterationTime(t);
  }
  state.counters["ratio"] = repeated / once;
  PerTask(state);
}

std::vector<std::string> DateTexts(int count) {
  std::vector<std::string> texts;
  RowList rows;
  MakeRows(count, rows);
  for (const Task& row : rows.List) texts.emplace_back(row.DateText);
  return texts;
}

void BM_TryStrToDateTime(benchmark::State& state) {
  const std::vector<std::string> texts = DateTexts(int(state.range(0)));
  const TDate today = Date();
  const DateSettings& settings = CurrentDateSettings();
  for (auto _ : state)
    for (const std::string& text : texts) benchmark::DoNotOptimize(TryStrToDateTime(text, today, settings));
  PerTask(state);
}

// Baseline for the date parser: Qt's own, with the format fixed in advance
// (the bench's only use of Qt).
void BM_QDateFromString(benchmark::State& state) {
  std::vector<QString> texts;
  for (const std::string& text : DateTexts(int(state.range(0)))) texts.push_back(QString::fromStdString(text));
  QString format = QString::fromStdString(CurrentDateSettings().ShortDateFormat);
  format.replace(QLatin1Char('m'), QLatin1Char('M'))
      .replace(QLatin1Char('/'), QString::fromUcs4(&CurrentDateSettings().DateSeparator, 1));
  for (auto _ : state)
    for (const QString& text : texts) benchmark::DoNotOptimize(QDate::fromString(text, format));
  PerTask(state);
}

}  // namespace

BENCHMARK(BM_ReadFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRows)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTasks)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUnchanged)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRepeatedTaskSection)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TryStrToDateTime)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QDateFromString)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
