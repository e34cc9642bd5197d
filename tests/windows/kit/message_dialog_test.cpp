/*
 * Checks the message box layer: which button Enter and Escape choose for each button set, the
 * caption each dialog kind gets, and how Guarded turns a thrown exception into an error box under
 * the application title. A MessageBoxRecorder collects the boxes raised, and the checks read them
 * back by index in the order they were raised.
 */
#include "core/dates/convert_error.h"
#include "support/message_box_recorder.h"
#include "windows/kit/error_handler.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageDialog, EnterAndEscapeFollowTheButtons) {
  struct Case {
    TMsgDlgButtons buttons;
    TMsgDlgBtn enter, escape;
  };
  // Escape picks No when there is no Cancel, and a lone OK answers both keys.
  const Case cases[] = {
      {mbOK, mbOK, mbOK},
      {mbYes | mbNo, mbYes, mbNo},
      {mbYes | mbNo | mbCancel, mbYes, mbCancel},
      {mbOK | mbCancel, mbOK, mbCancel},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultButtonOf(c.buttons), c.enter) << int(c.buttons);
    EXPECT_EQ(EscapeButtonOf(c.buttons), c.escape) << int(c.buttons);
  }
}

TEST(MessageDialog, CaptionFollowsTheKind) {
  MessageBoxRecorder boxes;
  MessageDlg("a", TMsgDlgType::mtInformation, mbOK);
  MessageDlg("b", TMsgDlgType::mtWarning, mbOK);
  MessageDlg("c", TMsgDlgType::mtError, mbOK);
  MessageDlg("d", TMsgDlgType::mtConfirmation, mbYes | mbNo);
  ASSERT_EQ(boxes.Boxes().size(), 4u);
  EXPECT_EQ(boxes.Boxes()[0].Caption, "Information");
  EXPECT_EQ(boxes.Boxes()[1].Caption, "Warning");
  EXPECT_EQ(boxes.Boxes()[2].Caption, "Error");
  EXPECT_EQ(boxes.Boxes()[3].Caption, "Confirm");
}

TEST(ErrorHandler, ShowsTheMessageUnderTheApplicationTitle) {
  SetApplicationTitle("Nudgel");
  MessageBoxRecorder boxes;
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {{"Unable to write to /x/y.Ini", "Unable to write to /x/y.Ini."},
               {"'1.1' is not a valid date", "'1.1' is not a valid date."},
               {"Ends in a full stop.", "Ends in a full stop."},
               {"Ends in a blank ", "Ends in a blank "},
               {"Question?", "Question?."},  // "?" sorts after "."
               {"Stop!", "Stop!"},
               {"", ""}};
  // Guarded catches each exception, so the loop runs on and raises one box per case.
  for (const auto& c : cases) Guarded([&] { throw EConvertError(c.message); });
  ASSERT_EQ(boxes.Boxes().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(boxes.Boxes()[i].Text, cases[i].shown);
    EXPECT_EQ(boxes.Boxes()[i].Caption, "Nudgel");
    EXPECT_EQ(boxes.Boxes()[i].Kind, TMsgDlgType::mtError);
    EXPECT_EQ(boxes.Boxes()[i].Buttons, TMsgDlgButtons(mbOK));
  }
}

}  // namespace
