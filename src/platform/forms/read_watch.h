#pragma once
// A descriptor the windows' event loop watches, for the core's channels
// that need a loop: the request channel's socket and the termination
// signals' pipe. `onReadable` comes on the loop whenever the descriptor can
// be read.
#include <functional>
#include <memory>

class QSocketNotifier;

class TReadWatch {
 public:
  // Nothing is watched for a descriptor below 0.
  TReadWatch(int fd, std::function<void()> onReadable);
  ~TReadWatch();
  TReadWatch(const TReadWatch&) = delete;
  TReadWatch& operator=(const TReadWatch&) = delete;

 private:
  std::function<void()> FOnReadable;
  std::unique_ptr<QSocketNotifier> FNotifier;
};
