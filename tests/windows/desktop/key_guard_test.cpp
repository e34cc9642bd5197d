// The key guard of a window the desktop gave the keyboard unasked: no key
// acts on any of its controls (buttons pressed by Alt+letter, a check box
// ticked by Space, a line typed into, a menu's button) until the user clicks
// into it or switches away and back; then every key acts again. A pause
// lifts nothing. (Qt's offscreen platform gives every window it shows the
// keyboard, as a Wayland compositor does.)
#include "windows/desktop/key_guard.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A window with one control of each kind a key can act on. The last ones
// stand for controls added to a window later: the guard knows nothing of them.
struct GuardedWindow {
  GuardedWindow() {
    window->setGeometry(100, 100, 400, 120);
    close->setGeometry(4, 4, 100, 23);
    tick->setGeometry(110, 4, 150, 23);
    edit->setGeometry(4, 40, 200, 23);
    later->setGeometry(4, 80, 160, 23);
    later->setPopupMode(QToolButton::InstantPopup);
    later->setMenu(menu);
    menu->addAction(QStringLiteral("In &10 Minuten"), [this] { ++chosen; });
    // The menu runs a loop of its own: it closes again at once, counted.
    QObject::connect(menu, &QMenu::aboutToShow, [this] {
      ++menus;
      QTimer::singleShot(0, menu, &QMenu::close);
    });
    QObject::connect(close, &QPushButton::clicked, [this] { ++closes; });
    QObject::connect(close, &QPushButton::clicked, window.get(), &QWidget::hide);
    close->setDefault(true);
  }
  void Show() {
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    tick->setFocus();
  }
  // The user switches to the other window and back again, as the desktop's
  // window switching does it.
  void SwitchAwayAndBack() {
    other->setGeometry(600, 100, 100, 100);
    other->show();
    QApplication::setActiveWindow(other.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->windowHandle(), key, modifiers);  // as the window system hands it over
  }
  // A button that Alt+letter presses goes down at once and clicks a moment later.
  bool Untouched() const {
    return window->isVisible() && closes == 0 && !close->isDown() && !tick->isDown() && !tick->isChecked() &&
           edit->text().isEmpty() && menus == 0 && chosen == 0;
  }

  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  QPushButton* close = new QPushButton(QStringLiteral("&Beenden"), window.get());
  QCheckBox* tick = new QCheckBox(QStringLiteral("&Abgelaufene deaktivieren"), window.get());
  QLineEdit* edit = new QLineEdit(window.get());
  QToolButton* later = new QToolButton(window.get());
  QMenu* menu = new QMenu(later);
  TKeyGuard* guard = new TKeyGuard(window.get());
  // Another program's window, to switch to and back.
  std::unique_ptr<QWidget> other = std::make_unique<QWidget>();
  int closes = 0;
  int menus = 0;
  int chosen = 0;
};

struct KeyCase {
  const char* name;
  std::function<void(GuardedWindow&)> setUp;  // where the focus is
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::function<bool(const GuardedWindow&)> acted;  // what the key does to an unguarded window
};

const KeyCase kKeyCases[] = {
    {"Return presses the default button", [](GuardedWindow& w) { w.close->setFocus(); }, Qt::Key_Return, Qt::NoModifier,
     [](const GuardedWindow& w) { return w.closes == 1; }},
    {"Space ticks the box", [](GuardedWindow& w) { w.tick->setFocus(); }, Qt::Key_Space, Qt::NoModifier,
     [](const GuardedWindow& w) { return w.tick->isChecked(); }},
    {"Alt+B presses Beenden", [](GuardedWindow&) {}, Qt::Key_B, Qt::AltModifier,
     [](const GuardedWindow& w) { return w.closes == 1; }},
    {"Alt+A ticks the box", [](GuardedWindow& w) { w.edit->setFocus(); }, Qt::Key_A, Qt::AltModifier,
     [](const GuardedWindow& w) { return w.tick->isChecked(); }},
    {"a letter is typed", [](GuardedWindow& w) { w.edit->setFocus(); }, Qt::Key_W, Qt::NoModifier,
     [](const GuardedWindow& w) { return w.edit->text() == "w"; }},
    {"Space opens the menu of a button added later", [](GuardedWindow& w) { w.later->setFocus(); }, Qt::Key_Space,
     Qt::NoModifier, [](const GuardedWindow& w) { return w.menus == 1; }},
};

class KeyGuard : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyGuard, TheKeyActsOnAnUnguardedWindow) {
  GuardedWindow w;
  w.Show();
  GetParam().setUp(w);
  w.Type(GetParam().key, GetParam().modifiers);
  EXPECT_TRUE(QTest::qWaitFor([&] { return GetParam().acted(w); })) << GetParam().name;
}

TEST_P(KeyGuard, TheKeyDoesNothingWhileArmed) {
  GuardedWindow w;
  w.guard->Arm();
  w.Show();
  GetParam().setUp(w);
  w.Type(GetParam().key, GetParam().modifiers);
  EXPECT_TRUE(w.Untouched()) << GetParam().name;
  EXPECT_TRUE(w.guard->Armed());
}

TEST_P(KeyGuard, AClickIntoTheWindowLetsTheKeysThrough) {
  GuardedWindow w;
  w.guard->Arm();
  w.Show();
  QTest::mouseClick(w.window->windowHandle(), Qt::LeftButton, {}, QPoint(300, 60));  // on no control
  EXPECT_FALSE(w.guard->Armed());
  GetParam().setUp(w);
  w.Type(GetParam().key, GetParam().modifiers);
  EXPECT_TRUE(QTest::qWaitFor([&] { return GetParam().acted(w); })) << GetParam().name;
}

TEST_P(KeyGuard, ASwitchAwayAndBackLetsTheKeysThrough) {
  GuardedWindow w;
  w.guard->Arm();
  w.Show();
  w.Type(Qt::Key_Escape);
  ASSERT_TRUE(w.guard->Armed());
  w.SwitchAwayAndBack();
  EXPECT_FALSE(w.guard->Armed());
  GetParam().setUp(w);
  w.Type(GetParam().key, GetParam().modifiers);
  EXPECT_TRUE(QTest::qWaitFor([&] { return GetParam().acted(w); })) << GetParam().name;
}

// Named after what the key does: "Space_ticks_the_box".
INSTANTIATE_TEST_SUITE_P(Keys, KeyGuard, ::testing::ValuesIn(kKeyCases), [](const auto& test) {
  std::string name = test.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

TEST(KeyGuardSetting, AClickOnAButtonPressesItAndLiftsTheGuard) {
  GuardedWindow w;
  w.guard->Arm();
  w.Show();
  QTest::mouseClick(w.close, Qt::LeftButton);
  EXPECT_EQ(w.closes, 1) << "a click is the user's own";
  EXPECT_FALSE(w.guard->Armed());
}

TEST(KeyGuardSetting, KeysOfEveryKindKeepItArmed) {
  GuardedWindow w;
  w.guard->Arm();
  w.Show();
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space, Qt::Key_Tab, Qt::Key_F4})
    w.Type(key, key == Qt::Key_F4 ? Qt::AltModifier : Qt::NoModifier);
  EXPECT_TRUE(w.guard->Armed());
  EXPECT_TRUE(w.Untouched());
}

TEST(KeyGuardSetting, HidingTheWindowEndsIt) {
  GuardedWindow w;
  w.guard->Arm();
  w.Show();
  w.window->hide();
  EXPECT_FALSE(w.guard->Armed()) << "the next showing decides anew";
}

// Someone typing for another program stops for longer than any pause
// between words, then goes on: the keys still do nothing.
TEST(KeyGuardSetting, APauseInTheTypingKeepsItArmed) {
  GuardedWindow w;
  w.guard->Arm();
  w.Show();
  w.Type(Qt::Key_X);
  QTest::qWait(2500);  // more than a user's pause of 1.2 s, on a slow machine too
  w.edit->setFocus();
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_W, Qt::Key_Return}) w.Type(key);
  w.Type(Qt::Key_B, Qt::AltModifier);
  QTest::qWait(300);  // Alt+letter clicks its button a moment after the key
  EXPECT_TRUE(w.Untouched());
  EXPECT_TRUE(w.guard->Armed());
}

// The window is armed before it shows: the focus the desktop hands it at
// the showing is not the user's turning to it, nor a second showing's.
TEST(KeyGuardSetting, TheFocusAtTheShowingLiftsNothing) {
  GuardedWindow w;
  w.guard->Arm();
  w.Show();
  w.window->activateWindow();
  QApplication::setActiveWindow(w.window.get());
  EXPECT_TRUE(w.guard->Armed());
}

TEST(KeyGuardSetting, SaysWhenItIsArmedAndLifted) {
  GuardedWindow w;
  std::vector<bool> changes;
  w.guard->OnChange = [&](bool armed) { changes.push_back(armed); };
  w.guard->Arm();
  w.Show();
  w.SwitchAwayAndBack();
  w.guard->Arm();
  w.guard->Disarm();
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
