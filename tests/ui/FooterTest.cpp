// The footer's back and next targets and the build label.
#include <gtest/gtest.h>

#include <ostream>

#include "BuildSettings.h"
#include "support/SceneHarness.h"
#include "ui/Footer.h"

namespace {

// Starts a signed-in session and flushes it in the constructor, so a test begins with start-up
// behind it and Top as the current scene.
struct FooterHarness {
  FooterHarness() : h(SceneHarness::SignedIn()) {
    h.Start();
    h.Flush();
  }
  // Requests the scene and then runs the transition to its end. A test that needs the change still
  // in progress calls ChangeScene itself instead.
  void Go(MarouScene scene) {
    h.sc().ChangeScene(scene, false, true, true);
    h.Transition();
  }
  SceneHarness h;
};

}  // namespace

// Where each target leads.
struct FooterCase {
  const char* name;
  QList<MarouScene> path;  // scenes opened after Top, in order
  MarouScene next;
  MarouScene back;
  // True taps the back button, false the next button. The other target stays set but untapped.
  bool tapBack;
  MarouScene expected;
};
// Cases print as their names in test listings.
inline void PrintTo(const FooterCase& c, std::ostream* os) { *os << c.name; }


class FooterTargets : public testing::TestWithParam<FooterCase> {};

// Targets are handed to the footer as plain ints, hence the casts. The transition after the tap
// also runs for cases that expect no change, so an unwanted scene change would have time to show.
TEST_P(FooterTargets, LeadWhereTheyName) {
  const FooterCase& c = GetParam();
  FooterHarness f;
  for (MarouScene s : c.path) f.Go(s);
  Footer footer;
  footer.SetNavigation(int(c.next), int(c.back));
  c.tapBack ? footer.BackTapped() : footer.NextTapped();
  f.h.Transition();
  EXPECT_EQ(f.h.sc().CurrentScene(), c.expected);
}

// In BackToHistory the path is Top then Detail, so the Back target returns to Top.
// BackToNamedScene takes the same path but names Used, and lands there although Used was never
// opened before.
INSTANTIATE_TEST_SUITE_P(
    Cases, FooterTargets,
    testing::Values(FooterCase{"NextToDetail", {}, MarouScene::Detail, MarouScene::None, false, MarouScene::Detail},
                    FooterCase{"NextResaleStays", {}, MarouScene::Resale, MarouScene::None, false, MarouScene::Top},
                    FooterCase{"BackToHistory", {MarouScene::Detail}, MarouScene::None, MarouScene::Back, true,
                               MarouScene::Top},
                    FooterCase{"BackToNamedScene", {MarouScene::Detail}, MarouScene::None, MarouScene::Used, true,
                               MarouScene::Used},
                    FooterCase{"NoneLeavesButtonsAlone", {}, MarouScene::None, MarouScene::None, true, MarouScene::Top}),
    [](const testing::TestParamInfo<FooterCase>& info) { return std::string(info.param.name); });

TEST(Footer, BackToTheEntrySceneWaitsForItsPreEntryPopups) {
  FooterHarness f;
  f.Go(MarouScene::Entry);
  f.Go(MarouScene::Detail);
  std::function<void()> confirm;
  // Returning true tells the controller that popups are up, and the scene change is kept in
  // confirm until the test runs it.
  f.h.sc().ops.RaisePreEnterPopups = [&confirm](std::function<void()> change) {
    confirm = std::move(change);
    return true;
  };
  Footer footer;
  footer.SetNavigation(int(MarouScene::None), int(MarouScene::Back));
  footer.BackTapped();
  f.h.Transition();
  EXPECT_EQ(f.h.sc().CurrentScene(), MarouScene::Detail);
  // Calling an empty std::function throws, so the test stops here if the hook was never reached.
  ASSERT_TRUE(confirm);
  confirm();
  f.h.Transition();
  EXPECT_EQ(f.h.sc().CurrentScene(), MarouScene::Entry);
}

TEST(Footer, ActionsAndTitlesAndNothingWhileASceneChanges) {
  FooterHarness f;
  Footer footer;
  int backs = 0, nexts = 0;
  footer.SetNavigationBackAction(QStringLiteral("戻る"), [&backs] { ++backs; });
  footer.SetNavigationNextAction(QStringLiteral("次へ"), [&nexts] { ++nexts; });
  // The title width is set by hand, so the expected button width is 60 plus the padding and does
  // not depend on the font.
  footer.setProperty("backTitleWidth", 60.0);
  EXPECT_EQ(footer.titleBack(), QStringLiteral("戻る"));
  EXPECT_DOUBLE_EQ(footer.backWidth(), 60 + Footer::BackButtonPadding);
  // No transition is run yet, which leaves the change in progress. The assertion below proves it,
  // as otherwise the zero count would say nothing about taps being ignored.
  f.h.sc().ChangeScene(MarouScene::Detail, false, true, true);
  ASSERT_TRUE(ScreenController::SceneChanging);
  footer.BackTapped();
  footer.NextTapped();
  // Both counters only go up, so a sum of zero means neither action ran.
  EXPECT_EQ(backs + nexts, 0);
  f.h.Transition();
  footer.BackTapped();
  footer.NextTapped();
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(nexts, 1);
  footer.SetNavigationBackHide();
  footer.BackTapped();
  EXPECT_EQ(backs, 1);
}

TEST(Footer, BuildLabelNamesTheVersionOnlyInDevelopmentBuildsOutsideProductionAndStaging) {
  SceneHarness h;
  h.sc().ops.StoredAid = [] { return QStringLiteral("aid-77"); };
  const QString label = Footer::BuildLabelText();
  const QString endpoint = QString::fromLatin1(BuildSettings::Endpoint);
  // What is expected depends on the build settings: without developer options, or on either of the
  // two named endpoints, both label and marker must be empty.
  if (!BuildSettings::DevOptions || endpoint == QLatin1String("production") || endpoint == QLatin1String("staging")) {
    EXPECT_TRUE(label.isEmpty());
    EXPECT_TRUE(Footer::BuildLabelMarker().isEmpty());
    return;
  }
  EXPECT_EQ(label, QStringLiteral("Ver") + QString::fromLatin1(BuildSettings::AppVersion) + QStringLiteral(" aid-77"));
  EXPECT_EQ(Footer::BuildLabelMarker(), endpoint == QLatin1String("test") ? QStringLiteral("TEST") : QStringLiteral("開発"));
}
