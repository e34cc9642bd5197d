#pragma once
// The session the windows show and change, set before they are made: the
// windows keep no task, setting or file of their own.
class TaskSession;
extern TaskSession* Session;
