// The store's load and save and the date parser, per task, beside what
// merely reading and copying the same file costs.
#include "platform/dates/date_settings.h"
#include "platform/dates/date_text.h"
#include "platform/text/utf8.h"
#include "store/task_store.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <clocale>
#include <cstdio>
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
  const QDate first(2000, 1, 1);
  TaskList& rows = out.List;
  rows.Reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) {
    const QDate day = first.addDays(qint64(rng() % 36500));
    QString message;
    for (unsigned long w = 0, n = 2 + rng() % 5; w < n; ++w)
      message += QString::fromUtf8(kWords[rng() % std::size(kWords)]) + ' ';
    message += QStringLiteral("Nr. %1").arg(i);
    rows.Append(DateToStr(day).toStdString(), message.toStdString(), day > QDate::currentDate());
  }
}

struct Files {
  QTemporaryDir Dir;
  std::map<int, RowList> Rows;
  QString Of(int count) {
    const QString name = Dir.filePath(QStringLiteral("tasks%1.Ini").arg(count));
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

QByteArray ReadAll(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) std::abort();
  return file.readAll();
}

// Baseline: read the file once.
void BM_ReadFile(benchmark::State& state) {
  const QString name = TheFiles().Of(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ReadAll(name));
  PerTask(state);
}

// Baseline: read the file and write a copy of it (the work of a save, without the INI).
void BM_CopyFile(benchmark::State& state) {
  const QString name = TheFiles().Of(int(state.range(0)));
  const QString copy = name + QStringLiteral(".copy");
  for (auto _ : state) {
    const QByteArray bytes = ReadAll(name);
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) std::abort();
  }
  PerTask(state);
}

void BM_LoadRows(benchmark::State& state) {
  const QString name = TheFiles().Of(int(state.range(0)));
  for (auto _ : state) {
    TIniFile ini(name);
    benchmark::DoNotOptimize(LoadTasks(ini));
  }
  PerTask(state);
}

// A save after the first row was edited: the task section is written anew
// (each save alternates between the two lists, so the file always differs).
void BM_SaveTasks(benchmark::State& state) {
  const QString name = TheFiles().Of(int(state.range(0)));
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
  const QString name = TheFiles().Of(int(state.range(0)));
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
  const QString single = TheFiles().Of(count);
  const QByteArray bytes = ReadAll(single);
  const QByteArray twice = bytes + "[Tasks]\n" + bytes.mid(bytes.indexOf("\n") + 1);
  const QString name = single + QStringLiteral(".twice");
  const StoredTasks rows{{}, TheFiles().Rows[count].List, false};
  StoredTasks edited = rows;
  edited.Rows.SetMessage(0, std::string(rows.Rows[0].Message) + " (geändert)");
  const auto timed = [&](const QByteArray& contents) {
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size()) std::abort();
    file.close();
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

std::vector<QString> DateTexts(int count) {
  std::vector<QString> texts;
  RowList rows;
  MakeRows(count, rows);
  for (const Task& row : rows.List) texts.push_back(FromUtf8(row.DateText));
  return texts;
}

void BM_TryStrToDateTime(benchmark::State& state) {
  const std::vector<QString> texts = DateTexts(int(state.range(0)));
  const QDate today = QDate::currentDate();
  const DateSettings& settings = CurrentDateSettings();
  for (auto _ : state)
    for (const QString& text : texts) benchmark::DoNotOptimize(TryStrToDateTime(text, today, settings));
  PerTask(state);
}

// Baseline for the date parser: Qt's own, with the format fixed in advance.
void BM_QDateFromString(benchmark::State& state) {
  const std::vector<QString> texts = DateTexts(int(state.range(0)));
  QString format = CurrentDateSettings().ShortDateFormat;
  format.replace(QLatin1Char('m'), QLatin1Char('M')).replace(QLatin1Char('/'), CurrentDateSettings().DateSeparator);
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
