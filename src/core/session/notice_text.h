#pragma once
// What the file layer met and dealt with (core/os/files/notices.h), as the
// sentence the user reads, in a box or on stderr (UTF-8).
#include "core/os/files/notices.h"

#include <string>

std::string NoticeText(const TNotice& notice);
