#pragma once
// Lines for the user from the file layer, about what it met and dealt with
// while it went on: a journal that is not the user's set aside, a journal
// kept because its file changed since. The start shows them (a box, or
// lines on stderr); they are in UTF-8.
#include <string>
#include <vector>

void Notice(std::string line);
// The lines noticed since the last call.
std::vector<std::string> TakeNotices();
