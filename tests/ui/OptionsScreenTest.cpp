#include <gtest/gtest.h>

#include "core/LanguageContoller.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "support/ManualClock.h"
#include "ui/OptionsScreen.h"

namespace {

class Options : public testing::Test {
 protected:
  void SetUp() override {
    sc_ = std::make_unique<ScreenController>();
    stack_ = &PopupStack::Install(*sc_);
  }
  void TearDown() override { sc_.reset(); }
  OptionsScreen* show(const QString& name, const QString& url, bool dist, bool resale, bool detail) {
    auto* o = stack_->CreatePopup<OptionsScreen>();
    stack_->AddPopupScreen(o, PinoEnums::PopupHierarchy::Default);
    o->Show(name, url, dist, resale, detail);
    return o;
  }
  ManualClockScope clock_;
  std::unique_ptr<ScreenController> sc_;
  PopupStack* stack_ = nullptr;
};

}  // namespace

TEST_F(Options, ButtonsFollowTheOffersAndTheDialogGrowsPastTwo) {
  struct Case {
    QString name, url;
    bool dist, resale, detail;
    int shown;
    double extra;
  };
  const QString app = QStringLiteral("公式アプリ"), url = QStringLiteral("https://example.jp/app");
  const Case cases[] = {
      {app, url, false, false, true, 2, 0},  // external app and detail: rest size
      {app, {}, false, false, true, 1, 0},   // no address: no external-app button
      {{}, url, true, true, true, 3, 48},    // no name: likewise
      {app, url, true, true, true, 4, 96},
  };
  for (const Case& c : cases) {
    OptionsScreen* o = show(c.name, c.url, c.dist, c.resale, c.detail);
    EXPECT_EQ(o->shownCount(), c.shown);
    EXPECT_DOUBLE_EQ(o->extraHeight(), c.extra);
    EXPECT_EQ(o->shown0(), !c.name.isEmpty() && !c.url.isEmpty());
    if (o->shown0()) {
      EXPECT_EQ(o->title0(), app + QStringLiteral("へ"));
    }
    EXPECT_EQ(o->title3(), LanguageContoller::Get(QStringLiteral("TopOptionBtnTilte3")));
  }
}

TEST_F(Options, DetailButtonOpensTheDetailSceneAndFadesOut) {
  OptionsScreen* o = show({}, {}, false, false, true);
  clock_->advance(200);
  EXPECT_EQ(stack_->VisiblePopup(), o);
  o->OptionTapped(1);  // not offered: nothing
  EXPECT_NE(sc_->CurrentScene(), MarouScene::Detail);
  o->OptionTapped(3);
  EXPECT_EQ(sc_->CurrentScene(), MarouScene::Detail);
  clock_->advance(200);
  EXPECT_EQ(stack_->VisiblePopup(), nullptr);
}
