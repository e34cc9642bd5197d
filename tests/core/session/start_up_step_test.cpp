/*
 * Checks NextStartUpStep against a table: failed outranks damage, damage outranks due tasks, due
 * tasks are shown even in a check-only start, and with nothing due a check-only start saves and
 * ends while a normal one shows the main window.
 */
#include "core/session/start_up.h"

#include <gtest/gtest.h>

namespace {

// The one decision of what a start does next, for both kinds of start.
TEST(StartUpStep, WhatAStartDoesNext) {
  using S = TStartUpStep;
  const struct {
    bool failed, damaged, due, checkOnly;
    S step;
  } cases[] = {
      {false, false, false, false, S::ShowMainWindow}, {false, false, false, true, S::SaveAndEnd},
      {false, false, true, false, S::ShowReminders},   {false, false, true, true, S::ShowReminders},
      {false, true, false, false, S::ReportDamage},    {false, true, true, true, S::ReportDamage},
      {true, false, false, false, S::ReportError},     {true, true, true, true, S::ReportError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "failed " << c.failed << ", damaged " << c.damaged << ", due " << c.due
                                    << ", check only " << c.checkOnly);
    EXPECT_EQ(NextStartUpStep(c.failed, c.damaged, c.due, c.checkOnly), c.step);
  }
}

}  // namespace
