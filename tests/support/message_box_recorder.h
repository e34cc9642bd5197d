#pragma once
// Stands in for the user at every message box: records each box and gives
// the next queued answer (or the box's Enter answer when none is queued).
#include "support/printers.h"
#include "windows/kit/message_dialog.h"

#include <deque>
#include <vector>

class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  void Answer(TModalResult result) { FAnswers.push_back(result); }
  const std::vector<MessageBoxRequest>& Boxes() const { return FBoxes; }

 private:
  std::vector<MessageBoxRequest> FBoxes;
  std::deque<TModalResult> FAnswers;
  MessageBoxPresenter FPrevious;
};
