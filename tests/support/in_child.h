#pragma once
// A body run in a child process of its own (a mount namespace, another
// user), its answer handed back as text through a pipe.
#include <functional>
#include <string>

// Runs `body` in a child process and returns what it wrote to the pipe,
// once the child has ended.
std::string InChild(const std::function<std::string()>& body);
