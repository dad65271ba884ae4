/*
 * Holds the storage for both hooks; each starts out empty.
 */
#include "login/LoginHooks.h"

namespace LoginHooks {
std::function<void()> markPrevLogin;
std::function<void(const QStringList&, std::function<void(int)>, int)> showDrumrollScreen;
}  // namespace LoginHooks
