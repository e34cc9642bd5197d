#include "attention.h"

#include "wayland_attention.h"
#include "x11_window.h"

#include <qpa/qplatformnativeinterface.h>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
// How often, and how many times, a request waits for the window manager.
constexpr int kAttentionStepMs = 100;
constexpr int kAttentionSteps = 30;

// Takes the urgency hint back once the user comes to the window (ICCCM: the
// client clears it); the window manager drops DEMANDS_ATTENTION by itself.
class UrgencyReset : public QObject {
 public:
  explicit UrgencyReset(QWidget* window) : QObject(window) {
    setObjectName(QStringLiteral("nudgel_urgency_reset"));
    window->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) X11ClearUrgency(static_cast<QWidget*>(watched));
    return false;
  }
};

// One request, on its way. Each step asks again while the request is not
// seen: openbox drops one for the window it still counts as focused
// (client_hilite: "don't allow focused windows to hilite"), and it still
// does for a moment after another program's window took the keyboard.
class AttentionRequest : public QObject {
 public:
  explicit AttentionRequest(QWidget* window) : QObject(window), FWindow(window) {
    FTimer.setInterval(kAttentionStepMs);
    connect(&FTimer, &QTimer::timeout, this, &AttentionRequest::Step);
    FTimer.start();
  }

 private:
  void Step() {
    if (++FSteps > kAttentionSteps || !FWindow || !FWindow->isVisible() || FWindow->isActiveWindow()) {
      deleteLater();
      return;
    }
    // Not yet managed (just shown) or still focused for the window manager:
    // a request now would be lost.
    if (!X11WindowIsManaged(FWindow) || X11WindowIsActiveForWindowManager(FWindow)) return;
    if (X11DemandsAttention(FWindow)) {
      deleteLater();
      return;
    }
    // mutter never shows it for a window on top (see X11AskForAttention):
    // there the steps run out, each one adding nothing new.
    X11AskForAttention(FWindow);
  }
  QPointer<QWidget> FWindow;
  QTimer FTimer;
  int FSteps = 0;
};
}  // namespace

void RequestAttention(QWidget* window) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    // Elsewhere Qt's own request is the one there is, and on Wayland the
    // compositor's xdg-activation, which Qt 6.4 does not use for it. An
    // active window asks nothing: it has the user already.
    QTimer::singleShot(kAttentionStepMs, window, [guarded = QPointer<QWidget>(window)] {
      if (!guarded || !guarded->isVisible() || guarded->isActiveWindow()) return;
      QApplication::alert(guarded, 0);
      WaylandAskForAttention(guarded->windowHandle());
    });
    return;
  }
  if (!window->findChild<UrgencyReset*>(QStringLiteral("nudgel_urgency_reset"), Qt::FindDirectChildrenOnly))
    new UrgencyReset(window);
  new AttentionRequest(window);
}

bool WindowCanStayOnTop() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("xcb")) return X11WindowManagerKeepsAbove();
  return !platform.startsWith(QLatin1String("wayland"));  // offscreen and the like: nobody covers it
}

bool DesktopFocusesNewWindows() {
  return QGuiApplication::platformName() != QLatin1String("xcb") || !X11WindowManagerHonoursNoFocus();
}

void ShowWithoutTakingKeyboard(QWidget* window) {
  if (!window->isVisible()) {
    // On XWayland no X window has the keyboard while a Wayland window has
    // it: there the program never knows that nobody has it, so it never takes it.
    const bool takeIt = QGuiApplication::platformName() == QLatin1String("xcb") && !X11ServerIsXWayland() &&
                        !X11SomeWindowHasKeyboard();
    // Qt on xcb maps such a window with _NET_WM_USER_TIME 0, the EWMH sign
    // for "do not focus it": openbox, xfwm4 and mutter all honour it.
    window->setAttribute(Qt::WA_ShowWithoutActivating, !takeIt);
    window->show();
    if (takeIt) {
      window->activateWindow();
      return;
    }
  }
  // Not raised either: it is on top of the others already, and xfwm4
  // hands the keyboard to a window that raises itself.
  RequestAttention(window);
}

void BringWindowForward(QWidget* window) {
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
  RequestAttention(window);
}

namespace {
// Hands the window the token once its new surface is on the screen:
// xdg-activation asks for a window the compositor shows. Bounded: a window
// never exposed (hidden again) is left alone.
void ActivateOnceExposed(QWidget* window, const QByteArray& token, int tries = 100) {
  QTimer::singleShot(kAttentionStepMs / 2, window, [guarded = QPointer<QWidget>(window), token, tries] {
    if (!guarded || !guarded->isVisible() || !guarded->windowHandle()) return;
    if (guarded->windowHandle()->isExposed())
      WaylandActivate(guarded->windowHandle(), token);
    else if (tries > 0)
      ActivateOnceExposed(guarded, token, tries - 1);
  });
}

// The startup id goes with the window's next mapping (_NET_STARTUP_ID): the
// window manager counts the mapping as the click's that the id stands for.
void SetX11StartupId(const QByteArray& id) {
  using SetStartupId = void (*)(const char*);
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  void* function =
      native ? reinterpret_cast<void*>(native->nativeResourceFunctionForIntegration("setstartupid")) : nullptr;
  auto set = reinterpret_cast<SetStartupId>(function);
  if (set) set(id.constData());
}
}  // namespace

void ShowAnewInFront(QWidget* window, const QString& activationToken) {
  const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  const QByteArray token = activationToken.toUtf8();
  window->hide();
  if (!token.isEmpty() && QGuiApplication::platformName() == QLatin1String("xcb")) SetX11StartupId(token);
  window->setAttribute(Qt::WA_ShowWithoutActivating, false);
  window->show();
  window->raise();
  window->activateWindow();
  if (wayland && !token.isEmpty()) ActivateOnceExposed(window, token);
}
