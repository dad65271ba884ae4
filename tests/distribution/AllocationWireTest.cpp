// The handover as a plain peer sees it: the popup the application's wiring
// opens sends one "ticket/fellow/save" per confirmation, naming the seat by
// its companion ticket number and the companion by the digits of the typed
// number, however fast the primary button is tapped.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include "app/DistributionWiring.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "distribution/AllocationScreen.h"
#include "net/API.h"
#include "store/AppInfo.h"
#include "support/RawPeer.h"
#include "tickets/PeopleFixture.h"

using namespace peoplefx;

namespace {

// Re-tests the condition between batches of events and returns true as soon as it holds. The
// repeating 20 ms timer is what keeps the bound honest: WaitForMoreEvents blocks until something
// arrives, so with a silent connection the elapsed time would not be looked at again.
template <typename Pred>
bool runUntil(Pred done, int boundMs = 20000) {
  QElapsedTimer elapsed;
  elapsed.start();
  QTimer wake;
  wake.start(20);
  QEventLoop loop;
  while (!done()) {
    if (elapsed.elapsed() > boundMs) return false;
    loop.processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

class AllocationWire : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    ASSERT_TRUE(certsDir_.isValid());
    DevCertPaths certs;
    QString error;
    // The order is forced by the data: the peer takes the certificates, and the API settings take
    // the peer's URL and the CA certificate. A failed assertion here also skips the test body.
    ASSERT_TRUE(DevCerts::Ensure(certsDir_.path(), &certs, &error)) << error.toStdString();
    peer_ = std::make_unique<rawpeer::RawPeer>(certs);
    API::RunSettings settings;
    ASSERT_TRUE(API::RunSettingsFromOptions(peer_->url(), certs.caCert, &settings, &error)) << error.toStdString();
    API::instance().configure(settings);
    DistributionWiring::Install(*sc_);
    AppInfo::instance().SessionId = QStringLiteral("session-1");
  }

  // Counts from the start of the test, not since the last confirmation, so callers compare it with
  // a running total.
  int saves() const {
    int n = 0;
    for (const auto& r : peer_->requests) n += r.path == "/api/ticket/fellow/save/";
    return n;
  }

  QTemporaryDir certsDir_;
  // Declared after the directory holding its certificates, so it is destroyed before that
  // directory is removed.
  std::unique_ptr<rawpeer::RawPeer> peer_;
};

TEST_F(AllocationWire, OneSavePerConfirmWithTheSeatAndTheDigitsOfTheNumber) {
  auto t = Reservation();
  t->invitation = {Companion(QStringLiteral("R0001-2")), Companion(QStringLiteral("R0001-3"))};
  Current(t);
  const struct {
    const char* seat;
    const char* typed;
    const char* digits;
  } confirms[] = {{"R0001-2", "+81 80-1111-2222", "08011112222"}, {"R0001-3", "070 3333 4444", "07033334444"}};
  int expected = 0;
  for (const auto& c : confirms) {
    SCOPED_TRACE(c.seat);
    APIRecords::InvitationPtr inv;
    for (const auto& i : t->invitation)
      if (i->invitation_reservation_no == QLatin1String(c.seat)) inv = i;
    ScreenController::instance().ShowAllocationScreen(AllocationType::REGISTER, QStringLiteral("友人 花子"),
                                                      QString::fromUtf8(c.typed), t, inv, std::nullopt,
                                                      InvStatus::UnRegistered);
    auto* popup = qobject_cast<AllocationScreen*>(sc_->popupStack->VisiblePopup());
    ASSERT_NE(popup, nullptr);
    // A burst of taps on the button while the popup object lives, some after
    // events had a chance to run.
    QPointer<AllocationScreen> tapped(popup);
    // Taps come in pairs: 0 and 1 back to back, then events run, then 2 and 3, and so on. Running
    // events may delete the popup, which clears the QPointer and ends the loop.
    for (int i = 0; i < 6 && tapped; ++i) {
      QMetaObject::invokeMethod(tapped, "Submit", Qt::DirectConnection);
      if (i % 2) QCoreApplication::processEvents();
    }
    ++expected;
    // Waits for "at least" so that a surplus save also ends the wait and is then caught by the
    // exact comparison below.
    ASSERT_TRUE(runUntil([&] { return saves() >= expected; }));
    // Nothing else is on its way.
    for (int i = 0; i < 30; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(saves(), expected);
    const rawpeer::RawRequest* save = nullptr;
    // Keeps the last match, which on the second pass is the second seat's request rather than the
    // first one's.
    for (const auto& r : peer_->requests)
      if (r.path == "/api/ticket/fellow/save/") save = &r;
    ASSERT_NE(save, nullptr);
    const auto fields = rawpeer::DecodeForm(save->body);
    // A list of pairs, so field order and extra fields count too. For the first seat "+81
    // 80-1111-2222" must arrive as 08011112222: the country code gives way to a leading 0.
    const QList<std::pair<QString, QString>> want{{"session_id", "session-1"},
                                                  {"invitation_reservation_no", QString::fromUtf8(c.seat)},
                                                  {"name1", QStringLiteral("友人 花子")},
                                                  {"tel", QString::fromUtf8(c.digits)}};
    EXPECT_EQ(fields, want);
  }
}

}  // namespace
