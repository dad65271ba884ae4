/*
 * Routes inset queries to one replaceable process-wide source, with the platform bindings as the
 * default.
 */
#include "ui/SafeAreaPlatform.h"

#include "platform/BindingAndroidIos.h"

double DesktopSafeArea::StatusBarHeight() const {
  return BindingAndroidIos::StatusBarHeight();
}
double DesktopSafeArea::SafeAreaBottom() const {
  return BindingAndroidIos::SafeAreaBottom();
}

namespace {
const DesktopSafeArea kDesktop;
const SafeAreaPlatform* gSource = &kDesktop;
}  // namespace

const SafeAreaPlatform& SafeAreaPlatform::instance() {
  return *gSource;
}

// Only the pointer is kept, so the source must outlive its use.
void SafeAreaPlatform::install(const SafeAreaPlatform* source) {
  gSource = source ? source : &kDesktop;
}
