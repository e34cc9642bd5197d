/*
 * Ties a file descriptor to Qt's event loop through a QSocketNotifier that each watcher owns,
 * calling the stored callback when the descriptor becomes readable. TPollWatch also owns a 20 ms
 * timer that keeps calling the reader for as long as it returns true.
 */
#include "read_watch.h"

#include <QSocketNotifier>
#include <QTimer>

TReadWatch::TReadWatch(int fd, std::function<void()> onReadable) : FOnReadable(std::move(onReadable)) {
  if (fd < 0) return;
  FNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  // The notifier is the lambda's context, so the connection ends when the watcher destroys its
  // notifier.
  QObject::connect(FNotifier.get(), &QSocketNotifier::activated, FNotifier.get(), [this] { FOnReadable(); });
}

TReadWatch::~TReadWatch() = default;

TPollWatch::TPollWatch(int fd, std::function<bool()> onReadable) : FOnReadable(std::move(onReadable)) {
  if (fd < 0) return;
  FNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(FNotifier.get(), &QSocketNotifier::activated, FNotifier.get(), [this] { Read(); });
  FAgain = std::make_unique<QTimer>();
  FAgain->setInterval(20);
  QObject::connect(FAgain.get(), &QTimer::timeout, FAgain.get(), [this] { Read(); });
}

TPollWatch::~TPollWatch() = default;

// Each read decides the timer: true restarts the 20 ms wait and false stops it, so a quiet
// descriptor is polled only while a read is unfinished.
void TPollWatch::Read() {
  if (FOnReadable())
    FAgain->start();
  else
    FAgain->stop();
}
