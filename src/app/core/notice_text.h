#pragma once
// What the file layer met and dealt with (platform/os/notices.h), as the
// sentence the user reads, in a box or on stderr (UTF-8).
#include "platform/os/notices.h"

#include <string>

std::string NoticeText(const TNotice& notice);
