/*
 * Drives a dialog with up to three action buttons and a close button. A Show call sets the texts,
 * callbacks and titles, and SetMode turns layout and mode into visibility flags through a table.
 * Those flags also gate the tap methods, so a hidden button does nothing. A tap normally sets a
 * guard, runs its callback and then hides the dialog or leaves it open, depending on the hide
 * settings. OnShown fills in the footer text separately.
 */
#include "core/ScreenInfo.h"

#include <array>

#include "core/PopupStack.h"

namespace {

// The tables fill this by position, so the field order must match their rows.
struct Buttons {
  bool primary, upper, center, lower, close;
};

// Button visibility by mode, per layout (primary, upper, centre, lower, close).
constexpr std::array<Buttons, 8> kOneButton{{
    {false, false, false, false, false},  // NONE
    {false, false, false, false, true},   // CLOSE_ONLY
    {true, false, false, false, false},   // ONE_AND_NO_CLOSE
    {true, false, false, false, true},    // ONE_AND_CLOSE
    {false, false, false, false, true},   // TWO_AND_NO_CLOSE
    {false, false, false, false, true},   // TWO_AND_CLOSE
    {false, false, false, false, true},   // THREE_AND_NO_CLOSE
    {false, false, false, false, true},   // THREE_AND_CLOSE
}};
// The single-action modes use the lower button here, so ONE_AND_CLOSE gives lower and close. The
// two THREE modes fall back to close only.
constexpr std::array<Buttons, 8> kTwoButton{{
    {false, false, false, false, false},
    {false, false, false, false, true},
    {false, false, false, true, false},
    {false, false, false, true, true},
    {false, true, false, true, false},
    {false, true, false, true, true},
    {false, false, false, false, true},
    {false, false, false, false, true},
}};
// Modes with two actions show centre and lower; upper appears only in the THREE modes.
constexpr std::array<Buttons, 8> kThreeButton{{
    {false, false, false, false, false},
    {false, false, false, false, true},
    {false, false, false, true, false},
    {false, false, false, true, true},
    {false, false, true, true, false},
    {false, false, true, true, true},
    {false, true, true, true, false},
    {false, true, true, true, true},
}};

// A mode outside 0 to 7 is read as CLOSE_ONLY, which keeps the table index in range: 9 becomes 1.
Buttons ButtonsFor(ScreenInfo::Kind kind, ScreenInfo::ButtonMode mode) {
  const int index = (mode >= 0 && mode < 8) ? int(mode) : int(ScreenInfo::CLOSE_ONLY);
  switch (kind) {
    case ScreenInfo::Kind::OneButton:
      return kOneButton[index];
    case ScreenInfo::Kind::TwoButton:
    case ScreenInfo::Kind::TwoButtonLarge:
      return kTwoButton[index];
    case ScreenInfo::Kind::ThreeButton:
      return kThreeButton[index];
  }
  return kOneButton[index];
}

}  // namespace

ScreenInfo::ScreenInfo(PopupStack* stack) : PopupOverlay(stack) {}

// Follows kind_, so it gives the one-button layout until a Show call picks another.
QUrl ScreenInfo::templateUrl() const {
  switch (kind_) {
    case Kind::OneButton:
      return QUrl(QStringLiteral("qrc:/qml/core/dialogs/ScreenInfoOneBtn.qml"));
    case Kind::TwoButton:
      return QUrl(QStringLiteral("qrc:/qml/core/dialogs/ScreenInfoTwoBtn.qml"));
    case Kind::TwoButtonLarge:
      return QUrl(QStringLiteral("qrc:/qml/core/dialogs/ScreenInfoTwoBtnLarge.qml"));
    case Kind::ThreeButton:
      return QUrl(QStringLiteral("qrc:/qml/core/dialogs/ScreenInfoThreeBtn.qml"));
  }
  return {};
}

void ScreenInfo::SetTexts(const QString& title, const QString& message, const QString& infoCode) {
  // Title "Notice" with code "12" becomes "Notice(コード:12)"; an empty code leaves the title alone.
  title_ = infoCode.isEmpty() ? title : title + QStringLiteral("(コード:") + infoCode + QStringLiteral(")");
  message_ = message;
}

void ScreenInfo::SetMode(Kind kind, ButtonMode mode) {
  kind_ = kind;
  mode_ = mode;
  const Buttons b = ButtonsFor(kind, mode);
  primaryVisible_ = b.primary;
  upperVisible_ = b.upper;
  centerVisible_ = b.center;
  lowerVisible_ = b.lower;
  closeVisible_ = b.close;
}

void ScreenInfo::Show(const QString& title, const QString& message, ButtonMode mode, Callback primaryCallback,
                      Callback closeCallback, bool yesWithHide, const QString& infoCode,
                      const QString& primaryTitle) {
  SetTexts(title, message, infoCode);
  SetMode(Kind::OneButton, mode);
  primaryCallback_ = std::move(primaryCallback);
  closeCallback_ = std::move(closeCallback);
  primaryTitle_ = primaryTitle.isEmpty() ? QStringLiteral("OK") : primaryTitle;
  yesWithHide_ = yesWithHide;
  Q_EMIT contentChanged();
}

// yesWithHideFlags_ is not touched here; at its default of 8, yesWithHide decides for both
// buttons.
void ScreenInfo::Show2Btn(const QString& title, const QString& message, ButtonMode mode,
                          Callback upperCallback, Callback lowerCallback, Callback closeCallback,
                          bool yesWithHide, const QString& infoCode, const QString& upperBtnTitle,
                          const QString& lowerBtnTitle, bool isLarge) {
  SetTexts(title, message, infoCode);
  SetMode(isLarge ? Kind::TwoButtonLarge : Kind::TwoButton, mode);
  upperCallback_ = std::move(upperCallback);
  lowerCallback_ = std::move(lowerCallback);
  closeCallback_ = std::move(closeCallback);
  upperTitle_ = upperBtnTitle;
  lowerTitle_ = lowerBtnTitle.isEmpty() ? QStringLiteral("OK") : lowerBtnTitle;
  yesWithHide_ = yesWithHide;
  Q_EMIT contentChanged();
}

// yesWithHide_ is not set here. It starts true, so flags of 8 hide on each button unless an
// earlier Show or Show2Btn on this object passed false. Empty button titles stay empty, with no
// "OK" default.
void ScreenInfo::Show3Btn(const QString& title, const QString& message, ButtonMode mode,
                          Callback upperCallback, Callback centerCallback, Callback lowerCallback,
                          Callback closeCallback, int yesWithHideFlags, const QString& infoCode,
                          const QString& upperBtnTitle, const QString& centerBtnTitle,
                          const QString& lowerBtnTitle) {
  SetTexts(title, message, infoCode);
  SetMode(Kind::ThreeButton, mode);
  upperCallback_ = std::move(upperCallback);
  centerCallback_ = std::move(centerCallback);
  lowerCallback_ = std::move(lowerCallback);
  closeCallback_ = std::move(closeCallback);
  upperTitle_ = upperBtnTitle;
  centerTitle_ = centerBtnTitle;
  lowerTitle_ = lowerBtnTitle;
  yesWithHideFlags_ = yesWithHideFlags;
  Q_EMIT contentChanged();
}

void ScreenInfo::ShowNewVersion(const QString& title, const QString& message, int status) {
  if (status == 2) {
    Show(title, message, ONE_AND_NO_CLOSE, {}, {}, false, {},
         stack() ? stack()->Text("VersionUpBtnTitle") : QString());
    // PrimaryTapped checks this before the callback, so the tap goes to the store page and the
    // dialog stays.
    opensStorePage_ = true;
  } else {
    // NONE hides the close button too, so HistoryClose refuses and a background tap does not
    // close.
    Show(title, message, NONE, {}, {}, false, {}, {});
  }
}

void ScreenInfo::OnShown() {
  aidText_ = (stack() && stack()->services.popupFooterAid) ? stack()->services.popupFooterAid() : QString();
  Q_EMIT contentChanged();
}

void ScreenInfo::Hide() {
  RemoveSelf();
}

void ScreenInfo::PrimaryTapped() {
  if (!primaryVisible_) return;
  if (btn0Tapped_) {
    LogIgnoredTap("PrimaryTapped");
    return;
  }
  btn0Tapped_ = true;
  if (opensStorePage_) {
    // The update notice stays so the holder can come back to it.
    if (stack() && stack()->services.openUrl && stack()->services.storeLink)
      stack()->services.openUrl(QUrl(stack()->services.storeLink()));
    // Rearms the button so the page can be opened again. On the normal path the guard stays set,
    // even when the dialog remains open.
    btn0Tapped_ = false;
    return;
  }
  if (primaryCallback_) primaryCallback_();
  if (yesWithHide_) Hide();
}

// The guard is the tapped flag of the calling button. With flags 5, upper (5 & 4) and lower (5 &
// 1) hide the dialog, while centre (5 & 2 is 0) clears its guard and can be tapped again. With
// flags 8 and yesWithHide_ false the dialog stays open but the guard remains set, so that button
// is spent.
void ScreenInfo::AfterMultiButton(int bit, bool& guard) {
  if (yesWithHideFlags_ == HideOnAnyButton) {
    if (yesWithHide_) Hide();
  } else if (yesWithHideFlags_ & bit) {
    Hide();
  } else {
    guard = false;
  }
}

void ScreenInfo::UpperTapped() {
  if (!upperVisible_) return;
  if (btn0Tapped_) {
    LogIgnoredTap("UpperTapped");
    return;
  }
  // Set before the callback so that a tap during it is ignored. Centre and lower have their own
  // guards and still respond.
  btn0Tapped_ = true;
  // Keep this dialog alive across the callback: it may raise other overlays.
  QPointer<ScreenInfo> self(this);
  if (upperCallback_) upperCallback_();
  // The QPointer turns null if the callback deleted the dialog; without the test this call would
  // touch a dead object and its guard.
  if (self) AfterMultiButton(UpperBit, btn0Tapped_);
}

void ScreenInfo::CenterTapped() {
  if (!centerVisible_) return;
  if (btn1Tapped_) {
    LogIgnoredTap("CenterTapped");
    return;
  }
  btn1Tapped_ = true;
  QPointer<ScreenInfo> self(this);
  if (centerCallback_) centerCallback_();
  if (self) AfterMultiButton(CenterBit, btn1Tapped_);
}

void ScreenInfo::LowerTapped() {
  if (!lowerVisible_) return;
  if (btn2Tapped_) {
    LogIgnoredTap("LowerTapped");
    return;
  }
  btn2Tapped_ = true;
  QPointer<ScreenInfo> self(this);
  if (lowerCallback_) lowerCallback_();
  if (self) AfterMultiButton(LowerBit, btn2Tapped_);
}

void ScreenInfo::CloseTapped() {
  if (!closeVisible_) return;
  if (closeTapped_) {
    LogIgnoredTap("CloseTapped");
    return;
  }
  closeTapped_ = true;
  QPointer<ScreenInfo> self(this);
  if (closeCallback_) closeCallback_();
  // Closing hides the dialog whatever yesWithHide_ and the flags say.
  if (self) Hide();
}

void ScreenInfo::BackgroundTapped() {
  if (closeVisible_)
    CloseTapped();
  else
    DoNothing();
}

bool ScreenInfo::HistoryClose() {
  // Without a close button the request is refused. Otherwise the result is true even if
  // CloseTapped ignored a repeat.
  if (!closeVisible_) return false;
  CloseTapped();
  return true;
}
