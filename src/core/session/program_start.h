#pragma once
// What every start does before it needs a window: the command line's
// answers, the file's lock, the one read of the file and the start-up
// decision. The check at login with nothing due ends here, without
// loading anything of the windows.
#include "task_session.h"

#include <memory>
#include <optional>
#include <string>

struct TProgramStart {
  std::optional<int> ExitStatus;  // the program ends with this status
  std::string Refusal;            // or, with status 1, says first why it cannot go on (UTF-8)
  // Arms the check at the next due moment after every save; it outlives the session it follows.
  std::unique_ptr<TaskSessionListener> DueCheckArming;
  std::unique_ptr<TaskSession> Session;  // else the windows go on with this
  std::string RetryLine;                 // a check's, where its reminder cannot show (check_arming.h)
};

TProgramStart StartProgram(int argc, char** argv);

// What the file layer noticed and dealt with (notice_text.h), a line each on
// stderr, where no window says it.
void PrintNotices();
