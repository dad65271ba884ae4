// A small HTTPS peer (support/RawPeer.h) that answers the way the ticketing
// server does, and records what reaches it. A popup confirmed while the
// server is out of reach, or while a captive page answers in its place, waits
// in the offline queue; the next refresh sends it once, with the session id
// stored at confirmation time, before it asks for the ticket list.
#include <gtest/gtest.h>

#include "net/NetTestSupport.h"
#include "notices/ScreenPopupPerformance.h"
#include "support/RawPeer.h"
#include "support/SampleData.h"
#include "support/ShellHarness.h"

namespace {

using rawpeer::RawAnswer;
using rawpeer::RawRequest;
using sample::at;

enum class Offline { CaptivePage, Unavailable };

// The peer's answers while the server is out of reach, and once it is back.
RawAnswer offlineAnswer(Offline how) {
  if (how == Offline::CaptivePage)
    return {"200 OK", "text/html", "<html><body>Please sign in to the hotel Wi-Fi</body></html>"};
  return {"503 Service Unavailable", "application/json", "busy"};
}
RawAnswer onlineAnswer(const RawRequest& r) {
  RawAnswer a;
  if (r.path == "/api/ticket/list/unused/")
    a.body = R"({"status":true,"status_cd":200,"data":{"ticket":[]},"error":[]})";
  return a;
}

}  // namespace

TEST(ConfirmQueuePeer, QueuedConfirmationGoesOutOnceWithItsSessionBeforeTheNextList) {
  for (const Offline offline : {Offline::CaptivePage, Offline::Unavailable}) {
    SCOPED_TRACE(offline == Offline::CaptivePage ? "captive page" : "server unavailable");
    rawpeer::PeerCerts certs;
    ASSERT_TRUE(certs.ok);
    rawpeer::RawPeer peer(certs.paths);
    ShellHarness::Options o;
    o.withWindow = false;
    o.server = peer.url();
    o.caCert = certs.paths.caCert;
    o.prepare = [](AppInfo& info) {
      auto t = std::make_shared<Wire::ResponseTicket>();
      t->reservation_no = QStringLiteral("R77");
      t->reservation_user_tell = info.LoginTel;
      t->popup_flag = 1;
      Wire::ResponsePopup p;
      p.id = QStringLiteral("P-9");
      p.timing_to_display = QStringLiteral("1");
      p.display_count_type = QStringLiteral("0");
      p.schedule_display_startdatetime = at(QDateTime::currentDateTime().addYears(-1));
      p.schedule_display_enddatetime = at(QDateTime::currentDateTime().addYears(1));
      t->popup = {p};
      info.AvailableTickets = {t};
    };
    ShellHarness s(o);
    peer.answer = [offline](const RawRequest&) { return offlineAnswer(offline); };
    const auto ticket = AppInfo::instance().AvailableTickets.first();
    ASSERT_TRUE(s.sc().ops.ShowPerformancePopupScreen(ticket, PinoEnums::PerformancePopupTiming::Startup, {},
                                                      {}, PinoEnums::PopupHierarchy::Default, false));
    auto* window = qobject_cast<ScreenPopupPerformance*>(s.popups().VisiblePopup());
    ASSERT_NE(window, nullptr);
    window->PrimaryTapped();
    s.Step(100);
    auto& queue = AppInfo::instance().PopupConfirmOfflineDats;
    ASSERT_TRUE(nettest::RunUntil([&] { return queue.size() == 1; }));
    EXPECT_TRUE(ticket->popup[0].IsChecked);
    // The holder's session changes before the upload; the confirmation keeps its own.
    AppInfo::instance().SessionId = QStringLiteral("sid-later");
    peer.requests.clear();
    peer.answer = onlineAnswer;

    int status = -1;
    s.sc().UpdateData(false, [&status](int st) { status = st; });
    ASSERT_TRUE(nettest::RunUntil([&] { return status != -1; }));
    EXPECT_EQ(status, 200);
    const QStringList first = peer.paths();
    const QString sent = first.join(QLatin1Char(' '));
    EXPECT_EQ(first.count(QStringLiteral("/api/ticket/confirmedPopup/")), 1) << sent.toStdString();
    EXPECT_LT(first.indexOf(QStringLiteral("/api/ticket/confirmedPopup/")),
              first.indexOf(QStringLiteral("/api/ticket/list/unused/")))
        << sent.toStdString();
    for (const auto& r : peer.requests) {
      if (r.path != "/api/ticket/confirmedPopup/") continue;
      EXPECT_EQ(rawpeer::FormField(r.body, "session_id"), QStringLiteral("sid-test"));
      EXPECT_EQ(rawpeer::FormField(r.body, "reservation_no"), QStringLiteral("R77"));
      EXPECT_EQ(rawpeer::FormField(r.body, "popup_id"), QStringLiteral("P-9"));
    }
    EXPECT_TRUE(queue.isEmpty());

    // The next refresh sends it no more.
    peer.requests.clear();
    status = -1;
    s.sc().UpdateData(false, [&status](int st) { status = st; });
    ASSERT_TRUE(nettest::RunUntil([&] { return status != -1; }));
    EXPECT_FALSE(peer.paths().contains(QStringLiteral("/api/ticket/confirmedPopup/")));
  }
}
