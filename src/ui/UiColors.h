#pragma once
// Placeholder until the shared palette lands; replaced by PinoColors.
#include <QColor>
namespace UiColors {
inline QColor Divide() {
  return QColor(0xCD, 0xCD, 0xCD);
}
inline QColor Background() {
  return QColor(0xE5, 0xE5, 0xE5);
}
}  // namespace UiColors
