#pragma once
// What the safe-area layout reads from the rest of the application: the
// measured insets (layout units, -1 until known), the heights of the two
// information bars and the scene titles. One place, so the screen base does
// not reach into several owners.

#include <QString>

#include <functional>

class MarouScreen;
class QQuickItem;

namespace SafeAreaEnvironment {

double StatusBarHeight();
double SafeAreaBottom();
// Reads both insets from the platform (window pixels) and stores them in
// layout units, using the canvas scale of the screen's window.
void TakeInsetsFromPlatform(const QQuickItem* screen);
// Forgets the measured insets (a rotation, a new window; tests).
void ForgetInsets();

double NetworkBarHeight();
double AccidentBarHeight();
// Until the bar controllers exist the bars stay hidden; tests set heights here.
void SetBarHeights(double network, double accident);
// Gives the screen's bars to their controllers, which decide whether to show them.
void HandOverBars(MarouScreen* screen);
// The network check that takes a screen's bar ("CheckBar" of its header) and
// the height of the bar in force; installed by the application's wiring.
struct BarOwner {
  std::function<void(MarouScreen* screen, QQuickItem* bar, bool current)> takeBar;
  std::function<double()> height;
};
void SetNetworkBarOwner(BarOwner owner);
// The outage mode's bar ("InAccidentBar" of the header) goes to its owner the same way.
void SetAccidentBarOwner(BarOwner owner);

// Window pixels per layout unit for the window of item (1 without a window).
double CanvasScaleFactor(const QQuickItem* item);
QString SceneTitle(int scene);

}  // namespace SafeAreaEnvironment
