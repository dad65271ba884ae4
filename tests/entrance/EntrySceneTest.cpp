// The entry scene with its layout in the application window (offscreen) and
// the application's own wiring: touches reach it as the window receives them
// (pinch zoom, pan and double tap on the ticket), the fellow-approval switch
// opens the passcode dialog, seats published at a set time appear without
// leaving, the completion image shows only in the sizes organisers send, and
// a QR ticket's popup shows a code that an independent decoder reads as the
// row's text.
#include <gtest/gtest.h>
#include <zbar.h>

#include <QDir>
#include <QImage>
#include <QMetaProperty>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "BuildSettings.h"
#include "app/AppWiring.h"
#include "core/PinoExtensions.h"
#include "core/PopupStack.h"
#include "core/ServerClock.h"
#include "entrance/EntranceScenes.h"
#include "entrance/EntryAdmission.h"
#include "entrance/ScreenEntry.h"
#include "entrance/SwipeTransitoinAndPinchScale.h"
#include "login/ScreenInputCode.h"
#include "net/DLImageTexture.h"
#include "platform/DeviceProfile.h"
#include "store/AppInfo.h"
#include "support/SceneHarness.h"
#include "tickets/PeopleFixture.h"
#include "tickets/ScreenTop.h"
#include "tickets/TicketItem.h"
#include "tickets/TicketSceneFixture.h"
#include "tickets/TicketScenes.h"
#include "ui/Buttons.h"

using namespace peoplefx;
using namespace zbar;

namespace {

class EntryScene : public TicketScene {
 protected:
  void SetUp() override {
    ticket_ = Reservation();
    ticket_->performance_id = 101;
    ticket_->performance_detail_id = 7;
    ticket_->invitation = {Companion(QStringLiteral("R0001-1"))};
    StartScenes([](AppInfo& info) { info.IsDisplayedEntrylHint = true; },
                [this](ScreenController& sc) { sc.ops.DownloadCurrentCompletionImage = [this] { ++downloads_; }; });
  }
  ScreenEntry* open() { return OpenScene<ScreenEntry>(MarouScene::Entry); }
  QQuickItem* item(ScreenEntry* e, const char* name) const {
    return e->findChild<QQuickItem*>(QString::fromLatin1(name));
  }
  static QPointF centreOf(QQuickItem* i) { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)); }
  // One touch frame of the window, then one frame of the clock.
  void frame(QTest::QTouchEventSequence& seq) {
    seq.commit();
    harness_->Step(16);
  }
  void pinch(QPointF c, double fromHalf, double toHalf) {
    const auto at = [&](double half, int sign) { return (c + QPointF(sign * half, 0)).toPoint(); };
    frame(QTest::touchEvent(harness_->window(), touch_).press(0, at(fromHalf, -1)).press(1, at(fromHalf, 1)));
    for (int i = 1; i <= 4; ++i) {
      const double h = fromHalf + (toHalf - fromHalf) * i / 4;
      frame(QTest::touchEvent(harness_->window(), touch_).move(0, at(h, -1)).move(1, at(h, 1)));
    }
    frame(QTest::touchEvent(harness_->window(), touch_).release(0, at(toHalf, -1)).release(1, at(toHalf, 1)));
  }
  void tap(QPointF p) {
    frame(QTest::touchEvent(harness_->window(), touch_).press(0, p.toPoint()));
    frame(QTest::touchEvent(harness_->window(), touch_).release(0, p.toPoint()));
  }
  // One touch screen for the whole run (Qt keeps every device registered).
  static inline QPointingDevice* const touch_ = QTest::createTouchDevice();
  int downloads_ = 0;
};

// The item named `name` anywhere under root, by the visual tree (the popups'
// items are not QObject children of the window).
QQuickItem* findItem(QQuickItem* root, const QString& name) {
  if (!root) return nullptr;
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems())
    if (QQuickItem* found = findItem(child, name)) return found;
  return nullptr;
}

// The text of the first QR symbol zbar finds in the picture (empty: none).
QString DecodeQr(const QImage& picture) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  QByteArray y800;
  for (int row = 0; row < grey.height(); ++row)
    y800.append(reinterpret_cast<const char*>(grey.constScanLine(row)), grey.width());
  zbar_image_scanner_t* scanner = zbar_image_scanner_create();
  zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
  zbar_image_t* image = zbar_image_create();
  zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(image, unsigned(grey.width()), unsigned(grey.height()));
  zbar_image_set_data(image, y800.constData(), unsigned(y800.size()), nullptr);
  QString text;
  if (zbar_scan_image(scanner, image) > 0)
    text = QString::fromUtf8(zbar_symbol_get_data(zbar_image_first_symbol(image)));
  zbar_image_destroy(image);
  zbar_image_scanner_destroy(scanner);
  return text;
}

}  // namespace

TEST_F(EntryScene, AQrTicketsPopupShowsACodeThatReadsAsTheReservationAndSeat) {
  struct Case {
    const char* reservationNo;
    const char* seatNo;
    const char* text;  // the last 10 of the number, the last 4 of the seat without its final 番
  } cases[] = {
      {"Q123456789012", "A-1234番", "34567890121234"},
      {"R0001", "7番", "R00017"},
  };
  for (const Case& c : cases) {
    ticket_->reservation_no = QString::fromUtf8(c.reservationNo);
    ticket_->seat_no = QString::fromUtf8(c.seatNo);
    ticket_->admission_link = QStringLiteral("1");
    ticket_->invitation.clear();
    ScreenEntry* e = open();
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->isQR());
    EXPECT_FALSE(e->baseCirclesVisible());  // a QR ticket is not swiped
    // The holder taps the row.
    auto* list = qvariant_cast<QQuickItem*>(e->property("scroll"));
    ASSERT_NE(list, nullptr);
    QQuickItem* row = nullptr;
    for (QQuickItem* child : qvariant_cast<QQuickItem*>(list->property("contentItem"))->childItems())
      if (child->isVisible() && child->height() > 0 && !row) row = child;
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(harness_->window(), Qt::LeftButton, {}, centreOf(row).toPoint());
    harness_->Step(600);
    ASSERT_NE(harness_->sc().popupStack->VisiblePopup(), nullptr) << c.reservationNo;
    auto* qr = findItem(harness_->window()->contentItem(), QStringLiteral("QRImage"));
    ASSERT_NE(qr, nullptr);
    const QRectF box = qr->mapRectToScene(QRectF(0, 0, qr->width(), qr->height()));
    const QImage shot = harness_->window()->grabWindow();
    const qreal dpr = shot.devicePixelRatio();
    const QImage picture = shot.copy(QRectF(box.topLeft() * dpr, box.size() * dpr).toAlignedRect());
    EXPECT_EQ(DecodeQr(picture), QString::fromUtf8(c.text)) << c.reservationNo;
    QMetaObject::invokeMethod(harness_->sc().popupStack->VisiblePopup(), "Close");
    harness_->Step(400);
    harness_->sc().ChangeScene(MarouScene::Top, false, true, true);
    harness_->Transition();
    harness_->Flush();
  }
}

TEST_F(EntryScene, TwoFingersOnTheTicketZoomItOneFingerPansAndADoubleTapBringsItBack) {
  ScreenEntry* e = open();
  ASSERT_NE(e, nullptr);
  QQuickItem* pivot = item(e, "PinchPivot");
  QQuickItem* mask = item(e, "PinchMask");
  ASSERT_TRUE(pivot && mask);
  auto* zoom = qobject_cast<SwipeTransitoinAndPinchScale*>(e->findChild<SwipeTransitoinAndPinchScale*>());
  ASSERT_NE(zoom, nullptr);
  const QPointF c = centreOf(mask);
  const double before = pivot->mapRectToScene(QRectF(0, 0, pivot->width(), pivot->height())).width();

  // Fingers 60 px apart move to 120 px: twice the size on the screen.
  pinch(c, 30, 60);
  EXPECT_NEAR(pivot->scale(), 2.0, 0.05);
  const double after = pivot->mapRectToScene(QRectF(0, 0, pivot->width(), pivot->height())).width();
  EXPECT_NEAR(after / before, 2.0, 0.05);
  harness_->Step(500);  // released within [default, 2]: it stays
  EXPECT_NEAR(pivot->scale(), 2.0, 0.05);

  // One finger pans the zoomed ticket.
  const double x0 = pivot->x();
  frame(QTest::touchEvent(harness_->window(), touch_).press(0, c.toPoint()));
  frame(QTest::touchEvent(harness_->window(), touch_).move(0, (c + QPointF(30, 0)).toPoint()));
  frame(QTest::touchEvent(harness_->window(), touch_).release(0, (c + QPointF(30, 0)).toPoint()));
  EXPECT_GT(pivot->x(), x0);
  harness_->Step(500);  // a single tap is no double tap

  tap(c);
  tap(c);
  harness_->Step(1000);
  EXPECT_DOUBLE_EQ(pivot->scale(), 1.0);
  EXPECT_DOUBLE_EQ(zoom->currentScale(), zoom->defaultScale());
}

// One finger dragged sideways over the ticket pulls the detail scene in from
// the right (the buyer's and a companion's way to the distribution buttons
// when the top cell opens the ticket), or the top scene from the left; a
// short or a mostly vertical drag leaves the ticket where it was. A drag that
// starts on a row does not tap it.
TEST_F(EntryScene, OneFingerDraggedSidewaysOverTheTicketChangesToTheNeighbouringScene) {
  struct Case {
    const char* what;
    double fromX;  // fraction of the window's width, on the first row
    QPointF move;  // fractions of the window's width
    MarouScene after;
  };
  const Case cases[] = {
      {"long drag left", 0.9, {-0.8, 0}, MarouScene::Detail},
      {"short drag left", 0.9, {-0.2, 0}, MarouScene::Entry},
      {"mostly vertical", 0.5, {-0.1, 0.3}, MarouScene::Entry},
      {"long drag right", 0.1, {0.8, 0}, MarouScene::Top},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenEntry* e = open();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(harness_->sc().CurrentScene(), MarouScene::Entry);
    ASSERT_NE(harness_->sc().SceneNextRT(), nullptr);
    ASSERT_FALSE(e->people()->Tickets().isEmpty());
    TicketItem* first = e->people()->Tickets().first()->ticketItem;
    const bool selectedBefore = first->Selected;
    QQuickItem* rows = item(e, "EntryRows");
    ASSERT_NE(rows, nullptr);
    const double width = harness_->window()->width();
    const QPointF from(c.fromX * width, rows->mapToScene(QPointF(0, 16 + 40)).y());
    const QPointF move = c.move * width;
    frame(QTest::touchEvent(harness_->window(), touch_).press(0, from.toPoint()));
    for (int i = 1; i <= 8; ++i)
      frame(QTest::touchEvent(harness_->window(), touch_).move(0, (from + move * (i / 8.0)).toPoint()));
    if (c.after == MarouScene::Detail) {
      // The detail panel follows the finger in.
      EXPECT_TRUE(harness_->sc().SceneNextRT()->visible());
      EXPECT_LT(harness_->sc().SceneCurrentRT()->x(), harness_->sc().SceneCurrentRTOrgX);
    }
    frame(QTest::touchEvent(harness_->window(), touch_).release(0, (from + move).toPoint()));
    harness_->Release();
    harness_->Step(100);
    EXPECT_FALSE(ScreenController::SceneChanging);
    EXPECT_EQ(harness_->sc().CurrentScene(), c.after);
    EXPECT_DOUBLE_EQ(harness_->sc().SceneCurrentRT()->x(), harness_->sc().SceneCurrentRTOrgX);
    if (c.after == MarouScene::Entry) {
      EXPECT_EQ(first->Selected, selectedBefore) << "the drag is no tap";
    }
    if (c.after == MarouScene::Detail) {
      // Back from the detail scene returns to the ticket.
      ASSERT_GE(ScreenController::HistoryStack.size(), 2);
      EXPECT_EQ(ScreenController::HistoryStack[1], MarouScene::Entry);
    }
    if (harness_->sc().CurrentScene() != MarouScene::Top) {
      harness_->sc().ChangeSceneByMenu(MarouScene::Top);
      harness_->Transition();
      harness_->Step(100);
    }
  }
}

// The tear still tears with the one-finger panel drag about: two fingers on
// the swipe area that land together, a second finger a frame after the first,
// and a first finger already sliding sideways when the second lands each
// count once, and the ticket stays on the Entry scene with the panels at rest.
TEST_F(EntryScene, TwoFingersTearTheTicketHoweverTheyLandAndThePanelsStayAtRest) {
  struct Case {
    const char* what;
    int leadFrames;   // frames the first finger is down alone
    double leadMove;  // how far it slides sideways meanwhile (window pixels)
  } cases[] = {
      {"together", 0, 0},
      {"second finger a frame later", 1, 0},
      {"first finger already sliding", 3, 30},
  };
  ticket_->invitation.clear();  // one seat: selected at once
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenEntry* e = open();
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(e->people()->Tickets().isEmpty());
    ASSERT_TRUE(e->people()->Tickets().first()->ticketItem->Selected);
    QSignalSpy admitted(e, &ScreenEntry::admitted);
    QSignalSpy answered(&EntryAdmission::instance(), &EntryAdmission::answered);
    auto* area = qobject_cast<QQuickItem*>(e->swipeAreaObject());
    ASSERT_NE(area, nullptr);
    const double width = harness_->window()->width();
    const QPointF a(width * 0.2, centreOf(area).y() - 20);
    const QPointF b = a + QPointF(0, 40);
    const QPointF lead(c.leadMove, 0);
    if (c.leadFrames > 0) {
      frame(QTest::touchEvent(harness_->window(), touch_).press(0, a.toPoint()));
      for (int i = 1; i < c.leadFrames; ++i)
        frame(QTest::touchEvent(harness_->window(), touch_).move(0, (a + lead * (double(i) / (c.leadFrames - 1))).toPoint()));
      // The swipe area lies below the ticket's drag area: no panel moves.
      EXPECT_DOUBLE_EQ(harness_->sc().SceneCurrentRT()->x(), harness_->sc().SceneCurrentRTOrgX);
      frame(QTest::touchEvent(harness_->window(), touch_).move(0, (a + lead).toPoint()).press(1, b.toPoint()));
    } else {
      frame(QTest::touchEvent(harness_->window(), touch_).press(0, a.toPoint()).press(1, b.toPoint()));
    }
    const QPointF v(width * 0.5, 0);
    for (int i = 1; i <= 6; ++i) {
      const QPointF d = lead + (v - lead) * (i / 6.0);
      frame(QTest::touchEvent(harness_->window(), touch_).move(0, (a + d).toPoint()).move(1, (b + d - lead).toPoint()));
    }
    frame(QTest::touchEvent(harness_->window(), touch_).release(0, (a + v).toPoint()).release(1, (b + v - lead).toPoint()));
    harness_->Release();
    EXPECT_EQ(admitted.count(), 1);
    EXPECT_EQ(harness_->sc().CurrentScene(), MarouScene::Entry);
    EXPECT_FALSE(ScreenController::SceneChanging);
    EXPECT_DOUBLE_EQ(harness_->sc().SceneCurrentRT()->x(), harness_->sc().SceneCurrentRTOrgX);
    EXPECT_FALSE(harness_->sc().SceneNextRT() && harness_->sc().SceneNextRT()->visible());
    // The tear reached the server once, for the seat, and its answer came.
    ASSERT_TRUE(RunUntil([&] { return answered.count() > 0; }))
        << peer_->paths().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(answered.first().at(1).toInt(), 200);
    QStringList sent;
    for (const auto& r : peer_->requests)
      if (r.path == "/api/ticket/completion/")
        sent << rawpeer::FormField(r.body, "invitation_reservation_no");
    EXPECT_EQ(sent, QStringList{QStringLiteral("R0001001")});  // the buyer's own seat
    peer_->requests.clear();
    harness_->Step(1000);
    auto* stack = harness_->sc().popupStack;
    stack->HideLoadingScreen();
    while (stack->VisiblePopup()) stack->DeletePopupScreenAndShowNext({}, nullptr);
    harness_->sc().ChangeScene(MarouScene::Top, false, true, true);
    harness_->Transition();
    harness_->Flush();
    ticket_->status = 0;
    ticket_->completion_time.clear();
  }
}

// One finger dragged up over a long list scrolls it and moves no panel; a
// sideways drag over the scrolled list leaves the list where it was while the
// panels follow the finger.
TEST_F(EntryScene, OneFingerDraggedUpScrollsTheRowsAndMovesNoPanel) {
  for (int i = 2; i <= 8; ++i) ticket_->invitation << Companion(QStringLiteral("R0001-%1").arg(i));
  ScreenEntry* e = open();
  ASSERT_NE(e, nullptr);
  QQuickItem* rows = item(e, "EntryRows");
  ASSERT_NE(rows, nullptr);
  const auto contentY = [rows] { return rows->property("contentY").toDouble() - rows->property("originY").toDouble(); };
  ASSERT_GT(rows->property("contentHeight").toDouble(), rows->height()) << "the list must be longer than its view";
  const double rest = harness_->sc().SceneCurrentRTOrgX;
  const QPointF from(harness_->window()->width() * 0.5, rows->mapToScene(QPointF(0, rows->height() - 40)).y());
  const QPointF up(0, -rows->height() * 0.6);
  frame(QTest::touchEvent(harness_->window(), touch_).press(0, from.toPoint()));
  for (int i = 1; i <= 10; ++i) {
    frame(QTest::touchEvent(harness_->window(), touch_).move(0, (from + up * (i / 10.0)).toPoint()));
    EXPECT_DOUBLE_EQ(harness_->sc().SceneCurrentRT()->x(), rest) << "frame " << i;
  }
  frame(QTest::touchEvent(harness_->window(), touch_).release(0, (from + up).toPoint()));
  harness_->Step(1500);
  // The flick may still be settling: step on until the list is at rest.
  for (int i = 0; i < 50 && rows->property("moving").toBool(); ++i) harness_->Step(100);
  ASSERT_FALSE(rows->property("moving").toBool()) << "the rows came to rest";
  EXPECT_GT(contentY(), 50) << "the rows scrolled";
  EXPECT_EQ(harness_->sc().CurrentScene(), MarouScene::Entry);
  EXPECT_DOUBLE_EQ(harness_->sc().SceneCurrentRT()->x(), rest);

  // Sideways now: the list stays, the panels follow the finger.
  const double scrolled = contentY();
  const QPointF side(-harness_->window()->width() * 0.3, 6);
  const QPointF at(harness_->window()->width() * 0.8, from.y() - 100);
  frame(QTest::touchEvent(harness_->window(), touch_).press(0, at.toPoint()));
  for (int i = 1; i <= 6; ++i)
    frame(QTest::touchEvent(harness_->window(), touch_).move(0, (at + side * (i / 6.0)).toPoint()));
  EXPECT_LT(harness_->sc().SceneCurrentRT()->x(), rest);
  EXPECT_NEAR(contentY(), scrolled, 1.0);
  frame(QTest::touchEvent(harness_->window(), touch_).release(0, (at + side).toPoint()));
  harness_->Release();
  harness_->Step(100);
  EXPECT_NEAR(contentY(), scrolled, 1.0);
  EXPECT_EQ(harness_->sc().CurrentScene(), MarouScene::Entry) << "a short sideways drag goes back";
  EXPECT_DOUBLE_EQ(harness_->sc().SceneCurrentRT()->x(), rest);
}

TEST_F(EntryScene, TwoFingersOnTheSwipeAreaDoNotZoomAndPinchingInEasesBack) {
  ScreenEntry* e = open();
  ASSERT_NE(e, nullptr);
  QQuickItem* pivot = item(e, "PinchPivot");
  auto* area = qobject_cast<QQuickItem*>(e->swipeAreaObject());
  ASSERT_TRUE(pivot && area);
  pinch(centreOf(area), 30, 90);
  EXPECT_DOUBLE_EQ(pivot->scale(), 1.0);

  // Pinched in on the ticket: held at 0.6, then back to the default.
  pinch(centreOf(item(e, "PinchMask")), 100, 20);
  EXPECT_LT(pivot->scale(), 1.0);
  harness_->Step(1000);
  EXPECT_DOUBLE_EQ(pivot->scale(), 1.0);
}

TEST_F(EntryScene, TheApprovalSwitchAsksForTheCodeMaskedAndWrongCodesWait) {
  ticket_->child_admission = QStringLiteral("1");
  ScreenEntry* e = open();
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->footerBars()->FellowApprovalBarActiveSelf());
  auto* sw = qobject_cast<ButtonSwitch*>(e->footerBars()->approvalSwitch());
  ASSERT_NE(sw, nullptr);
  sw->Tap();  // as its touch area or a screen reader's press does
  harness_->Step(400);
  ASSERT_TRUE(sw->ActiveOn());
  auto* dialog = qobject_cast<ScreenInputCode*>(harness_->sc().popupStack->VisiblePopup());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(sw->ActiveOn());
  EXPECT_TRUE(dialog->masked());
  // Nothing the dialog shows or holds is the code.
  const QString code = harness_->clock().now().toString(QString::fromLatin1(BuildSettings::FellowApprovalPattern));
  const QMetaObject* mo = dialog->metaObject();
  for (int i = 0; i < mo->propertyCount(); ++i)
    EXPECT_NE(mo->property(i).read(dialog).toString(), code) << mo->property(i).name();
  auto* field = findItem(harness_->window()->contentItem(), QStringLiteral("CodeTB"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->property("echoMode").toInt(), 2);  // TextInput.Password

  const QString wrong = code == QLatin1String("0000") ? QStringLiteral("1111") : QStringLiteral("0000");
  dialog->KeyboardTextChanged(wrong);
  dialog->CodeBtnTapped();
  dialog->KeyboardTextChanged(code);
  dialog->CodeBtnTapped();  // right, but within the second after a wrong one
  EXPECT_EQ(harness_->sc().popupStack->VisiblePopup(), dialog);
  EXPECT_FALSE(e->IsFellowApprovalMode());
  harness_->Step(1000);
  dialog->CodeBtnTapped();
  harness_->Step(400);
  EXPECT_TRUE(e->IsFellowApprovalMode());
  EXPECT_NE(harness_->sc().popupStack->currentShortMessageScreen(), nullptr);
  EXPECT_TRUE(sw->ActiveOn());
  harness_->sc().popupStack->HideShortMessageScreen();
  harness_->Step(400);

  // Switched off by hand: the mode ends.
  sw->Tap();  // as its touch area or a screen reader's press does
  EXPECT_FALSE(e->IsFellowApprovalMode());
  EXPECT_FALSE(sw->ActiveOn());

  // Closing the dialog turns the switch back off.
  sw->Tap();  // as its touch area or a screen reader's press does
  harness_->Step(400);
  auto* again = qobject_cast<ScreenInfo*>(harness_->sc().popupStack->VisiblePopup());
  ASSERT_NE(again, nullptr);
  again->CloseTapped();
  harness_->Step(400);
  EXPECT_FALSE(sw->ActiveOn());
  EXPECT_FALSE(e->IsFellowApprovalMode());
}

TEST_F(EntryScene, SeatAppearsAtItsPublicationTimeWithoutLeaving) {
  ticket_->seat_partition = QStringLiteral("3");
  ticket_->seat_schedule = PinoExtensions::ToServerPattern(harness_->clock().now().addSecs(60));
  serverClock(0);
  ScreenEntry* e = open();
  ASSERT_NE(e, nullptr);
  // The open ticket's completion image is brought up to date after the
  // scene's refresh and again when the screen's first upload step ends.
  EXPECT_EQ(downloads_, 2);
  ASSERT_FALSE(e->people()->Tickets().isEmpty());
  EXPECT_FALSE(e->people()->Tickets().first()->ticketItem->seatVisible);
  EXPECT_TRUE(e->CheckSeatScheduleTime);
  harness_->Step(50'000);
  EXPECT_FALSE(e->people()->Tickets().first()->ticketItem->seatVisible);
  harness_->Step(11'000);
  EXPECT_TRUE(e->people()->Tickets().first()->ticketItem->seatVisible);
  EXPECT_TRUE(AppInfo::instance().FindTicket(QStringLiteral("R0001"))->is_seat_schedule_show);
  EXPECT_EQ(harness_->sc().CurrentScene(), MarouScene::Entry);
}

TEST_F(EntryScene, TheCompletionImageShowsOnlyInTheTwoDeliveredSizes) {
  struct Case {
    QSize size;
    bool shown;
    double width;
  } cases[] = {
      {{720, 312}, true, 720},
      {{720, 520}, true, 720.0 * 312 / 520},
      {{360, 156}, false, 0},
      {{720, 313}, false, 0},
  };
  // Everything entered: nothing is left to swipe.
  ticket_->status = 2;
  ticket_->completion_time = QStringLiteral("2026/12/23 09:30:00");
  ticket_->invitation.first()->status = 2;
  const QString file = DLImageTexture::GetFileName(*ticket_);
  Wire::CompletionImgDat dat;
  dat.fileName = file;
  dat.status = qint32(Wire::CompletionImgDat::DLTextureStatus::VALID);
  AppInfo::instance().CompletionImgDats = {dat};
  QDir().mkpath(DLImageTexture::Instance().CompletionImageDir());
  for (const Case& c : cases) {
    QImage image(c.size, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(DLImageTexture::Instance().CompletionImageDir() + file, "PNG"));
    ScreenEntry* e = open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->completionVisible(), c.shown) << c.size.width() << "x" << c.size.height();
    if (c.shown) {
      EXPECT_DOUBLE_EQ(e->completionImageWidth(), c.width);
    }
    harness_->sc().ChangeScene(MarouScene::Top, false, true, true);
    harness_->Transition();
    harness_->Flush();
  }
}
