// The detail scene with its layout in the application window (offscreen) and
// the application's own wiring: it opens from Top with the header and the
// rows, reveals a seat at its publication time when the device clock agrees
// with the server's and keeps it hidden (with the clock warning) when it does
// not, keeps an edited row above the keyboard, and survives a refresh in the
// middle of an edit.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QInputMethod>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "app/AppWiring.h"
#include "core/LanguageContoller.h"
#include "core/PinoDateTime.h"
#include "core/PinoExtensions.h"
#include "core/PopupStack.h"
#include "core/ServerClock.h"
#include "customer/CustomerDatPrompts.h"
#include "entrance/EntranceScenes.h"
#include "platform/AppLifecycle.h"
#include "platform/DeviceProfile.h"
#include "store/AppInfo.h"
#include "support/SceneHarness.h"
#include "tickets/PeopleFixture.h"
#include "tickets/TicketSceneFixture.h"
#include "tickets/ScreenDetail.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketScenes.h"
#include "ui/Balloons.h"

using namespace peoplefx;

namespace {

// The name a screen reader gets for a layout item.
QString spokenName(QQuickItem* item) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
  return iface ? iface->text(QAccessible::Name) : QString();
}

class DetailScene : public TicketScene {
 protected:
  void SetUp() override {
    ticket_ = Reservation();
    ticket_->invitation = {Companion(QStringLiteral("R0001-1"), kFriend), Companion(QStringLiteral("R0001-2"))};
    ticket_->fellow = {Fellow(QStringLiteral("R0001-1"), kFriend, 2)};
    StartScenes([](AppInfo& info) { info.IsDisplayedDetailHint = true; });
  }
  // Opens the detail scene of the stored ticket as a tap on Top does.
  ScreenDetail* open() { return OpenScene<ScreenDetail>(MarouScene::Detail); }
  ManualTimeSource& clock() { return harness_->clock(); }
  QString visibleTitle() const {
    auto* p = harness_->sc().popupStack->VisiblePopup();
    return p ? p->property("title").toString() : QString();
  }
  static TicketItem* ownSeat(ScreenDetail* d) { return d->people()->Tickets().first()->ticketItem; }
  // Delegates of the list that show a row.
  static QList<QQuickItem*> rowItems(ScreenDetail* d) {
    QList<QQuickItem*> out;
    auto* list = d->ScrollSizeObj.data();
    auto* content = qvariant_cast<QQuickItem*>(list->property("contentItem"));
    for (QQuickItem* child : content->childItems())
      if (child->property("person").isValid() && child->isVisible()) out << child;
    return out;
  }
  // The layout as drawn: the positioners have placed what changed.
  void drawn() {
    QCoreApplication::processEvents();
    harness_->window()->grabWindow();
  }
};

TEST_F(DetailScene, OpensWithHeaderRowsAndTheirSpokenNamesAndGoesBack) {
  ScreenDetail* d = open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(ScreenDetail::instance(), d);
  EXPECT_EQ(harness_->sc().CurrentScene(), MarouScene::Detail);
  ASSERT_NE(d->THeader, nullptr);
  EXPECT_EQ(d->THeader->title, QStringLiteral("テッセラ ライブ"));
  EXPECT_GT(d->THeader->height(), TicketHeader::VLGPaddingTop);
  EXPECT_EQ(rowItems(d).size(), 3);
  EXPECT_EQ(d->people()->SelectionText, QStringLiteral("3枚選択中"));
  // Each row reads as one item: seat, holder, state. The seat already
  // received by a companion can no longer change and goes last.
  QStringList names;
  for (TicketPerson* p : d->people()->displayed()) names << p->accessibleName();
  ASSERT_EQ(names.size(), 3);
  EXPECT_TRUE(names[0].contains(QStringLiteral("1階 A列  10番"))) << names[0].toStdString();
  EXPECT_TRUE(names[0].contains(QStringLiteral("山田 太郎様")));
  EXPECT_TRUE(names[1].contains(QStringLiteral("同行者"))) << names[1].toStdString();
  EXPECT_TRUE(names[2].contains(QStringLiteral("受け取り済み、友人 花子 様"))) << names[2].toStdString();
  for (QQuickItem* r : rowItems(d)) {
    auto* person = qvariant_cast<TicketPerson*>(r->property("person"));
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(spokenName(r), person->accessibleName());
  }

  EXPECT_EQ(visibleTitle(), QString());
  EXPECT_EQ(harness_->sc().popupStack->currentLoadingScreen(), nullptr);
  AppLifecycle::instance().ReportBackKeyReleased();
  harness_->Transition();
  EXPECT_EQ(harness_->sc().CurrentScene(), MarouScene::Top);
}

TEST_F(DetailScene, SeatAppearsAtItsPublicationTimeWithoutLeaving) {
  ticket_->seat_partition = QStringLiteral("3");
  ticket_->seat_schedule = PinoExtensions::ToServerPattern(clock().now().addSecs(60));
  serverClock(0);
  ScreenDetail* d = open();
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(ownSeat(d)->seatVisible);
  EXPECT_TRUE(d->CheckSeatScheduleTime);
  harness_->Step(50'000);
  EXPECT_FALSE(ownSeat(d)->seatVisible);
  harness_->Step(11'000);  // the first frame after the publication time
  EXPECT_TRUE(ownSeat(d)->seatVisible);
  EXPECT_EQ(ownSeat(d)->seatText, QStringLiteral("1階 A列  10番"));
  EXPECT_TRUE(AppInfo::instance().FindTicket(QStringLiteral("R0001"))->is_seat_schedule_show);
  EXPECT_EQ(harness_->sc().CurrentScene(), MarouScene::Detail);
  EXPECT_EQ(visibleTitle(), QString());
}

TEST_F(DetailScene, DeviceClockTenMinutesOffKeepsTheSeatHiddenAndWarns) {
  ticket_->seat_partition = QStringLiteral("3");
  ticket_->seat_schedule = PinoExtensions::ToServerPattern(clock().now().addSecs(60));
  serverClock(-10);
  ScreenDetail* d = open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(visibleTitle(), LanguageContoller::Get(QStringLiteral("TimeCheatTitle")));
  harness_->Step(70'000);
  EXPECT_FALSE(ownSeat(d)->seatVisible);
  EXPECT_FALSE(AppInfo::instance().FindTicket(QStringLiteral("R0001"))->is_seat_schedule_show);
}

TEST_F(DetailScene, UnknownServerTimeKeepsTheSeatHidden) {
  ticket_->seat_partition = QStringLiteral("3");
  ticket_->seat_schedule = PinoExtensions::ToServerPattern(clock().now().addSecs(-60));
  ScreenDetail* d = open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(visibleTitle(), LanguageContoller::Get(QStringLiteral("TimeNotGetTitle")));
  EXPECT_FALSE(ownSeat(d)->seatVisible);
}

TEST_F(DetailScene, EditingTheLastRowShowsTheEndSpacerAndMovesTheScreenUp) {
  ScreenDetail* d = open();
  ASSERT_NE(d, nullptr);
  TicketPerson* last = d->people()->displayed().last();
  d->StartMoveTicketToScrollTop(last, QGuiApplication::inputMethod());
  EXPECT_TRUE(d->inputScreenVisible());
  EXPECT_GT(d->bottomSpacerHeight(), 0);  // a short list: the row could not reach the top
  harness_->Step(400);
  EXPECT_DOUBLE_EQ(d->screenOffset(), d->header->height());
  d->HideKeybord();
  harness_->Step(400);
  EXPECT_FALSE(d->inputScreenVisible());
  EXPECT_EQ(d->bottomSpacerHeight(), 0);
  EXPECT_DOUBLE_EQ(d->screenOffset(), 0);
}

// A refresh arrives while a row is edited above the keyboard: the rows are
// rebuilt from the new records, the edit ends without touching the dropped
// row, and the companion typed in is written into the stored record.
TEST_F(DetailScene, RefreshInTheMiddleOfAnEdit) {
  ScreenDetail* d = open();
  ASSERT_NE(d, nullptr);
  TicketPerson* row = d->people()->displayed().last();
  QPointer<TicketPerson> edited(row);
  d->CurrentTicketPerson = row;
  d->StartMoveTicketToScrollTop(row, QGuiApplication::inputMethod());

  // The refresh: new records replace the stored list and the screen redraws.
  auto fresh = std::make_shared<APIRecords::ResponseTicket>(*ticket_);
  fresh->invitation.clear();
  for (const auto& inv : ticket_->invitation)
    fresh->invitation << std::make_shared<APIRecords::ResponseInvitation>(*inv);
  AppInfo::instance().AvailableTickets = {fresh};
  AppInfo::instance().CurrentTicket = fresh;
  d->ReLayout(QStringLiteral("R0001"));
  harness_->Step(200);
  harness_->Flush();

  EXPECT_FALSE(edited);  // the old row is gone
  EXPECT_FALSE(d->CurrentTicketPerson);
  EXPECT_FALSE(d->EditedRow);
  TicketPerson* now = d->people()->displayed().last();
  EXPECT_EQ(now->ticket(), fresh);
  ASSERT_TRUE(now->StoreFellow(Fellow({}, kOther, 1, QStringLiteral("新しい 同行者"))));
  EXPECT_EQ(fresh->fellow.last().fellow_user_tell, kOther);
  EXPECT_EQ(ticket_->fellow.size(), 1);  // the dropped record is untouched
  d->HideKeybord();
  harness_->Step(400);
  EXPECT_FALSE(d->inputScreenVisible());
}

}  // namespace

namespace {

TEST_F(DetailScene, HintBalloonPointsAtTheAssignButtonOnce) {
  AppInfo::instance().IsDisplayedDetailHint = false;
  ScreenDetail* d = open();
  ASSERT_NE(d, nullptr);
  harness_->Step(1500);  // three frames, then the balloon jumps in after a second
  QPointer<BalloonHint> balloon = d->people()->Balloon;
  ASSERT_TRUE(balloon);
  EXPECT_GT(balloon->opacity(), 0.5);
  EXPECT_EQ(balloon->text(), LanguageContoller::Get(QStringLiteral("HintDetail")));
  ASSERT_TRUE(d->people()->BalloonTP);
  EXPECT_TRUE(d->people()->BalloonTP->IsActiveAssignBtn());
  balloon->TapClose();
  EXPECT_TRUE(AppInfo::instance().IsDisplayedDetailHint);
  d->ReList();
  harness_->Step(1500);
  EXPECT_FALSE(d->people()->Balloon);
}

// The hint balloon sits in room its row keeps free under the hand-over
// buttons, its tail pointing up at the assign button: nothing of the row,
// the next row or the list's end covers it, the holder can scroll it fully
// into view on a large and on a small phone, and the room goes with it.
TEST_F(DetailScene, HintBalloonHasRoomUnderTheAssignButtonOnEveryRow) {
  struct Case {
    const char* what;
    std::function<void(APIRecords::ResponseTicket&)> prepare;
    bool lastRow;  // the hinted row is the last one shown
  } cases[] = {
      {"the buyer's own row, rows below it", [](APIRecords::ResponseTicket&) {}, false},
      {"a row with a drink to exchange and a ticket-face text",
       [](APIRecords::ResponseTicket& t) {
         t.bundle = 1;
         t.bundle_type = QStringLiteral("ドリンク");
         t.bundle_name = QStringLiteral("ウェルカムドリンク");
         t.ticket_info = QStringLiteral("再入場はできません。");
       },
       false},
      {"the last row",
       [](APIRecords::ResponseTicket& t) {
         t.status = 6;  // the own seat went to resale: no own row
         t.fellow = {Fellow(QStringLiteral("R0001-1"), kFriend, 1)};  // handed, waiting
       },
       true},
  };
  const QSize sizes[] = {QSize(390, 844), QSize(320, 568)};
  const auto base = std::make_shared<APIRecords::ResponseTicket>(*ticket_);
  for (const Case& c : cases) {
    for (QSize size : sizes) {
      SCOPED_TRACE(testing::Message() << c.what << " at " << size.width() << "x" << size.height());
      *ticket_ = *base;
      c.prepare(*ticket_);
      AppInfo::instance().IsDisplayedDetailHint = false;
      harness_->window()->resize(size);
      ScreenDetail* d = open();
      ASSERT_NE(d, nullptr);
      harness_->Step(1500);  // three frames, then the balloon jumps in after a second
      drawn();
      QPointer<BalloonHint> balloon = d->people()->Balloon;
      ASSERT_TRUE(balloon);
      TicketPerson* hinted = d->people()->BalloonTP;
      ASSERT_TRUE(hinted);
      EXPECT_EQ(d->people()->displayed().last() == hinted, c.lastRow);
      QQuickItem* row = nullptr;
      for (QQuickItem* r : rowItems(d))
        if (r->property("person").value<QObject*>() == hinted) row = r;
      ASSERT_NE(row, nullptr);
      auto* list = d->ScrollSizeObj.data();
      auto* content = qvariant_cast<QQuickItem*>(list->property("contentItem"));
      const auto rectIn = [](QQuickItem* i, QQuickItem* to) {
        return i->mapRectToItem(to, QRectF(0, 0, i->width(), i->height()));
      };
      const QRectF shape = rectIn(balloon, content);
      const QRectF rowRect = rectIn(row, content);
      EXPECT_TRUE(rowRect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(shape))
          << "balloon " << shape.x() << "-" << shape.right() << " " << shape.y() << "-" << shape.bottom()
          << ", row " << rowRect.x() << "-" << rowRect.right() << " " << rowRect.y() << "-"
          << rowRect.bottom();
      auto* assign = row->findChild<QQuickItem*>(QStringLiteral("assignButton"));
      ASSERT_NE(assign, nullptr);
      const QRectF button = rectIn(assign, content);
      EXPECT_GE(shape.top(), button.bottom());  // it covers no part of the button
      // The tail's tip points up at the button from just below it.
      auto* tail = balloon->findChild<QQuickItem*>(QStringLiteral("balloonTail"));
      ASSERT_NE(tail, nullptr);
      const QRectF tip = rectIn(tail, content);
      EXPECT_GT(tip.center().x(), button.left());
      EXPECT_LT(tip.center().x(), button.right());
      EXPECT_GE(tip.top(), button.bottom());
      EXPECT_LE(tip.top(), button.bottom() + 24);

      // Scrolled to the row, the balloon shows whole inside the list's view.
      const int index = int(d->people()->displayed().indexOf(hinted));
      QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 2 /* Contain */));
      harness_->Step(100);
      drawn();
      const QRectF view = rectIn(list, harness_->window()->contentItem());
      const QRectF seen = rectIn(balloon, harness_->window()->contentItem());
      EXPECT_TRUE(view.adjusted(-0.5, -0.5, 0.5, 0.5).contains(seen))
          << "balloon " << seen.y() << "-" << seen.bottom() << ", view " << view.y() << "-" << view.bottom();

      // Closed, the row gives the room back.
      const double withHint = row->height();
      balloon->TapClose();
      harness_->Step(400);
      drawn();
      EXPECT_LT(row->height(), withHint - 0.9 * shape.height());
      EXPECT_TRUE(AppInfo::instance().IsDisplayedDetailHint);

      harness_->sc().ChangeScene(MarouScene::Top, false, true, true);
      harness_->Transition();
      harness_->Flush();
    }
  }
}

TEST_F(DetailScene, HandOverButtonsOpenTheAllocationPopupForTheirRow) {
  ticket_->invitation << Companion(QStringLiteral("R0001-3"), kOther);
  ticket_->fellow << Fellow(QStringLiteral("R0001-3"), kOther, 1, QStringLiteral("同僚 次郎"));
  ScreenDetail* d = open();
  ASSERT_NE(d, nullptr);
  struct Opened {
    ScreenDetail::AllocationType type;
    QString invitation;
  };
  QList<Opened> opened;
  harness_->sc().ops.ShowAllocationScreen = [&](AllocationType type, const QString&, const QString&,
                                                const APIRecords::TicketPtr&, const APIRecords::InvitationPtr& inv,
                                                const FellowRecord&, InvStatus) {
    opened.append({type, inv ? inv->invitation_reservation_no : QString()});
  };
  TicketPerson* handed = nullptr;
  for (TicketPerson* p : d->people()->Tickets())
    if (p->ReservationNo() == QLatin1String("R0001-3")) handed = p;
  ASSERT_NE(handed, nullptr);
  auto* cell = qobject_cast<TicketItemDistribute*>(handed->ticketItem);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->distributeCancelVisible);
  EXPECT_FALSE(cell->assignVisible);
  cell->TapDisributeCancel();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].type, ScreenDetail::AllocationType::DISTRIBUTE_CANCEL);
  EXPECT_EQ(opened[0].invitation, QStringLiteral("R0001-3"));
  EXPECT_EQ(d->CurrentTicketPerson, handed);
  EXPECT_EQ(d->CurrentInvitation->invitation_reservation_no, QStringLiteral("R0001-3"));
}

}  // namespace

namespace {

TEST_F(DetailScene, ReceivingASeatThatNeedsCustomerDataAsksForThemFirst) {
  auto& info = AppInfo::instance();
  info.LoginTel = kFriend;
  ticket_->user_info_flag = 1;
  ticket_->invitation = {Companion(QStringLiteral("R0001-1"), kFriend)};
  ticket_->fellow = {Fellow(QStringLiteral("R0001-1"), kFriend, 1)};
  // The stored customer data are asked for, not fetched, here.
  const auto fetch = ScreenCustomerDatUpdate::FetchData();
  ScreenCustomerDatUpdate::FetchData() = [](auto) {};
  ScreenDetail* d = open();
  ASSERT_NE(d, nullptr);
  TicketItemDistribute* cell = nullptr;
  for (TicketPerson* p : d->people()->Tickets())
    if (auto* c = qobject_cast<TicketItemDistribute*>(p->ticketItem); c && c->receiveVisible) cell = c;
  ASSERT_NE(cell, nullptr);
  const QDateTime now = PinoDateTime::Now();
  struct Case {
    const char* what;
    QString recorded;
    const char* shown;  // the layout of the overlay the tap shows
  } cases[] = {
      {"never recorded", QStringLiteral("0001-01-01 00:00:00"), "ScreenCustomerDatAgreement.qml"},
      {"recorded a year ago", PinoExtensions::ToServerPattern(now.addYears(-1)), "ScreenCustomerDatUpdate.qml"},
      {"recorded today", PinoExtensions::ToServerPattern(now), "AllocationScreen.qml"},
  };
  auto* stack = harness_->sc().popupStack;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    info.CustomerDatRecorded = c.recorded;
    cell->TapReceive();
    harness_->Step(300);
    PopupOverlay* shown = stack->VisiblePopup();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->templateUrl().toString().endsWith(QLatin1String(c.shown)))
        << shown->templateUrl().toString().toStdString();
    while (stack->VisiblePopup()) stack->DeletePopupScreenAndShowNext({}, nullptr);
    harness_->Step(300);
  }
  ScreenCustomerDatUpdate::FetchData() = fetch;
}

}  // namespace
