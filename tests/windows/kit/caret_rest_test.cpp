/*
 * Checks that TCaretRest sets the application's cursor flash time to zero after a spell without
 * input. A key or a click brings the desktop's value back, and destroying the object restores it.
 */
#include "windows/kit/caret_rest.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The caret blinks after a key or a click and rests once the user stops.
TEST(CaretRest, BlinksWhileTheUserWorksAndRestsAfterwards) {
  // The desktop's value is read first, and every blinking state is compared against it.
  const int flashTime = QApplication::cursorFlashTime();
  ASSERT_GT(flashTime, 0);
  QLineEdit edit;
  edit.show();
  {
    const TCaretRest rest(50);
    EXPECT_EQ(QApplication::cursorFlashTime(), flashTime) << "it blinks from the start";
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::cursorFlashTime() == 0; }, 30000)) << "it rests";
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_EQ(QApplication::cursorFlashTime(), flashTime) << "a key: it blinks again";
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::cursorFlashTime() == 0; }, 30000)) << "it rests";
    QTest::mouseClick(&edit, Qt::LeftButton);
    EXPECT_EQ(QApplication::cursorFlashTime(), flashTime) << "a click: it blinks again";
  }
  EXPECT_EQ(QApplication::cursorFlashTime(), flashTime) << "as the desktop has it once the object goes";
}

}  // namespace
