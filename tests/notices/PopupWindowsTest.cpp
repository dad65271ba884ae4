// The organisers' popups and the news popup as the running application shows
// them (the wiring main() uses): order in the popup stack, what confirming and
// closing record, the callbacks that let the entry go on, the scroll-to-end
// rule, links, and the confirmation that waits offline when nothing answers.
#include <gtest/gtest.h>

#include "core/PinoDateTime.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "net/NetTestSupport.h"
#include "notices/PerformancePopups.h"
#include "notices/ScreenNews.h"
#include "notices/ScreenPopupPerformance.h"
#include "support/SampleData.h"
#include "support/ShellHarness.h"

namespace {

using Timing = PinoEnums::PerformancePopupTiming;
using sample::kMe;

using sample::at;

Wire::ResponsePopup popup(const char* id, int timing, int count, const char* text = "本文") {
  const QDateTime now = PinoDateTime::Now();
  Wire::ResponsePopup p;
  p.id = QString::fromLatin1(id);
  p.title = QStringLiteral("案内 ") + p.id;
  p.text = QString::fromUtf8(text);
  p.button_label = QStringLiteral("確認しました");
  p.timing_to_display = QString::number(timing);
  p.display_count_type = QString::number(count);
  p.popup_agreement_type = QStringLiteral("0");
  p.schedule_display_startdatetime = at(now.addDays(-1));
  p.schedule_display_enddatetime = at(now.addDays(1));
  return p;
}

Wire::TicketPtr ticketShowing(QList<Wire::ResponsePopup> popups) {
  auto t = std::make_shared<Wire::ResponseTicket>();
  t->reservation_no = QStringLiteral("R1");
  t->performance_name = QStringLiteral("テッセラ ライブ");
  t->place_name = QStringLiteral("東京ドーム");
  t->performance_type = QStringLiteral("0");
  t->performance_day = at(QDateTime(PinoDateTime::Now().date(), QTime(0, 0)));
  t->open_time = QStringLiteral("17:00");
  t->start_time = QStringLiteral("18:00");
  t->reservation_user_tell = kMe;
  t->popup_flag = 1;
  t->popup = std::move(popups);
  return t;
}

class PopupWindows : public ::testing::Test {
 protected:
  // The ticket is stored, as a refresh leaves it.
  Wire::TicketPtr store(QList<Wire::ResponsePopup> popups) {
    auto t = ticketShowing(std::move(popups));
    AppInfo::instance().AvailableTickets = {t};
    return t;
  }
  ScreenPopupPerformance* visible() {
    return qobject_cast<ScreenPopupPerformance*>(s_.popups().VisiblePopup());
  }
  QString visibleId() {
    auto* w = visible();
    return w ? w->messageTitle() : QString();
  }
  void confirm() {
    ASSERT_NE(visible(), nullptr);
    visible()->PrimaryTapped();
    s_.Step(100);
    ++confirmed_;
  }
  // Every confirmation sent has had its (failed) answer: none lands in the next test's store.
  void TearDown() override {
    EXPECT_TRUE(nettest::RunUntil(
        [this] { return AppInfo::instance().PopupConfirmOfflineDats.size() >= confirmed_; }));
  }
  qsizetype confirmed_ = 0;
  void close() {
    ASSERT_NE(visible(), nullptr);
    visible()->CloseTapped();
    s_.Step(100);
  }
  bool gate(int* entered, int* refused) {
    return s_.sc().ops.ShowPopupOrChangeScene(
        AppInfo::instance().AvailableTickets.first(), [entered] { ++*entered; }, [entered] { ++*entered; },
        [refused] { ++*refused; }, Timing::PreEnter);
  }

  ShellHarness s_{[] {
    ShellHarness::Options o;
    o.withWindow = true;
    return o;
  }()};
};

}  // namespace

TEST_F(PopupWindows, DuePreEntryPopupsShowInDescendingOrderAndEntryWaitsForEveryConfirmation) {
  store({popup("A", 2, 0), popup("B", 2, 0), popup("S", 1, 0)});
  int entered = 0, refused = 0;
  ASSERT_TRUE(gate(&entered, &refused));
  // B carries the callbacks and shows last; A first. The start-up popup S does not show.
  EXPECT_EQ(visibleId(), QStringLiteral("案内 A"));
  close();
  EXPECT_EQ(refused, 0);  // only the last popup answers for the entry
  EXPECT_EQ(visibleId(), QStringLiteral("案内 B"));
  confirm();
  EXPECT_EQ(visible(), nullptr);
  EXPECT_EQ(entered, 0) << "A is still unconfirmed";

  // Next time only A is due; it now carries the callbacks.
  ASSERT_TRUE(gate(&entered, &refused));
  EXPECT_EQ(visibleId(), QStringLiteral("案内 A"));
  confirm();
  EXPECT_EQ(entered, 1);
  EXPECT_FALSE(gate(&entered, &refused)) << "nothing left: the entry opens at once";
  EXPECT_EQ(entered, 2);

  // Closing the last one refuses the entry.
  store({popup("C", 0, 0)});
  ASSERT_TRUE(gate(&entered, &refused));
  close();
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(entered, 2);
}

TEST_F(PopupWindows, ClosingRecordsOnceADayAndOnlyOnceAndConfirmingRecordsUntilConfirm) {
  auto t = store({popup("D", 1, 1), popup("O", 1, 2), popup("U", 1, 0)});
  ASSERT_TRUE(s_.sc().ops.ShowPerformancePopupScreen(t, Timing::Startup, {}, {}, PinoEnums::PopupHierarchy::Default,
                                                     false));
  // In index order.
  EXPECT_EQ(visibleId(), QStringLiteral("案内 D"));
  close();
  EXPECT_EQ(visibleId(), QStringLiteral("案内 O"));
  close();
  EXPECT_EQ(visibleId(), QStringLiteral("案内 U"));
  close();
  EXPECT_EQ(visible(), nullptr);
  EXPECT_EQ(t->popup[0].LastDisplayedDate(), QDateTime(PinoDateTime::Now().date(), QTime(0, 0)));
  EXPECT_TRUE(t->popup[1].IsChecked);
  EXPECT_FALSE(t->popup[2].IsChecked) << "an until-confirm popup closed returns";

  // Again the same day: only the until-confirm one; confirmed, none after it.
  ASSERT_TRUE(s_.sc().ops.ShowPerformancePopupScreen(t, Timing::Startup, {}, {}, PinoEnums::PopupHierarchy::Default,
                                                     false));
  EXPECT_EQ(visibleId(), QStringLiteral("案内 U"));
  confirm();
  EXPECT_TRUE(t->popup[2].IsChecked);
  EXPECT_FALSE(s_.sc().ops.ShowPerformancePopupScreen(t, Timing::Startup, {}, {},
                                                      PinoEnums::PopupHierarchy::Default, false));
  // The state file has what the windows recorded.
  AppInfo::Unload();
  const auto& reread = AppInfo::instance().AvailableTickets;
  ASSERT_EQ(reread.size(), 1);
  EXPECT_TRUE(reread[0]->popup[1].IsChecked);
  EXPECT_TRUE(reread[0]->popup[2].IsChecked);
  EXPECT_EQ(reread[0]->popup[0].last_displayed_day, t->popup[0].last_displayed_day);
}

TEST_F(PopupWindows, ScrollToEndPopupEnablesItsButtonOnlyAtTheEndOrAtOnceWhenTheTextFits) {
  auto longPopup = popup("L", 2, 0);
  longPopup.popup_agreement_type = QStringLiteral("1");
  QString text;
  for (int i = 0; i < 60; ++i) text += QStringLiteral("入場の際は係員の指示に従ってください。\n");
  longPopup.text = text;
  store({longPopup});
  int entered = 0, refused = 0;
  ASSERT_TRUE(gate(&entered, &refused));
  s_.Step(200);
  ScreenPopupPerformance* w = visible();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->primaryEnabled());
  w->PrimaryTapped();  // a disabled button does nothing
  EXPECT_EQ(visible(), w);
  EXPECT_FALSE(AppInfo::instance().AvailableTickets[0]->popup[0].IsChecked);
  w->ScrollChanged(2000, 1000, 400);
  EXPECT_FALSE(w->primaryEnabled());
  w->ScrollChanged(2000, 1598, 400);  // 2 units short of the end counts as the end
  EXPECT_TRUE(w->primaryEnabled());
  confirm();
  EXPECT_EQ(entered, 1);

  // A text that fits is enabled by the layout's first report, with no scrolling.
  auto shortPopup = popup("F", 2, 0, "短い本文です。");
  shortPopup.popup_agreement_type = QStringLiteral("1");
  store({shortPopup});
  ASSERT_TRUE(gate(&entered, &refused));
  s_.Step(200);
  ASSERT_NE(visible(), nullptr);
  EXPECT_TRUE(visible()->primaryEnabled());
}

TEST_F(PopupWindows, ConfirmationWithoutAnAnswerWaitsOfflineOnceAndStillCounts) {
  // The harness's server is a closed port: every request fails with 501.
  auto t = store({popup("U", 1, 0), popup("O", 1, 2)});
  ASSERT_TRUE(s_.sc().ops.ShowPerformancePopupScreen(t, Timing::Startup, {}, {}, PinoEnums::PopupHierarchy::Default,
                                                     false));
  confirm();
  confirm();
  auto& queue = AppInfo::instance().PopupConfirmOfflineDats;
  ASSERT_TRUE(nettest::RunUntil([&] { return queue.size() == 2; }));
  // The two requests were out at once; their failures may come in either order.
  QStringList ids;
  for (const auto& q : queue) {
    EXPECT_EQ(q.reservation_no, QStringLiteral("R1"));
    EXPECT_EQ(q.session_id, QStringLiteral("sid-test"));
    ids << q.popup_id;
  }
  ids.sort();
  EXPECT_EQ(ids, QStringList({QStringLiteral("O"), QStringLiteral("U")}));
  EXPECT_TRUE(t->popup[0].IsChecked);
  // The same confirmation again is not queued twice: it goes out once.
  AppInfo::instance().AddPopupConfirmOfflineDats(QStringLiteral("sid-test"), QStringLiteral("R1"),
                                                 QStringLiteral("U"));
  EXPECT_EQ(queue.size(), 2);
}

TEST_F(PopupWindows, NewsPopupShowsItsLinksAndOpensOnlyHttpsOnes) {
  QList<Wire::ResponseNewsLink> links{{QStringLiteral("詳しく見る"), QStringLiteral("https://example.com/n/1")},
                                      {QStringLiteral("スクリプト"), QStringLiteral("javascript:alert(1)")},
                                      {QStringLiteral("ファイル"), QStringLiteral("file:///etc/passwd")},
                                      {QStringLiteral("インテント"), QStringLiteral("intent://scan/#Intent;end")},
                                      {QStringLiteral("アプリ"), QStringLiteral("https://app.tessera-ticket.jp/ulink/app.html?ex_app=1")}};
  int closed = 0;
  s_.sc().ops.ShowNewsScreen(QStringLiteral("<b>お知らせ</b>"), QStringLiteral("本文"), links, [&closed] { ++closed; },
                             PinoEnums::PopupHierarchy::Default);
  s_.Step(200);
  auto* news = qobject_cast<ScreenNews*>(s_.popups().VisiblePopup());
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(news->title(), QStringLiteral("<b>お知らせ</b>"));
  ASSERT_EQ(news->links().size(), 5);
  for (int i = 0; i < 5; ++i) news->LinkTapped(i);
  EXPECT_EQ(s_.h().platform().openedUrls, QStringList{QStringLiteral("https://example.com/n/1")});
  // The title is shown as it stands, tags and all.
  QQuickItem* title = s_.Named(QStringLiteral("<b>お知らせ</b>"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->property("textFormat").toInt(), int(Qt::PlainText));
  s_.window()->grabWindow();  // a frame lays the body out, as on screen
  EXPECT_TRUE(s_.Tap(QStringLiteral("詳しく見る")));
  EXPECT_EQ(s_.h().platform().openedUrls.size(), 2);
  news->CloseTapped();
  s_.Step(100);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(s_.popups().VisiblePopup(), nullptr);
}
