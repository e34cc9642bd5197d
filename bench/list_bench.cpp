// The main window with a large task list (offscreen): the start-up from the
// file to the rows shown, adding a task at the top, deleting the selected
// task, and the save when the window closes, per operation. bench/run
// prints each against the same operation with 1,000 tasks: a step that
// grows with the list grows by at most the ratio of the counts.
#include "core/os/process/command_line.h"
#include "core/session/program_start.h"
#include "core/store/task_store.h"
#include "windows/forms/main_window.h"
#include "windows/forms/program.h"
#include "windows/kit/application.h"
#include "windows/kit/list_view.h"
#include "windows/kit/message_dialog.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

void WriteTasks(int count) {
  StoredTasks tasks;
  tasks.Rows.Reserve(std::size_t(count));
  const QDate first(2030, 1, 1);  // nothing due: no reminder window in the way
  for (int i = 0; i < count; ++i)
    tasks.Rows.Append(first.addDays(i % 3650).toString(QStringLiteral("M/d/yy")).toStdString(),
                      "Zahnarzttermin für Jürgen, Steuererklärung abgeben Nr. " + std::to_string(i), i % 3 != 0);
  QFile::remove(QString::fromStdString(PrepareIniFileOfProgram()));
  SaveTasks(PrepareIniFileOfProgram(), tasks);
}

TProgramStart gStart;  // the running start's session

// A normal start as the program's entry makes it: the lock, the one read,
// then the windows and their first tick.
void OpenWindows() {
  std::string name = ParamStr(0);
  char* argv[] = {name.data(), nullptr};
  gStart = StartProgram(1, argv);
  CreateProgramForms(*gStart.Session);
  Form1->StartUpTimerTimer();
}

// After the measured loop.
void StopProgram() {
  DestroyProgramForms();
  gStart = {};
}

// The windows made and loaded as at a start, outside the measured time.
void OpenProgram(benchmark::State& state) {
  state.PauseTiming();
  WriteTasks(int(state.range(0)));
  OpenWindows();
  state.ResumeTiming();
}

void BM_StartUp(benchmark::State& state) {
  WriteTasks(int(state.range(0)));
  for (auto _ : state) {
    OpenWindows();
    benchmark::DoNotOptimize(Form1->LView->Count());
    state.PauseTiming();
    StopProgram();
    state.ResumeTiming();
  }
}

void BM_AddTask(benchmark::State& state) {
  bool started = false;
  for (auto _ : state) {
    if (!started) OpenProgram(state), started = true;
    Form1->edNewTask->setText(QStringLiteral("Neuer Task"));
    Form1->btnAddTaskClick();
  }
  StopProgram();
}

void BM_DeleteTask(benchmark::State& state) {
  bool started = false;
  for (auto _ : state) {
    if (!started) OpenProgram(state), started = true;
    Form1->LView->SetSelected(0);
    Form1->btnDelTaskClick();  // the confirmation is answered Yes
    if (Form1->LView->Count() == 0) state.SkipWithError("the list ran empty");
  }
  StopProgram();
}

// A task added, then the window closed: the task section is written anew.
void BM_SaveOnClose(benchmark::State& state) {
  bool started = false;
  for (auto _ : state) {
    if (!started) OpenProgram(state), started = true;
    state.PauseTiming();
    Form1->edNewTask->setText(QStringLiteral("Neuer Task"));
    Form1->btnAddTaskClick();
    state.ResumeTiming();
    Form1->Close();
  }
  StopProgram();
}

}  // namespace

BENCHMARK(BM_StartUp)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AddTask)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_DeleteTask)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_SaveOnClose)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});  // the platform's notes
  std::setlocale(LC_ALL, "");
  SetCommandLine(argc, argv);
  TQtApplication app(argc, argv);
  SetMessageBoxPresenter([](const MessageBoxRequest&) { return TModalResult::mrYes; });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  QFile::remove(QString::fromStdString(PrepareIniFileOfProgram()));
  return 0;
}
