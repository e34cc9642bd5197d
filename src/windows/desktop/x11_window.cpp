#include "x11_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr uint32_t kNormalState = 1;       // ICCCM WM_STATE
constexpr uint32_t kUrgencyHint = 1 << 8;  // ICCCM WM_HINTS flags: XUrgencyHint
constexpr uint32_t kNetWmStateAdd = 1;     // EWMH _NET_WM_STATE client message
constexpr uint32_t kSourceApplication = 1;

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The native window only once it exists: asking winId() would create it.
xcb_window_t WindowOf(QWidget* window) {
  return window && window->testAttribute(Qt::WA_WState_Created) ? xcb_window_t(window->winId()) : XCB_NONE;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

// A property's 32-bit values, up to `most` of them; `found` says whether the
// window has it at all.
struct Values {
  bool found = false;
  std::vector<uint32_t> items;
};
Values Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, uint32_t most = 64) {
  Values out;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, most), nullptr);
  if (reply && reply->type != XCB_ATOM_NONE && reply->format == 32) {
    out.found = true;
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    out.items.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return out;
}

void SetUrgency(xcb_connection_t* c, xcb_window_t window, bool on) {
  const xcb_atom_t hints = XCB_ATOM_WM_HINTS;
  Values values = Property(c, window, hints);
  // Qt writes WM_HINTS in full (9 values) when it creates the window; keep what it wrote.
  if (!values.found) values.items.assign(9, 0);
  if (values.items.empty()) return;
  const uint32_t flags = on ? values.items[0] | kUrgencyHint : values.items[0] & ~kUrgencyHint;
  if (flags == values.items[0] && values.found) return;
  values.items[0] = flags;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, hints, hints, 32, uint32_t(values.items.size()),
                      values.items.data());
}
}  // namespace

bool X11WindowIsManaged(QWidget* window) {
  xcb_connection_t* c = Connection();
  const xcb_window_t w = WindowOf(window);
  if (!c || !w) return false;
  const Values state = Property(c, w, Atom(c, "WM_STATE"));
  return !state.items.empty() && state.items[0] == kNormalState;
}

bool X11WindowIsActiveForWindowManager(QWidget* window) {
  xcb_connection_t* c = Connection();
  const xcb_window_t w = WindowOf(window);
  if (!c || !w) return false;
  const Values active = Property(c, Root(c), Atom(c, "_NET_ACTIVE_WINDOW"));
  return !active.items.empty() && active.items[0] == w;
}

bool X11SomeWindowHasKeyboard() {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  // Window managers that keep _NET_ACTIVE_WINDOW set it to None while no
  // window is focused; they park the X input focus on a window of their own then.
  const Values active = Property(c, Root(c), Atom(c, "_NET_ACTIVE_WINDOW"));
  if (active.found) return !active.items.empty() && active.items[0] != XCB_NONE;
  xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  const bool some =
      focus && focus->focus != XCB_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT && focus->focus != Root(c);
  std::free(focus);
  return some;
}

bool X11ServerIsXWayland() {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  // Xwayland names its RandR outputs XWAYLAND0, XWAYLAND1, ... (Qt's screen
  // names are the outputs'); from version 23.1 on it also has an extension
  // of that name.
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->name().startsWith(QLatin1String("XWAYLAND"))) return true;
  static constexpr char kExtension[] = "XWAYLAND";
  xcb_query_extension_reply_t* extension =
      xcb_query_extension_reply(c, xcb_query_extension(c, uint16_t(std::strlen(kExtension)), kExtension), nullptr);
  const bool present = extension && extension->present;
  std::free(extension);
  return present;
}

namespace {
// The window manager lists the hint among the root window's _NET_SUPPORTED.
bool WindowManagerSupports(const char* hint) {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const xcb_atom_t wanted = Atom(c, hint);
  for (uint32_t atom : Property(c, Root(c), Atom(c, "_NET_SUPPORTED"), 4096).items)
    if (atom == wanted) return true;
  return false;
}
}  // namespace

bool X11WindowManagerKeepsAbove() { return WindowManagerSupports("_NET_WM_STATE_ABOVE"); }

bool X11WindowManagerHonoursNoFocus() { return WindowManagerSupports("_NET_WM_USER_TIME"); }

bool X11DemandsAttention(QWidget* window) {
  xcb_connection_t* c = Connection();
  const xcb_window_t w = WindowOf(window);
  if (!c || !w) return false;
  const xcb_atom_t demands = Atom(c, "_NET_WM_STATE_DEMANDS_ATTENTION");
  for (uint32_t atom : Property(c, w, Atom(c, "_NET_WM_STATE")).items)
    if (atom == demands) return true;
  return false;
}

bool X11AskForAttention(QWidget* window) {
  xcb_connection_t* c = Connection();
  const xcb_window_t w = WindowOf(window);
  if (!c || !w) return false;
  // The request goes to the root window as a client message, each time:
  // Qt's QWindow::alert sends it only while its own record says no request
  // is pending, and that record outlives a request the window manager dropped.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = w;
  message.type = Atom(c, "_NET_WM_STATE");
  message.data.data32[0] = kNetWmStateAdd;
  message.data.data32[1] = Atom(c, "_NET_WM_STATE_DEMANDS_ATTENTION");
  message.data.data32[3] = kSourceApplication;
  xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  // mutter keeps DEMANDS_ATTENTION only for a window that something covers
  // (meta_window_set_demands_attention: "it's in full view"); a window on
  // top of all others is never covered. It does hear the urgency hint, and
  // GNOME Shell shows it as a notification; openbox flashes the frame for it.
  SetUrgency(c, w, true);
  xcb_flush(c);
  return true;
}

void X11ClearUrgency(QWidget* window) {
  xcb_connection_t* c = Connection();
  const xcb_window_t w = WindowOf(window);
  if (!c || !w) return;
  SetUrgency(c, w, false);
  xcb_flush(c);
}
