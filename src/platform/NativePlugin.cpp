/*
 * Chooses the plugin in use and forwards its signals through one lasting relay object. instance()
 * returns the installed plugin or else a desktop simulator created on first use. Installing or
 * destroying a plugin moves the relay's connections, so listeners on events() stay connected
 * across the change.
 */
#include "platform/NativePlugin.h"

#include "platform/DesktopNativePlugin.h"

namespace {
NativePlugin* g_installed = nullptr;
NativePlugin* g_relayed = nullptr;  // the plugin whose signals events() re-emits
QList<QMetaObject::Connection> g_relay;

NativePluginEvents& RelayObject() {
  static NativePluginEvents relay;
  return relay;
}

void RelayFrom(NativePlugin* plugin) {
  if (plugin == g_relayed) return;
  // The old plugin may live on after it is replaced; its signals must no longer reach the
  // listeners.
  for (const auto& c : g_relay) QObject::disconnect(c);
  g_relay.clear();
  g_relayed = plugin;
  if (!plugin) return;
  NativePluginEvents* to = &RelayObject();
  g_relay << QObject::connect(plugin, &NativePlugin::SmsAuthRecieveRetrieverStatus, to,
                              &NativePluginEvents::SmsAuthRecieveRetrieverStatus)
          << QObject::connect(plugin, &NativePlugin::SmsAuthRecieveRetrieverResult, to,
                              &NativePluginEvents::SmsAuthRecieveRetrieverResult)
          << QObject::connect(plugin, &NativePlugin::ScreenCaptureStatusChanged, to,
                              &NativePluginEvents::ScreenCaptureStatusChanged);
}
}  // namespace

NativePlugin::~NativePlugin() {
  const bool wasInstalled = g_installed == this;
  // Cleared first, so that instance() below yields the simulator and not the object being
  // destroyed.
  if (wasInstalled) g_installed = nullptr;
  if (g_relayed == this) {
    g_relay.clear();  // the connections go with this object
    g_relayed = nullptr;
    if (wasInstalled) RelayFrom(&instance());  // back to the desktop simulator
  }
}

NativePluginEvents& NativePlugin::events() {
  // The static runs this once, on the first call, and covers the case where install() was never
  // called; later changes are followed by install() and the destructor.
  static const bool relaying = (RelayFrom(&instance()), true);
  (void)relaying;
  return RelayObject();
}

NativePlugin& NativePlugin::instance() {
  if (g_installed) return *g_installed;
  static DesktopNativePlugin desktop;
  return desktop;
}

void NativePlugin::install(NativePlugin* plugin) {
  g_installed = plugin;
  RelayFrom(&instance());
}
