// Services of the detail screen and its list that need no layout: the
// companion picker's entries and how a chosen entry is read back, and the
// ticket-face accordion scrolling along as it closes at the end of the list.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include "tickets/PeopleFixture.h"
#include "tickets/ScreenDetail.h"
#include "tickets/TicketPeople.h"
#include "tickets/TicketScenes.h"

using namespace peoplefx;

namespace {

class DetailServices : public PeopleTest {};

TEST_F(DetailServices, PickerEntryGivesNameWithoutTheHonorificAndTheNumber) {
  struct Case {
    const char* name;
    const char* tel;
    const char* gotName;
    const char* gotTel;
  } cases[] = {
      {"友人 花子様", "08011112222", "友人 花子", "08011112222"},
      {"友人 花子", "08011112222", "友人 花子", "08011112222"},  // no 様: nothing is cut
      {"様子 見子", "", "様子 見子", ""},                        // 様 elsewhere stays
      {"山田様様", "07033334444", "山田様", "07033334444"},      // only the last one goes
      {"様", "", "", ""},
      {"", "", "", ""},
      // A line break in a name stays part of the name.
      {"田中\n一郎様", "09000000000", "田中\n一郎", "09000000000"},
  };
  for (const auto& c : cases) {
    // Both start as "?" so that a callback that never runs fails even the rows that expect empty
    // strings.
    QString name = QStringLiteral("?"), tel = QStringLiteral("?");
    ScreenDetail::SetNameAndPhoneNum({QString::fromUtf8(c.name), QString::fromUtf8(c.tel)},
                                     [&](const QString& n, const QString& t) {
                                       name = n;
                                       tel = t;
                                     });
    EXPECT_EQ(name, QString::fromUtf8(c.gotName)) << c.name;
    EXPECT_EQ(tel, QString::fromUtf8(c.gotTel)) << c.name;
  }
}

TEST_F(DetailServices, PickerListsTheUnregisteredCompanionsInOrder) {
  // Status and number decide together: 0 and -1 are offered, 1 is not, and the kMe entry drops out
  // although its status is 0 like the first one's. Two of four remain.
  auto t = Reservation();
  t->fellow = {Fellow(QStringLiteral("R0001-1"), kFriend, 0, QStringLiteral("友人 花子")),
               Fellow(QStringLiteral("R0001-2"), kOther, 1, QStringLiteral("同僚 次郎")),  // handed over
               Fellow({}, kMe, 0, QStringLiteral("山田 太郎")),                            // the buyer
               Fellow({}, QStringLiteral("09099998888"), -1, QStringLiteral("知人 三郎"))};
  const QList<PickerEntry> entries = ScreenDetail::FellowPickerEntries(*t);
  ASSERT_EQ(entries.size(), 2);
  // The honorific is added when the entries are built; SetNameAndPhoneNum cuts it off again once
  // one is chosen.
  EXPECT_EQ(entries[0].name, QStringLiteral("友人 花子様"));
  EXPECT_EQ(entries[0].tel, kFriend);
  EXPECT_EQ(entries[1].tel, QStringLiteral("09099998888"));
}

TEST_F(DetailServices, ContactPickerWaitsForTheAddressBook) {
  Current(Reservation());
  ScreenDetail detail;
  bool ready = false;
  // These static hooks stand in for the real address book and picker. This one reads ready by
  // reference, so the test can make the address book available while the request is already
  // waiting.
  ScreenDetail::addressBookReady = [&] { return ready; };
  ScreenDetail::addressBookEntries = [] { return QList<PickerEntry>{{QStringLiteral("佐藤 健様"), kOther}}; };
  QList<PickerEntry> shown;
  bool searchable = false;
  std::function<void(const PickerEntry&)> choose;
  ScreenDetail::showPicker = [&](const QList<PickerEntry>& e, bool s,
                                 std::function<void(const PickerEntry&)> c) {
    shown = e;
    searchable = s;
    choose = std::move(c);
  };
  QString name, tel;
  detail.ShowPhoneNumSelector(false, [&](const QString& n, const QString& t) {
    name = n;
    tel = t;
  });
  clock_->advance(100);
  EXPECT_TRUE(shown.isEmpty());
  ready = true;
  // Nobody calls the selector again after ready turns true; one further step of 16 must be enough
  // for the waiting request to notice and open the picker.
  clock_->advance(16);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(searchable);
  choose(shown[0]);
  EXPECT_EQ(name, QStringLiteral("佐藤 健"));
  EXPECT_EQ(tel, kOther);
  // The hooks are static and outlive the test, while two of the lambdas refer to its local
  // variables. Emptying them keeps a later call from reaching variables that are gone.
  ScreenDetail::showPicker = {};
  ScreenDetail::addressBookReady = {};
  ScreenDetail::addressBookEntries = {};
}

TEST_F(DetailServices, ClosingATicketFaceAtTheEndOfTheListScrollsAlong) {
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData("import QtQuick\nFlickable { width: 750; height: 600; contentHeight: 2000 }", QUrl());
  // create() leaves ownership with the caller. The view is declared after the engine and before
  // the list, so it is destroyed before the engine but outlives the raw pointer kept in
  // list.Scroll.
  std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem*>(component.create()));
  ASSERT_TRUE(view);
  auto t = Reservation();
  t->ticket_info = QStringLiteral("再入場はできません。");
  Current(t);
  TicketPeople list;
  list.IsDetailScreen = true;
  list.Scroll = view.get();
  list.ReList();
  TicketKenmen* face = list.Tickets()[0]->KenmenItem;
  ASSERT_NE(face, nullptr);
  // No layout measures the text here, so its height is set by hand; the mask has to open to
  // exactly this value.
  face->infoTextHeight = 800;

  list.AccodionOpenClose(face);  // opens
  EXPECT_TRUE(face->infoVisible);
  EXPECT_EQ(face->arrowRotation, 180);
  clock_->advance(16 * 60);
  EXPECT_EQ(face->maskHeight, 800);
  EXPECT_FALSE(list.accordionRunning());

  // At the end of the list, closing would leave a gap below: the content follows.
  view->setProperty("contentY", 1400);
  list.AccodionOpenClose(face);
  clock_->advance(16 * 60);
  EXPECT_EQ(face->maskHeight, 0);
  EXPECT_TRUE(face->titleVisible);
  // The furthest scroll position is 2000 - 600 = 1400. Closing takes away 800, which leaves 600 as
  // the new end. The stub's contentHeight stays at 2000, so the shift comes from the list and not
  // from the Flickable's own bounds.
  EXPECT_NEAR(view->property("contentY").toDouble(), 600, 1);

  // Higher up, closing leaves the view where it is.
  list.AccodionOpenClose(face);
  clock_->advance(16 * 60);
  view->setProperty("contentY", 0);
  list.AccodionOpenClose(face);
  clock_->advance(16 * 60);
  EXPECT_EQ(view->property("contentY").toDouble(), 0);
}

TEST_F(DetailServices, BothRowVariantsLayOutEveryCell) {
  AddTicketScenes();
  auto t = Reservation();
  t->bundle = 1;
  t->ticket_info = QStringLiteral("再入場はできません。");
  // One companion seat is handed over and the other is not; with the holder's own seat that makes
  // the three rows counted below in both variants.
  t->invitation = {Companion(QStringLiteral("R0001-1"), kFriend), Companion(QStringLiteral("R0001-2"))};
  t->fellow = {Fellow(QStringLiteral("R0001-1"), kFriend, 1)};
  Current(t);
  QQmlEngine engine;
  QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qml/tickets/TicketPersonRow.qml")));
  for (const bool detail : {false, true}) {
    SCOPED_TRACE(detail ? "detail" : "entry");
    TicketPeople list;
    list.IsDetailScreen = detail;
    list.ReList();
    ASSERT_EQ(list.count(), 3);
    for (TicketPerson* p : list.displayed()) {
      // Each row lives for one pass of the loop, so it is destroyed before the list whose person
      // it points to.
      std::unique_ptr<QObject> obj(
          component.createWithInitialProperties({{QStringLiteral("person"), QVariant::fromValue<QObject*>(p)},
                                                 {QStringLiteral("detail"), detail}}));
      ASSERT_TRUE(obj) << component.errorString().toStdString();
      auto* row = qobject_cast<QQuickItem*>(obj.get());
      // Seat, bundle part and ticket-face bar at least; the companion too on the detail list.
      EXPECT_GT(row->height(), 160 + 112 + 88) << p->ReservationNo().toStdString();
    }
  }
}

}  // namespace
