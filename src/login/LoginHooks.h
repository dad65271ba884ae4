#pragma once
// What the login needs from outside its subsystem, filled in by the
// application's wiring: the top screen's "came from the login" mark and the
// drum-roll picker of the popup stack. Unfilled, each does nothing.

#include <QStringList>

#include <functional>

namespace LoginHooks {

extern std::function<void()> markPrevLogin;
extern std::function<void(const QStringList& list, std::function<void(int)> chosen, int defaultNum)>
    showDrumrollScreen;

inline void MarkPrevLogin() {
  if (markPrevLogin) markPrevLogin();
}
inline void ShowDrumrollScreen(const QStringList& list, std::function<void(int)> chosen, int defaultNum) {
  if (showDrumrollScreen) showDrumrollScreen(list, std::move(chosen), defaultNum);
}

}  // namespace LoginHooks
