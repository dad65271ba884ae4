// Renders every popup kind (once a day with links, read to the end, only
// once, the distribution prompt), both resale popups, the news area of Top
// and a news popup, offscreen, and writes PNGs at 390 x 844 and 320 x 568.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>

#include <functional>

#include "core/PinoDateTime.h"
#include "core/ScreenController.h"
#include "support/ScreenshotTool.h"
#include "support/ShellHarness.h"

namespace {

// Text form in which the sample data carries its dates, such as 2026-01-31 18:00:00.
QString at(const QDateTime& t) {
  return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Builds a popup that is valid right now: its display window runs from this time yesterday to this
// time tomorrow. The numeric settings travel as strings, and a non-zero agreement also switches
// the button from a plain confirmation to a consent label.
Wire::ResponsePopup popup(const QString& id, const QString& title, const QString& text, int count, int agreement,
                          QList<Wire::ResponseNewsLink> links = {}) {
  const QDateTime now = QDateTime::currentDateTime();
  Wire::ResponsePopup p;
  p.id = id;
  p.title = title;
  p.text = text;
  p.button_label = agreement ? QStringLiteral("同意して入場する") : QStringLiteral("確認しました");
  p.timing_to_display = QStringLiteral("0");
  p.display_count_type = QString::number(count);
  p.popup_agreement_type = QString::number(agreement);
  p.schedule_display_startdatetime = at(now.addDays(-1));
  p.schedule_display_enddatetime = at(now.addDays(1));
  p.links = std::move(links);
  return p;
}

Wire::TicketPtr demoTicket() {
  const QDateTime now = QDateTime::currentDateTime();
  auto t = std::make_shared<Wire::ResponseTicket>();
  t->reservation_no = QStringLiteral("R1");
  t->performance_type = QStringLiteral("0");
  // Midnight of the current day, so the performance is today whenever the tool runs; the opening
  // and start times are separate texts.
  t->performance_day = at(QDateTime(now.date(), QTime(0, 0)));
  t->performance_name = QStringLiteral("TESSERA LIVE TOUR 2026 ～冬の陣～ 東京公演");
  t->place_name = QStringLiteral("東京ドーム");
  t->open_time = QStringLiteral("16:30");
  t->start_time = QStringLiteral("18:00");
  t->reservation_user_tell = QStringLiteral("09012345678");
  t->popup_flag = 1;
  QString terms;
  // Sixteen numbered lines give the consent popup a long text, as the read-to-the-end picture
  // needs.
  for (int i = 1; i <= 16; ++i)
    terms += QStringLiteral("%1. 入場の際は係員の指示に従ってください。危険物の持ち込みはできません。\n").arg(i);
  // The order matters, because startupPopup() picks by index: 0 is the once-a-day popup with
  // links, 1 the one asking for consent, 2 the one shown only once. Moving an entry would put the
  // wrong popup under a picture's name.
  t->popup = {
      popup(QStringLiteral("P1"), QStringLiteral("本日のご案内"),
            QStringLiteral("雨天のため、入場列は屋根の下に変更しました。開場時刻に変更はありません。"), 1, 0,
            {{QStringLiteral("会場へのアクセス"), QStringLiteral("https://example.com/access")},
             {QStringLiteral("公演ページ"), QStringLiteral("https://example.com/performance")}}),
      popup(QStringLiteral("P2"), QStringLiteral("入場時のお約束"), terms, 0, 1),
      popup(QStringLiteral("P3"), QStringLiteral("グッズ販売のお知らせ"),
            QStringLiteral("会場限定グッズは開場と同時に販売します。\nお一人様各3点までです。"), 2, 0,
            {{QStringLiteral("グッズ一覧"), QStringLiteral("https://example.com/goods")}})};
  // Now lies two days into the sale, which ends in three days; the announcement runs from day four
  // to day eight.
  Wire::ResalePeriods period;
  period.id = QStringLiteral("RS1");
  period.start_time = at(now.addDays(-2));
  period.end_time = at(now.addDays(3));
  period.announce_time = at(now.addDays(4));
  period.announce_end_time = at(now.addDays(8));
  t->resale_popup = {period};
  return t;
}

// Gives one item flagged for popup display and one plain item. The argument decides whether the
// flagged one is still unread; with false both count as opened and just the news area is left to
// show.
QList<Wire::ResponseNews> demoNews(bool unreadPopup) {
  Wire::ResponseNews a;
  a.id = 1;
  a.title = QStringLiteral("メンテナンスのお知らせ");
  a.text = QStringLiteral("明日 2:00〜4:00 はご利用いただけません。ご不便をおかけしますが、ご理解のほどお願いいたします。");
  a.popup_display_flag = QStringLiteral("1");
  a.links = {{QStringLiteral("詳しく見る"), QStringLiteral("https://example.com/maintenance")},
             {QStringLiteral("よくあるご質問"), QStringLiteral("https://example.com/faq")}};
  a.isOpened = !unreadPopup;
  Wire::ResponseNews b;
  b.id = 2;
  b.title = QStringLiteral("アプリを更新しました");
  b.text = QStringLiteral("入場画面が見やすくなりました。");
  b.isOpened = true;
  return {a, b};
}

// An empty show means that nothing is opened by hand and the picture is of what appears after
// start-up.
struct Scenario {
  const char* name;
  bool unreadNewsPopup;
  std::function<void(ScreenController&, const Wire::TicketPtr&)> show;
};

// Builds a new ticket and harness for each picture, because scenarios change the ticket's popups
// (IsChecked) and that must not carry over to the next one. Returns false if there is no window or
// the picture cannot be saved.
bool shoot(const Scenario& s, QSize size, const QString& outDir) {
  ShellHarness::Options o;
  o.withWindow = true;
  auto ticket = demoTicket();
  // Captures the local ticket and the scenario by reference, so it must run while this function is
  // active; the harness that receives it lives here too.
  o.prepare = [&](AppInfo& info) {
    info.AvailableTickets = {ticket};
    info.News = demoNews(s.unreadNewsPopup);
    // Marks the hints of Top as already displayed so that they do not come up over the picture.
    info.IsDisplayedTopBatchHint = info.IsDisplayedTopSingleHint = true;
  };
  ShellHarness h(o);
  if (!h.window()) return false;
  h.window()->resize(size);
  // Lets the resize take effect before the scenes are stepped and drawn at the new size.
  QCoreApplication::processEvents();
  h.Step(500);
  // Takes the ticket back from AppInfo, so the scenario works on the entry the app itself holds.
  if (s.show) s.show(h.sc(), AppInfo::instance().AvailableTickets.first());
  // Gives the popup time to finish appearing before the window is captured.
  h.Step(1200);
  return screenshot::Save(h.window(), outDir, "notice", s.name, size);
}

// Marks each popup as checked except the one at keepIndex, leaving that as the only candidate.
// With keepIndex 1, entries 0 and 2 are checked and the consent popup is shown.
void startupPopup(ScreenController& sc, const Wire::TicketPtr& t, int keepIndex) {
  for (int i = 0; i < t->popup.size(); ++i) t->popup[i].IsChecked = i != keepIndex;
  sc.ops.ShowPerformancePopupScreen(t, PinoEnums::PerformancePopupTiming::Startup, {}, {},
                                    PinoEnums::PopupHierarchy::Default, false);
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the application object, since Qt chooses its platform plugin when that is
  // constructed.
  screenshot::RenderOffscreen();
  QGuiApplication app(argc, argv);
  const QString outDir = screenshot::OutputDir(argc, argv);
  using PT = PinoEnums::ResalePopupType;
  const Scenario scenarios[] = {
      {"news-area", false, {}},
      {"news-popup", true, {}},
      {"once-a-day-links", false, [](ScreenController& sc, const Wire::TicketPtr& t) { startupPopup(sc, t, 0); }},
      {"read-to-the-end", false, [](ScreenController& sc, const Wire::TicketPtr& t) { startupPopup(sc, t, 1); }},
      {"only-once", false, [](ScreenController& sc, const Wire::TicketPtr& t) { startupPopup(sc, t, 2); }},
      {"distribution-prompt", false,
       [](ScreenController& sc, const Wire::TicketPtr& t) {
         // Differs from startupPopup() in the last argument, true instead of false, and leaves the
         // IsChecked marks as they are.
         sc.ops.ShowPerformancePopupScreen(t, PinoEnums::PerformancePopupTiming::Startup, {}, {},
                                           PinoEnums::PopupHierarchy::Default, true);
       }},
      {"resale-start", false,
       [](ScreenController& sc, const Wire::TicketPtr& t) {
         sc.ops.AddResalePopupScreen(t, 0, PT::START, {}, {}, PinoEnums::PopupHierarchy::Default);
       }},
      {"resale-announce", false,
       [](ScreenController& sc, const Wire::TicketPtr& t) {
         sc.ops.AddResalePopupScreen(t, 0, PT::ANNOUNCE, {}, {}, PinoEnums::PopupHierarchy::Default);
       }},
  };
  // In the loop below shoot() stands before "&& ok", so a failed picture does not stop the
  // remaining ones but still turns the exit code to 1.
  bool ok = true;
  for (const Scenario& s : scenarios)
    for (QSize size : screenshot::kSizes) ok = shoot(s, size, outDir) && ok;
  return ok ? 0 : 1;
}
