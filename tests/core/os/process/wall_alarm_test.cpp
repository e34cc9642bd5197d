/*
 * Tests TWallAlarm: Set arms it for a wait, and its Fd becomes readable when the wait ends. Take
 * reports one ring and clears it, after which IsSet is false and Fd stays quiet.
 */
#include "core/os/process/wall_alarm.h"

#include <poll.h>

#include <gtest/gtest.h>

namespace {
using namespace std::chrono;

bool Readable(int fd, milliseconds within) {
  pollfd watch{fd, POLLIN, 0};
  return ::poll(&watch, 1, int(within.count())) == 1;
}

TEST(WallAlarm, RingsAfterItsWaitAndNotBefore) {
  TWallAlarm alarm;
  ASSERT_GE(alarm.Fd(), 0);
  EXPECT_FALSE(alarm.IsSet());
  alarm.Set(hours(1));
  EXPECT_TRUE(alarm.IsSet());
  EXPECT_FALSE(Readable(alarm.Fd(), milliseconds(50)));
  EXPECT_FALSE(alarm.Take()) << "nothing rang";
  // Setting again replaces the hour-long wait.
  alarm.Set(milliseconds(20));  // in place of the hour
  ASSERT_TRUE(Readable(alarm.Fd(), seconds(30)));
  EXPECT_TRUE(alarm.Take());
  EXPECT_FALSE(alarm.IsSet());
  EXPECT_FALSE(Readable(alarm.Fd(), milliseconds(50))) << "once";
}

}  // namespace
