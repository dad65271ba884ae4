#include "ui/SafeAreaPlatform.h"

namespace {
const DesktopSafeArea kDesktop;
const SafeAreaPlatform* gSource = &kDesktop;
}  // namespace

const SafeAreaPlatform& SafeAreaPlatform::instance() {
  return *gSource;
}

void SafeAreaPlatform::install(const SafeAreaPlatform* source) {
  gSource = source ? source : &kDesktop;
}
