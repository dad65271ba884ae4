// Deep links, the reload after a stay in the background, capture protection
// and the two data refreshes of the scene controller.
#include <gtest/gtest.h>

#include "core/ScreenDebugLog.h"
#include "platform/AppLifecycle.h"
#include "platform/NativePlugin.h"
#include "support/SceneHarness.h"

using S = MarouScene;
using History = QList<MarouScene>;

namespace {
// A link without a query; the cases add their own, down to a bare question mark.
const QString kLink = QStringLiteral("https://app.tessera-ticket.jp/ulink/app.html");
}  // namespace

TEST(DeepLink, ReadsTheExternalApplicationCode) {
  struct Case {
    QString url;
    QString code;  // empty: no code, nothing to judge
  };
  // The query is what follows the question mark. It is split at "&" and then at "=", and empty
  // parts are skipped: "utm=x&ex_app=A12&&" leaves utm=x and ex_app=A12, hence A12, and
  // "ex_app==7" leaves ex_app and 7. With nothing after the name, as in "ex_app=", there is no
  // code.
  const Case cases[] = {
      {kLink + "?ex_app=000001", "000001"},
      {kLink + "?utm=x&ex_app=A12&&", "A12"},
      {kLink + "?ex_app=", ""},
      {kLink + "?ex_app", ""},
      {kLink + "?", ""},
      {kLink, ""},
      {"ex_app=Z9", "Z9"},          // no "?": the whole link is the query
      {kLink + "?ex_app==7", "7"},  // empty parts are dropped
      {kLink + "?other=1", ""},
  };
  for (const auto& c : cases) {
    SceneHarness h;
    // Called without Start, since reading a link needs no scene.
    h.sc().StartUpByUniversalLinks(c.url, true);
    EXPECT_EQ(h.sc().UnivLinksExAppCode, c.code) << qPrintable(c.url);
    EXPECT_EQ(h.sc().UnivLinksDoJudge, !c.code.isEmpty()) << qPrintable(c.url);
    // The link is kept whole even when it holds no code.
    EXPECT_EQ(h.sc().UnivLinksUrl, c.url);
  }
}

TEST(DeepLink, LaunchLinkIsReadAtStartAndLeavesNavigationAlone) {
  SceneHarness h(SceneHarness::SignedIn());
  // Has to be set before Start, which is when the launch link is read.
  AppLifecycle::instance().setLaunchUrl(kLink + "?ex_app=000001");
  h.Start();
  // AppLifecycle is one instance for the whole process. Without this reset, the next harness to
  // start would read the same launch link.
  AppLifecycle::instance().setLaunchUrl(QString());
  EXPECT_EQ(h.sc().UnivLinksExAppCode, "000001");
  EXPECT_EQ(h.sc().CurrentScene(), S::Top);
  EXPECT_EQ(h.History(), History({S::Top}));
}

TEST(DeepLink, WhileRunningOnDetailRebuildsTopAsAtLaunch) {
  SceneHarness h(SceneHarness::SignedIn());
  int appAtStart = 0;
  // Counts from before Start. The test with a link without code shows that starting alone gives 0,
  // so the 1 expected below comes from the link.
  h.sc().ops.TopAppAtStart = [&] { ++appAtStart; };
  h.Start();
  h.sc().ChangeScene(S::Detail, false, true, true);
  h.Transition();
  QPointer<ScenePanel> detail = h.sc().SceneCurrentRT();

  AppLifecycle::instance().ReportLinkReceived(kLink + "?ex_app=000001");
  h.Transition();
  h.Flush();
  EXPECT_EQ(appAtStart, 1);
  // Top is rebuilt and not slid back to: the Detail panel is destroyed and a Used panel is ready
  // on the left, as after a launch.
  EXPECT_TRUE(detail.isNull());
  EXPECT_EQ(h.sc().CurrentScene(), S::Top);
  EXPECT_EQ(h.History(), History({S::Top}));
  ASSERT_TRUE(h.sc().ScenePrevRT());
  EXPECT_EQ(h.sc().ScenePrevRT()->objectName(), "UsedScreen");
  EXPECT_TRUE(h.sc().UnivLinksDoJudge);
}

TEST(DeepLink, WhileRunningOnLoginOnlyStoresTheCode) {
  SceneHarness h;
  h.Start();
  ScenePanel* login = h.sc().SceneCurrentRT();
  AppLifecycle::instance().ReportLinkReceived(kLink + "?ex_app=000001");
  EXPECT_EQ(h.sc().UnivLinksExAppCode, "000001");
  // The code is stored, but the login panel must be the very same one. Moving to Top from here
  // would pass over the login.
  EXPECT_EQ(h.sc().SceneCurrentRT(), login);
  EXPECT_FALSE(ScreenController::SceneChanging);
}

TEST(DeepLink, WhileRunningOnTopReloadsTheTopScreen) {
  SceneHarness h(SceneHarness::SignedIn());
  h.Start();
  auto* top = SceneHarness::ScreenOf(h.sc().SceneCurrentRT());
  AppLifecycle::instance().ReportLinkReceived(kLink + "?ex_app=000001");
  // On Top no scene changes. The screen object is kept and reloaded, which the next check confirms
  // by comparing the pointer.
  EXPECT_EQ(top->calls.count("Reload(0)"), 1);
  EXPECT_EQ(h.sc().SceneCurrentRT()->screen(), top);
}

TEST(DeepLink, WithoutCodeChangesNothing) {
  SceneHarness h(SceneHarness::SignedIn());
  int appAtStart = 0;
  h.sc().ops.TopAppAtStart = [&] { ++appAtStart; };
  h.Start();
  h.sc().ChangeScene(S::Detail, false, true, true);
  h.Transition();
  ScenePanel* detail = h.sc().SceneCurrentRT();
  AppLifecycle::instance().ReportLinkReceived(kLink + "?foo=bar");
  // Without a code the link must not disturb the holder: the same panel stays and nothing is left
  // to judge.
  EXPECT_EQ(h.sc().SceneCurrentRT(), detail);
  EXPECT_EQ(appAtStart, 0);
  EXPECT_FALSE(h.sc().UnivLinksDoJudge);
}

TEST(ResumeReload, ReloadsOnlyAfterThirtyMinutesInTheBackground) {
  struct Case {
    int minutes;
    bool reloads;
  };
  // The limit is inclusive: 29 minutes don't reload, 30 do.
  for (const Case c : {Case{29, false}, Case{30, true}, Case{45, true}}) {
    SceneHarness h(SceneHarness::SignedIn());
    int reloads = 0, early = 0;
    // True marks the way into the background and false the return. The counters cover both calls,
    // so a callback run on the way out would be seen as well. On the return exactly one of the two
    // runs.
    h.sc().ResumeReload(
        true, [&] { ++reloads; }, [&] { ++early; });
    h.clock().sleep(qint64(c.minutes) * 60 * 1000);
    h.sc().ResumeReload(
        false, [&] { ++reloads; }, [&] { ++early; });
    EXPECT_EQ(reloads, c.reloads ? 1 : 0) << c.minutes;
    EXPECT_EQ(early, c.reloads ? 0 : 1) << c.minutes;
  }
}

TEST(ResumeReload, ReturnWithoutGoingToTheBackgroundNeverReloads) {
  SceneHarness h;
  int reloads = 0;
  // A full day passes, but no call with true has marked a start, so there is no absence to measure
  // and the long wait must not count as one.
  h.clock().sleep(qint64(24) * 60 * 60 * 1000);
  h.sc().ResumeReload(false, [&] { ++reloads; });
  EXPECT_EQ(reloads, 0);
}

TEST(CaptureProtection, OnWhileEntryIsShownOffAfterLeaving) {
  SceneHarness h(SceneHarness::SignedIn());
  h.Start();
  h.sc().ChangeScene(S::Detail, false, true, true);
  h.Transition();
  EXPECT_FALSE(h.plugin().flag);  // switched on for the slide, off after it
  // Taken after the visit to Detail, whose slide has switched the flag itself. Only the calls made
  // for Entry are then counted.
  const int setsBefore = h.plugin().setFlagCalls;
  h.sc().ChangeScene(S::Entry, false, true, true);
  EXPECT_TRUE(h.plugin().flag);
  h.Transition();
  EXPECT_TRUE(h.plugin().flag);  // stays on while the ticket is shown
  // One call in all: on as the change begins, with none at the end of the slide. Off and on again
  // would give the same flag but leave a gap in which the ticket could be captured.
  EXPECT_EQ(h.plugin().setFlagCalls, setsBefore + 1);
  h.sc().BackScene(true);
  h.Transition();
  EXPECT_FALSE(h.plugin().flag);
}

TEST(CaptureProtection, DevelopmentSwitchKeepsItOff) {
  SceneHarness h(SceneHarness::SignedIn());
  // Set before Start. The count of 0 then covers the whole run and says more than a flag that is
  // off, since even the switching for slides must not happen.
  h.sc().ScreenCapture = true;
  h.Start();
  h.sc().ChangeScene(S::Entry, false, true, true);
  h.Transition();
  EXPECT_EQ(h.plugin().setFlagCalls, 0);
}

TEST(CaptureProtection, RecordingOnRecentAndroidCoversTheEntryScreen) {
  struct Case {
    int sdk;
    bool covers;
  };
  // A recording already running when Entry opens is acted on from level 35 only. Reports that
  // arrive while Entry is shown cover and uncover it on both levels.
  for (const Case c : {Case{34, false}, Case{35, true}}) {
    SceneHarness::Options o = SceneHarness::SignedIn();
    o.profile.sdkLevel = c.sdk;
    SceneHarness h(o);
    h.plugin().captured = true;
    h.Start();
    h.sc().ChangeScene(S::Entry, false, true, true);
    auto* entry = SceneHarness::ScreenOf(h.sc().SceneCurrentRT());
    EXPECT_EQ(entry->calls.contains("ShowNoCaptureView"), c.covers) << c.sdk;
    h.Transition();
    // Recording stops and starts again while the ticket is shown.
    h.plugin().RaiseCaptureStatus("stop");
    EXPECT_TRUE(entry->calls.contains("HideNoCaptureView")) << c.sdk;
    // Cleared so that the cover from the opening on level 35 can't pass for an answer to the new
    // report.
    entry->calls.clear();
    h.plugin().RaiseCaptureStatus("start");
    EXPECT_TRUE(entry->calls.contains("ShowNoCaptureView")) << c.sdk;
  }
}

TEST(CaptureProtection, DragStartOverEntrySwitchesItOn) {
  SceneHarness h(SceneHarness::SignedIn());
  h.Start();
  h.sc().ChangeScene(S::Entry, false, true, true);
  h.Transition();
  h.sc().ChangeScene(S::Detail, false, true, true);
  h.Transition();
  // Switched off by hand, so that the flag seen below can only come from the call under test. With
  // Detail over Entry, a drag back reveals the ticket before any scene has changed.
  h.sc().UnsetAntiScreenCapture();
  ASSERT_FALSE(h.plugin().flag);
  h.sc().EntrySceneSetAntiScreenCapture();
  EXPECT_TRUE(h.plugin().flag);
}

TEST(UpdateData, NoAnswerFromTheOfflineUploadSkipsTheTicketList) {
  struct Case {
    int offlineStatus;
    bool fetches;
  };
  // Only 501 stops the refresh. 200 and even 1 go on to the list, so the test is for that one
  // status and not for success.
  for (const Case c : {Case{501, false}, Case{200, true}, Case{1, true}}) {
    SceneHarness h;
    QStringList calls;
    h.sc().ops.ShowLoadingScreen = [&](const QString& m, const QString&) { calls << "show:" + m; };
    h.sc().ops.HideLoadingScreen = [&] { calls << "hide"; };
    // Records its name before it calls back. The callback runs the next step inside this call, so
    // the other order would put the list ahead of the upload. All answers come at once, which is
    // why the status can be read right after UpdateData.
    h.sc().ops.OfflineProcess = [&](auto cb) { calls << "offline", cb(c.offlineStatus); };
    h.sc().ops.GetTicketData = [&](bool isUsed, auto cb) {
      calls << QStringLiteral("list:%1").arg(isUsed);
      cb(200);
    };
    // With a ticket at hand the image can be asked for, so its absence after 501 is due to the
    // status.
    h.sc().ops.HasCurrentTicket = [] { return true; };
    h.sc().ops.DownloadCurrentCompletionImage = [&] { calls << "image"; };
    int status = -1;
    h.sc().UpdateData(true, [&](int s) { status = s; });
    if (c.fetches) {
      // The overlay is hidden before the image is asked for, so the holder doesn't wait for the
      // download.
      EXPECT_EQ(calls, QStringList({"show:", "offline", "list:1", "hide", "image"})) << c.offlineStatus;
      EXPECT_EQ(status, 200);
    } else {
      EXPECT_EQ(calls, QStringList({"show:", "offline", "hide"}));
      EXPECT_EQ(status, 501);
    }
  }
}

TEST(UpdateData, FailedListHidesTheOverlayAndReportsTheStatusWithoutAnImage) {
  SceneHarness h;
  QStringList calls;
  h.sc().ops.HideLoadingScreen = [&] { calls << "hide"; };
  h.sc().ops.GetTicketData = [&](bool, auto cb) { cb(311); };
  // A ticket is at hand here too, so a missing image request can only come from the failed list.
  // The 311 must reach the caller unchanged.
  h.sc().ops.HasCurrentTicket = [] { return true; };
  h.sc().ops.DownloadCurrentCompletionImage = [&] { calls << "image"; };
  int status = -1;
  h.sc().UpdateData(false, [&](int s) { status = s; });
  EXPECT_EQ(status, 311);
  EXPECT_EQ(calls, QStringList({"hide"}));
}

TEST(UpdateData, TicketDataRefreshReportsItsStatus) {
  SceneHarness h;
  int shown = 0, hidden = 0, status = -1;
  h.sc().ops.ShowLoadingScreen = [&](const QString&, const QString&) { ++shown; };
  h.sc().ops.HideLoadingScreen = [&] { ++hidden; };
  h.sc().ops.GetAvailableTicketData = [&](auto cb) { cb(200); };
  h.sc().UpdateTicketData([&](int s) { status = s; });
  EXPECT_EQ(status, 200);
  // Shown and hidden once each: an overlay left up would block the screen.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 1);
}

TEST(AppLinksPermission, AskedOnlyOnAndroid12AndLaterWhenNotAllowed) {
  struct Case {
    int sdk;
    bool allowed;
    bool asks;
  };
  // Level 31 is Android 12. The row with 30 fails on the level alone and the row with 34 on the
  // permission already given, so each condition is seen to hold the request back.
  for (const Case c : {Case{30, false, false}, Case{31, false, true}, Case{34, true, false}}) {
    SceneHarness::Options o;
    o.profile.sdkLevel = c.sdk;
    o.profile.linkHandlingAllowed = c.allowed;
    SceneHarness h(o);
    QString title;
    std::function<void()> primary;
    // Keeps the action of the popup's button instead of running it, so that opening the settings
    // can be tied to the press. An empty title afterwards means that no popup was shown.
    h.sc().ops.ShowInfoOneAndClose = [&](const QString& t, const QString&, const QString&,
                                         std::function<void()> act, PinoEnums::PopupHierarchy) {
      title = t;
      primary = std::move(act);
    };
    h.sc().ShowMessageAppLinksPermission();
    EXPECT_EQ(!title.isEmpty(), c.asks) << c.sdk;
    if (c.asks) {
      EXPECT_EQ(title, "アプリリンク設定の許可のお願い");
      primary();
      // Stops the test if nothing was opened, since the next check reads the first element.
      ASSERT_EQ(h.platform().activities.size(), 1);
      EXPECT_TRUE(
          h.platform().activities[0].startsWith("android.settings.APP_OPEN_BY_DEFAULT_SETTINGS package:"));
    }
  }
}

TEST(DeepLink, DebugLinesTellNoLinkFromALinkWithoutCode) {
  SceneHarness h(SceneHarness::SignedIn());
  h.Start();
  QStringList lines;
  // The log outlives this test: the listener goes with `listening`, before `lines`.
  QObject listening;
  QObject::connect(&ScreenDebugLog::instance(), &ScreenDebugLog::written, &listening,
                   [&](const QString& l) { lines << l; });
  // The three states give three texts: no link yet logs "def0" and "null", a link without a code
  // logs "none", and a link with one logs the code.
  h.sc().ShowDebugScreenLogExAppCode();
  h.sc().StartUpByUniversalLinks(kLink + "?x=1", false);
  h.sc().ShowDebugScreenLogExAppCode();
  h.sc().StartUpByUniversalLinks(kLink + "?ex_app=42", true);
  h.sc().ShowDebugScreenLogExAppCode();
  EXPECT_EQ(lines,
            QStringList({"UnivLinksUrl: def0", "ExAppCode: null", "UnivLinksUrl: " + kLink + "?x=1",
                         "ExAppCode: none", "UnivLinksUrl: " + kLink + "?ex_app=42", "ExAppCode: 42"}));
}

namespace {

// The first argument of ResumeReload works as above. Here the time away and the shift of the wall
// clock are set apart: by the wall clock the first absence would last 121 minutes and the second
// minus 29, yet the first must not reload and the second must.
TEST(ResumeReload, CountsRunningTimeSoAWallClockChangeInTheBackgroundMovesNothing) {
  struct Case {
    const char* what;
    qint64 asleepMs;
    qint64 wallShiftMs;
    bool reloads;
  } cases[] = {
      {"1 minute away, clock set 2 hours ahead", 60 * 1000, 2 * 3600 * 1000, false},
      {"31 minutes away, clock set 1 hour back", 31 * 60 * 1000, -3600 * 1000, true},
      {"29 minutes away, clock set 1 day ahead", 29 * 60 * 1000, 24 * 3600 * 1000, false},
  };
  for (const Case& c : cases) {
    SceneHarness h(SceneHarness::SignedIn());
    int reloads = 0;
    h.sc().ResumeReload(true, [&] { ++reloads; });
    h.clock().sleep(c.asleepMs);
    // Moves the wall clock alone, on top of the time that has passed, as when the holder changes
    // the device's clock.
    h.clock().setNow(h.clock().now().addMSecs(c.wallShiftMs));
    h.sc().ResumeReload(false, [&] { ++reloads; });
    EXPECT_EQ(reloads, c.reloads ? 1 : 0) << c.what;
  }
}

TEST(CaptureProtection, RecordingReportsOfAPluginInstalledLaterReachTheController) {
  SceneHarness h(SceneHarness::SignedIn());
  h.Start();
  {
    // Lives only inside this block. While it is installed, the controller has to listen to it and
    // no longer to the harness's plugin.
    FakeNativePlugin later;  // the platform's own plugin, installed after the controller was made
    Q_EMIT later.ScreenCaptureStatusChanged(QStringLiteral("start"));
    EXPECT_TRUE(h.LogLines().contains(QStringLiteral("captureStatus: start")));
    Q_EMIT h.plugin().ScreenCaptureStatusChanged(QStringLiteral("stop"));
    EXPECT_FALSE(h.LogLines().contains(QStringLiteral("captureStatus: stop")))
        << "a plugin no longer installed is not heard";
  }
  // With the later one gone, the harness's plugin is installed again.
  NativePlugin::install(&h.plugin());
  // The same text was missing from the log a moment ago, so finding it now proves that this report
  // was heard.
  Q_EMIT h.plugin().ScreenCaptureStatusChanged(QStringLiteral("stop"));
  EXPECT_TRUE(h.LogLines().contains(QStringLiteral("captureStatus: stop")));
}

// What reaches the platform log (the Qt message handler) from the debug log.
QStringList g_platformLines;
// The handler is a plain function pointer that can't capture anything, so its state has to be
// global. The previous handler is kept to pass on messages of other categories and to be put back
// afterwards.
QtMessageHandler g_previousHandler = nullptr;
void RecordDebugCategory(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (context.category && QLatin1String(context.category) == QLatin1String("tessera.debug"))
    g_platformLines << message;
  else if (g_previousHandler)
    g_previousHandler(type, context, message);
}

TEST(DebugLog, LinesReachThePlatformLogOnlyWhileTheOnScreenLogIsOn) {
  SceneHarness h(SceneHarness::SignedIn());
  // The list is global, so lines from an earlier run in the same process have to go first.
  g_platformLines.clear();
  g_previousHandler = qInstallMessageHandler(RecordDebugCategory);
  h.sc().useScreenDebugLog = false;
  // Written with the on-screen log off, once straight to the log and once through the controller.
  // Neither line may reach the platform.
  ScreenDebugLog::instance().Write(QStringLiteral("quiet line"));
  h.sc().ShowDebugScreenLog(QStringLiteral("quiet too"));
  h.sc().useScreenDebugLog = true;
  ScreenDebugLog::instance().Write(QStringLiteral("shown line"));
  // Put back before the check, so that a failure there, and any later test, goes through the usual
  // handler.
  qInstallMessageHandler(g_previousHandler);
  ScreenDebugLog::instance().Hide();
  EXPECT_EQ(g_platformLines, QStringList{QStringLiteral("shown line")});
}

}  // namespace
