// The options popup of a performance cell: which buttons it offers, how it
// grows, where each button leads, and its rise into place.
#include <gtest/gtest.h>

#include <ostream>

#include "core/PopupStack.h"
#include "support/ShellHarness.h"
#include "tickets/TopCalls.h"
#include "ui/OptionsScreen.h"

namespace {

// Null when no popup is visible or when the visible one is of another kind, which the tests use to
// see that the options are gone.
OptionsScreen* visibleOptions(ShellHarness& s) {
  return qobject_cast<OptionsScreen*>(s.popups().VisiblePopup());
}

}  // namespace

struct OptionsCase {
  const char* name;
  const char* appName;
  const char* appUrl;
  bool distribution, resale, detail;
  // Button indexes in ascending order: 0 the external app, 1 distribution, 2 resale, 3 detail.
  QList<int> shown;
  // Height added beyond the size that fits two buttons.
  double extra;
};
// Cases print as their names in test listings.
inline void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }


class OptionsButtons : public testing::TestWithParam<OptionsCase> {};

// Opens the popup through the same call for every case, then asks each of the four indexes whether
// it is shown. The title is checked only where the app button is offered, as the app's name
// followed by a particle.
TEST_P(OptionsButtons, OfferWhatTheCellAllowsAndGrowBeyondTwo) {
  const OptionsCase& c = GetParam();
  ShellHarness::Options o;
  o.withWindow = false;
  ShellHarness s(o);
  TopCalls::ShowOptionsScreen(QString::fromUtf8(c.appName), QString::fromLatin1(c.appUrl), c.distribution, c.resale,
                              c.detail);
  OptionsScreen* options = visibleOptions(s);
  ASSERT_NE(options, nullptr);
  QList<int> shown;
  for (int i = 0; i < 4; ++i)
    if (options->shown(i)) shown << i;
  EXPECT_EQ(shown, c.shown);
  EXPECT_DOUBLE_EQ(options->extraHeight(), c.extra);
  if (options->shown(0)) {
    EXPECT_EQ(options->title0(), QString::fromUtf8(c.appName) + QStringLiteral("へ"));
  }
}

// Each button beyond two adds 48: two give 0, three give 48 and four give 96. The app button needs
// both a name and an address, so leaving out either one drops index 0 even though the other is
// given.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsButtons,
    testing::Values(OptionsCase{"AppAndDetailKeepTheRestSize", "ぴあ", "https://app.example.jp/x", false, false, true,
                                {0, 3}, 0},
                    OptionsCase{"AppNeedsItsAddress", "ぴあ", "", true, false, true, {1, 3}, 0},
                    OptionsCase{"AppNeedsItsName", "", "https://app.example.jp/x", false, true, true, {2, 3}, 0},
                    OptionsCase{"ThreeButtonsOneRowTaller", "", "", true, true, true, {1, 2, 3}, 48},
                    OptionsCase{"FourButtonsTwoRowsTaller", "ぴあ", "https://app.example.jp/x", true, true, true,
                                {0, 1, 2, 3}, 96}),
    [](const testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

// Where each button leads; every one fades the popup out in 0.15 s.
struct OptionTapCase {
  const char* name;
  int button;
  QString url;
  MarouScene scene;
};
// Cases print as their names in test listings.
inline void PrintTo(const OptionTapCase& c, std::ostream* os) { *os << c.name; }


class OptionsTaps : public testing::TestWithParam<OptionTapCase> {};

// All four buttons are offered, and the popup is given time to rise before the tap. A second tap
// on the same button must not open the link twice, which the comparison of the whole list would
// reveal.
TEST_P(OptionsTaps, LeadWhereTheySayAndFadeOut) {
  const OptionTapCase& c = GetParam();
  ShellHarness::Options o;
  o.withWindow = false;
  ShellHarness s(o);
  TopCalls::ShowOptionsScreen(QStringLiteral("ぴあ"), QStringLiteral("https://app.example.jp/x"), true, true, true);
  OptionsScreen* options = visibleOptions(s);
  ASSERT_NE(options, nullptr);
  s.Step(500);
  options->OptionTapped(c.button);
  options->OptionTapped(c.button);  // a second tap while fading does nothing more
  // Stops 30 short of the end of the fade, when the popup must still be there. The next step of 60
  // ends 30 past it, when it must be gone.
  s.Step(OptionsScreen::HIDE_DURATION - 30);
  EXPECT_EQ(visibleOptions(s), options) << "still fading";
  s.Step(60);
  EXPECT_EQ(visibleOptions(s), nullptr);
  // A scene change started by the tap needs its transition finished before the scene is compared.
  s.h().Transition();
  EXPECT_EQ(s.h().platform().openedUrls, c.url.isEmpty() ? QStringList{} : QStringList{c.url});
  EXPECT_EQ(s.sc().CurrentScene(), c.scene);
}

// Distribution and detail both lead to the Detail scene. Resale opens no link and leaves the scene
// at Top.
INSTANTIATE_TEST_SUITE_P(Cases, OptionsTaps,
                         testing::Values(OptionTapCase{"ExternalApp", 0, "https://app.example.jp/x", MarouScene::Top},
                                         OptionTapCase{"Distribution", 1, {}, MarouScene::Detail},
                                         OptionTapCase{"Resale", 2, {}, MarouScene::Top},
                                         OptionTapCase{"Detail", 3, {}, MarouScene::Detail}),
                         [](const testing::TestParamInfo<OptionTapCase>& info) { return std::string(info.param.name); });

// The rise runs from 1, before any frame has passed, to 0, when the popup is in place. After 216
// it must lie strictly between the two, which rules out a jump, and after 516 it must have
// arrived.
TEST(Options, RisesIntoPlaceAboveTheBottomInset) {
  ShellHarness s;
  ASSERT_TRUE(s.window());
  TopCalls::ShowOptionsScreen(QStringLiteral("ぴあ"), QStringLiteral("https://app.example.jp/x"), true, true, true);
  OptionsScreen* options = visibleOptions(s);
  ASSERT_NE(options, nullptr);
  EXPECT_DOUBLE_EQ(options->rise(), 1.0);
  s.Step(16);
  s.Step(200);
  EXPECT_GT(options->rise(), 0.0);
  EXPECT_LT(options->rise(), 1.0);
  s.Step(300);
  EXPECT_DOUBLE_EQ(options->rise(), 0.0);
  EXPECT_GT(options->bottomInset(), 0.0);
  s.Screenshot(QStringLiteral("options_popup"));
}
