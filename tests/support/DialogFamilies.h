#pragma once
// One dialog of every family the popup stack shows (information with one,
// two or three buttons, the large and scrolling layouts, errors, the version
// notice, a scrolling text), each with realistic texts. The dialog layout
// tests and the accessibility walk both go through this list: add a family
// here and both cover it.

#include <QList>

#include <functional>
#include <ostream>

class PopupOverlay;
class PopupStack;

struct DialogFamily {
  const char* name;
  std::function<PopupOverlay*(PopupStack&)> show;

  static const QList<DialogFamily>& All();
};

// A family prints as its name, so test names are the same in every run.
inline void PrintTo(const DialogFamily& f, std::ostream* os) {
  *os << f.name;
}
