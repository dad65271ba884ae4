/*
 * Holds the state behind the tutorial's QML: Show resets it to page 0 and fades it in, Next and
 * Back slide the strip of pages, and Hide fades it out before running onHidden and then the end
 * action. One tween carries the opacity and another the strip's offset, and their steps reach QML
 * through the change signals. During the fade-out visible_ is still true and hiding_ tells the two
 * states apart.
 */
#include "login/LoginTutorial.h"

#include "core/Constants.h"
#include "core/LanguageContoller.h"
#include "core/PinoEnums.h"
#include "core/ScreenController.h"
#include "core/TimeSource.h"
#include "platform/BindingAndroidIos.h"
#include "platform/PhoneInfo.h"

LoginTutorial::LoginTutorial(QObject* parent) : QObject(parent), fade_(this), pages_(this) {
  const bool ios = PhoneInfo::IsIOS();
  const auto t = [](const char* key) { return LanguageContoller::Get(QString::fromLatin1(key)); };
  // Picks the key by platform: p1SendName uses LoginSendSMSBtnTitle on iOS and
  // LoginRecieveSMSBtnTitle on anything else, a desktop build included.
  const auto ai = [&](const char* a, const char* i) { return ios ? t(i) : t(a); };
  texts_ = QVariantMap{
      {"p0Title0", t("NoticePage0Title0")},
      {"p0Explain0", t("NoticePage0Explain0")},
      {"p0Title1", t("NoticePage0Title1")},
      {"p0Explain1", t("NoticePage0Explain1")},
      {"p0Explain2", t("NoticePage0Explain2")},
      {"p0Guide", t("NoticePage0GuideLinkBtn")},
      {"next", t("NoticePage0NextBtnTilte")},
      {"nextHint", t("Page0ExplainNext")},
      {"p1Title0", t("NoticePage1Title0")},
      {"p1Explain0", t("NoticePage1Explain0")},
      {"p1Explain1", ai("NoticePage1Explain1a", "NoticePage1Explain1i")},
      {"p1SendName", ai("LoginRecieveSMSBtnTitle", "LoginSendSMSBtnTitle")},
      {"p1Explain2", ai("NoticePage1Explain2a", "NoticePage1Explain2i")},
      {"buttonCaption", t("NoticePage1ExplainBtn")},
      {"p2Title0", t("NoticePage2Title0Text")},
      {"p2Explain0", ai("NoticePage2Explain0a", "NoticePage2Explain0i")},
      {"p2NextName", t("LoginNextPhoneBtnTitle")},
      {"p2Explain1", t("NoticePage2Explain1")},
      {"p3Explain0", t("NoticePage3Explain0")},
      {"p3Check", t("NoticePage3CheckBtn")},
      {"p3End", t("NoticePage3EndTutorialBtn")},
  };
}

double LoginTutorial::pageWidth() const {
  return ScreenController::exists() ? ScreenController::instance().SceneLocalWidth : 750;
}

double LoginTutorial::sendUnderlineWidth() const {
  return PhoneInfo::IsIOS() ? 280 : 216;
}

void LoginTutorial::setOpacity(double v) {
  if (opacity_ == v) return;
  opacity_ = v;
  Q_EMIT opacityChanged();
}

void LoginTutorial::Show(double delayTime, std::function<void()> tutorialEndAct) {
  // Show() without arguments passes an empty action, so a replay drops whatever an earlier call
  // left here.
  TutorialEndAct = std::move(tutorialEndAct);
  hiding_ = false;
  visible_ = true;
  upperVisible_ = true;
  Q_EMIT visibleChanged();
  // Stopped before the offset is reset, as a slide still running would write its own position over
  // the zero.
  pages_.stop();
  pageNum_ = 0;
  pagesX_ = 0;
  Q_EMIT pageChanged();
  Q_EMIT pagesXChanged();
  CheckButtonNotSelectedExe();
  setOpacity(0);
  fade_.stop();
  const auto fadeIn = [this] {
    fade_.start(0, 1, FadeMs, QEasingCurve::Linear, [this](double v) { setOpacity(v); });
  };
  if (delayTime > 0)
    TimeSource::instance().after(qint64(delayTime * 1000), this, [this, fadeIn] {
      // Hide may have come during the delay; starting the fade-in then would bring back a tutorial
      // that is closing or gone.
      if (visible_ && !hiding_) fadeIn();
    });
  else
    fadeIn();
}

void LoginTutorial::MoveToPage(int page) {
  pageNum_ = page;
  Q_EMIT pageChanged();
  // Starts from the present offset, not the old page's, so a tap in mid-slide does not jump. With
  // a width of 750, page 2 ends at -1500.
  pages_.start(pagesX_, -pageNum_ * pageWidth(), PageMs, QEasingCurve::OutQuart, [this](double v) {
    pagesX_ = v;
    Q_EMIT pagesXChanged();
  });
}

void LoginTutorial::Next() {
  if (pageNum_ < PageCount - 1) MoveToPage(pageNum_ + 1);
}

void LoginTutorial::Back() {
  if (pageNum_ > 0) MoveToPage(pageNum_ - 1);
}

void LoginTutorial::Hide() {
  // A second call during the fade-out is ignored, so it neither restarts the fade nor repeats the
  // end action.
  if (!visible_ || hiding_) return;
  hiding_ = true;
  fade_.start(opacity_, 0, FadeMs, QEasingCurve::Linear, [this](double v) { setOpacity(v); },
              [this] {
                hiding_ = false;
                visible_ = false;
                upperVisible_ = false;
                Q_EMIT visibleChanged();
                if (onHidden) onHidden();
                // Moved out and cleared before the call, so the action may itself call Show with a
                // new end action without losing it.
                auto act = std::move(TutorialEndAct);
                TutorialEndAct = {};
                if (act) act();
              });
}

void LoginTutorial::GuideLink() {
  BindingAndroidIos::OpenURL(Constants::MenuAppGuide());
}

void LoginTutorial::CheckButtonSelectedExe() {
  if (checked_) return;
  checked_ = true;
  Q_EMIT checkChanged();
}

void LoginTutorial::CheckButtonNotSelectedExe() {
  if (!checked_) return;
  checked_ = false;
  Q_EMIT checkChanged();
}

int LoginTutorial::HistoryBack() {
  using S = PinoEnums::WindowBackStatus;
  if (!visible_) return int(S::NoWindow);
  // The first page has nothing to go back to, and the back key does not dismiss the tutorial.
  if (pageNum_ == 0) return int(S::NotClosed);
  Back();
  return int(S::Back);
}
