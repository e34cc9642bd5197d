/*
 * Finds the compositor's xdg-activation global and the window's surface, then runs a request on
 * them. Everything goes through a private event queue and a display wrapper bound to it, so the
 * registry and token events are dispatched only by the roundtrips made here. WithActivation
 * creates and tears down all the protocol objects around one callback. WaylandAskForAttention
 * first asks for a fresh token and waits for it; WaylandActivate uses a token it is given.
 */
#include "wayland_attention.h"

#include "xdg-activation-v1-client-protocol.h"

#include <qpa/qplatformnativeinterface.h>
#include <QGuiApplication>
#include <QWindow>

#include <wayland-client.h>

#include <cstring>
#include <string>

namespace {
// What the compositor's registry and token say, on a queue of our own: Qt's
// own queue and its reading thread never see these objects.
struct Exchange {
  // Stays zero when no xdg-activation global was announced, and WithActivation then binds nothing.
  uint32_t activationName = 0;
  bool tokenDone = false;
  std::string token;
};

// A second announcement of the interface overwrites the first name.
void Global(void* data, wl_registry* /*registry*/, uint32_t name, const char* interface, uint32_t /*version*/) {
  if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
    static_cast<Exchange*>(data)->activationName = name;
}
// Removals are ignored: the registry lives only for one call.
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {Global, GlobalRemove};

// The string is copied, since libwayland's argument is only valid during the callback.
void Done(void* data, xdg_activation_token_v1* /*token*/, const char* token) {
  auto* exchange = static_cast<Exchange*>(data);
  exchange->token = token;
  exchange->tokenDone = true;
}
const xdg_activation_token_v1_listener kToken = {Done};
}  // namespace

namespace {
// Runs `use` with the compositor's xdg-activation and the window's surface,
// on a queue of our own; false where there is neither.
template <typename Use>
bool WithActivation(QWindow* window, Use use) {
  // On any other platform, such as xcb, this returns false before touching Wayland.
  if (!window || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return false;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  auto* display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
  auto* surface = display ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window)) : nullptr;
  if (!surface) return false;

  Exchange exchange;
  wl_event_queue* queue = wl_display_create_queue(display);
  // Proxies made from the wrapper, starting with the registry, get their events on the private
  // queue, not on Qt's default queue.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  wl_registry* registry = wl_display_get_registry(wrapper);
  wl_registry_add_listener(registry, &kRegistry, &exchange);
  bool done = false;
  // One roundtrip delivers every global announced so far, so a zero name here means none exists.
  if (wl_display_roundtrip_queue(display, queue) >= 0 && exchange.activationName) {
    auto* activation = static_cast<xdg_activation_v1*>(
        wl_registry_bind(registry, exchange.activationName, &xdg_activation_v1_interface, 1));
    done = use(display, queue, activation, surface, exchange);
    xdg_activation_v1_destroy(activation);
  }
  wl_registry_destroy(registry);
  // Sends the destroy requests before the queue they belong to is destroyed.
  wl_display_flush(display);
  wl_proxy_wrapper_destroy(wrapper);
  wl_event_queue_destroy(queue);
  return done;
}
}  // namespace

bool WaylandAskForAttention(QWindow* window) {
  return WithActivation(window, [](wl_display* display, wl_event_queue* queue, xdg_activation_v1* activation,
                                   wl_surface* surface, Exchange& exchange) {
    // No serial: no input of the user stands behind it, so it cannot take the keyboard.
    xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(activation);
    xdg_activation_token_v1_add_listener(token, &kToken, &exchange);
    xdg_activation_token_v1_set_surface(token, surface);
    const QByteArray appId = QGuiApplication::desktopFileName().toUtf8();
    if (!appId.isEmpty()) xdg_activation_token_v1_set_app_id(token, appId.constData());
    xdg_activation_token_v1_commit(token);
    // Repeats roundtrips until the done event arrives, or a negative result shows the connection
    // failed.
    while (!exchange.tokenDone && wl_display_roundtrip_queue(display, queue) >= 0) {
    }
    if (exchange.tokenDone) xdg_activation_v1_activate(activation, exchange.token.c_str(), surface);
    xdg_activation_token_v1_destroy(token);
    // False only when the connection failed before the token came.
    return exchange.tokenDone;
  });
}

bool WaylandActivate(QWindow* window, const QByteArray& token) {
  return WithActivation(
      window, [&token](wl_display*, wl_event_queue*, xdg_activation_v1* activation, wl_surface* surface, Exchange&) {
        // True once the request is queued, whether or not the compositor accepts the token.
        xdg_activation_v1_activate(activation, token.constData(), surface);
        return true;
      });
}
