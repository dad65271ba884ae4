/*
 * Decides which option buttons appear, animates the dialog into place and carries out the tapped
 * option. Show stores the choices and the address before opening the popup, and OptionTapped later
 * acts on them and closes it. The height and the button states derive from the same four flags.
 */
#include "ui/OptionsScreen.h"

#include "core/LanguageContoller.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "platform/BindingAndroidIos.h"
#include "ui/SafeAreaEnvironment.h"

OptionsScreen::OptionsScreen(PopupStack* stack) : PopupScreen(stack), riseTween_(this) {
  for (int i = 0; i < 4; ++i)
    titles_[i] = LanguageContoller::Get(QStringLiteral("TopOptionBtnTilte%1").arg(i));
}

QUrl OptionsScreen::templateUrl() const {
  return QUrl(QStringLiteral("qrc:/qml/ui/OptionsScreen.qml"));
}

// The inset is -1 until measured; clamping keeps that marker from shifting the dialog.
double OptionsScreen::bottomInset() const {
  return std::max(0.0, SafeAreaEnvironment::SafeAreaBottom());
}

void OptionsScreen::Show(const QString& externalAppName, const QString& externalAppUrl,
                         bool optionDistribution, bool optionResale, bool optionDetail) {
  externalAppUrl_ = externalAppUrl;
  shown_[0] = !externalAppName.isEmpty() && !externalAppUrl.isEmpty();
  if (shown_[0]) titles_[0] = externalAppName + QStringLiteral("へ");
  shown_[1] = optionDistribution;
  shown_[2] = optionResale;
  shown_[3] = optionDetail;
  Q_EMIT changed();
  PopupScreen::Show({});
  // From the next frame, once the layout has its size, the dialog rises to rest.
  rise_ = 1.0;
  // Announces the full offset before the tween's first step, so a dialog shown again does not
  // appear at its old rest position.
  Q_EMIT riseChanged();
  riseTween_.start(1.0, 0.0, RISE_DURATION, QEasingCurve::OutQuart, [this](double v) {
    rise_ = v;
    Q_EMIT riseChanged();
  });
}

int OptionsScreen::shownCount() const {
  int n = 0;
  for (bool s : shown_) n += s ? 1 : 0;
  return n;
}

double OptionsScreen::extraHeight() const {
  const int n = shownCount();
  // Two rows fit the rest size: 2 shown buttons add 0, 3 add 48 and 4 add 96.
  return n >= 3 ? (n - 2) * ButtonRowHeight : 0.0;
}

void OptionsScreen::OptionTapped(int index) {
  // Rejects hidden or out-of-range indexes, and a second tap while the popup is closing.
  if (!shown(index) || isClosing()) return;
  switch (index) {
    case 0:
      BindingAndroidIos::OpenURL(externalAppUrl_);
      break;
    case 1:
    case 3:
      if (ScreenController::exists())
        ScreenController::instance().ChangeScene(MarouScene::Detail, false, true, true);
      break;
    case 2:
      if (ScreenController::exists() && ScreenController::instance().ops.ResaleOpen)
        ScreenController::instance().ops.ResaleOpen();
      break;
  }
  Close();
}
