/*
 * For the recorder's lifetime, installs a presenter that logs each request and pops queued answers
 * in order; the destructor puts back the previous presenter.
 */
#include "support/message_box_recorder.h"

MessageBoxRecorder::MessageBoxRecorder() {
  FPrevious = SetMessageBoxPresenter([this](const MessageBoxRequest& request) {
    FBoxes.push_back(request);
    if (FAnswers.empty()) return ResultOf(DefaultButtonOf(request.Buttons));
    const TModalResult answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
  });
}

MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxPresenter(std::move(FPrevious)); }
