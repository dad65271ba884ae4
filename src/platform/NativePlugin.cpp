#include "platform/NativePlugin.h"

#include "platform/DesktopNativePlugin.h"

namespace {
NativePlugin* g_installed = nullptr;
}

NativePlugin::~NativePlugin() {
  if (g_installed == this) g_installed = nullptr;
}

NativePlugin& NativePlugin::instance() {
  if (g_installed) return *g_installed;
  static DesktopNativePlugin desktop;
  return desktop;
}

void NativePlugin::install(NativePlugin* plugin) {
  g_installed = plugin;
}
