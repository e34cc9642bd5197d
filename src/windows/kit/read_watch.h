#pragma once
// A descriptor the windows' event loop watches, for the core's channels
// that need a loop: the request channel's socket and the termination
// signals' pipe. `onReadable` comes on the loop whenever the descriptor can
// be read.
#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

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

// The same for a reader that takes what has come without waiting for the
// rest: while `onReadable` says more is to come (a connection that has not
// sent its whole line), it is called again after a short while, although
// the descriptor it watches stays quiet.
class TPollWatch {
 public:
  TPollWatch(int fd, std::function<bool()> onReadable);
  ~TPollWatch();
  TPollWatch(const TPollWatch&) = delete;
  TPollWatch& operator=(const TPollWatch&) = delete;

 private:
  void Read();

  std::function<bool()> FOnReadable;
  std::unique_ptr<QSocketNotifier> FNotifier;
  std::unique_ptr<QTimer> FAgain;
};
