/*
 * Passes a QSocketNotifier's read-readiness of one descriptor on to the stored callback.
 */
#include "read_watch.h"

#include <QSocketNotifier>

TReadWatch::TReadWatch(int fd, std::function<void()> onReadable) : FOnReadable(std::move(onReadable)) {
  if (fd < 0) return;
  FNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  // The notifier is the connection's context, so the connection ends with it.
  QObject::connect(FNotifier.get(), &QSocketNotifier::activated, FNotifier.get(), [this] { FOnReadable(); });
}

TReadWatch::~TReadWatch() = default;
