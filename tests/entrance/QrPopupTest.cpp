// The QR popup: its texts, the live device clock, the QR of the row's text,
// and one popup at a time.
#include <gtest/gtest.h>

#include "core/PopupStack.h"
#include "entrance/PopupQRScreen.h"
#include "store/StoreSandbox.h"
#include "support/SceneHarness.h"

TEST(QrPopup, ShowsThePeriodTheSeatAndTheLiveClockAndReplacesAnOpenOne) {
  StoreSandbox store;
  AppInfo& info = store.start();
  auto t = std::make_shared<Wire::ResponseTicket>();
  t->performance_name = QStringLiteral("テッセラ アート展");
  t->performance_type = QStringLiteral("1");
  t->performance_start_day = QStringLiteral("2026-12-22 00:00:00");
  t->performance_end_day = QStringLiteral("2026-12-28 00:00:00");
  // The title and the period are read from the current ticket, not from the texts passed in, so it
  // must be set before the popup opens.
  info.CurrentTicket = t;
  SceneHarness h(SceneHarness::SignedIn());
  PopupStack& stack = PopupStack::Install(h.sc());
  h.Start();

  // Both popups share these counters, so they show whose callbacks ran and how often.
  int closes = 0, reselects = 0;
  PopupQRScreen::Texts texts;
  texts.seatNum = QStringLiteral("1階 A列 10番");
  texts.qrString = QStringLiteral("0000S1001A0010");
  texts.userName = QStringLiteral("デモ 太郎");
  auto* first = PopupQRScreen::ShowQRScreen(stack, texts, [&] { ++reselects; }, [&] { ++closes; });
  ASSERT_EQ(stack.VisiblePopup(), first);
  EXPECT_EQ(first->title(), QStringLiteral("テッセラ アート展"));
  EXPECT_TRUE(first->message().startsWith(QStringLiteral("公演日 : 2026年12月22日(火)～2026年12月28日(月)")))
      << first->message().toStdString();
  EXPECT_EQ(first->message().count(QLatin1Char('\n')), 0);  // no times, seat type or gate
  EXPECT_EQ(first->seatText(), texts.seatNum);
  EXPECT_EQ(first->secondMessage(), texts.userName);
  EXPECT_TRUE(first->qrImageUrl().startsWith(QStringLiteral("data:image/png;base64,")));
  // The clock text is read before a step of one full second, so a clock that was drawn once and
  // then stood still would fail.
  const QString before = first->deviceTime();
  h.Step(1000);
  EXPECT_NE(first->deviceTime(), before);
  EXPECT_EQ(first->logos().size(), 2);  // both copies run after a second

  auto* second = PopupQRScreen::ShowQRScreen(stack, texts, [&] { ++reselects; }, [&] { ++closes; });
  // Opening the second popup closes the first, which runs each of its callbacks once. The second
  // popup's own have not run yet, so both counters stand at 1.
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(reselects, 1);
  EXPECT_EQ(stack.VisiblePopup(), second);
  second->Close();
  EXPECT_EQ(closes, 2);
  // The first popup must not come back when the second one closes.
  EXPECT_EQ(stack.VisiblePopup(), nullptr);
}
