// The ticket cells: what a seat's cell shows (price, seat by seat partition,
// holder lines and the privacy mask, entry and exchange times, badges), the
// QR text of QR tickets, the header lines and the companion cell.
#include <gtest/gtest.h>

#include "core/PinoColors.h"
#include "store/AppInfo.h"
#include "tickets/PeopleFixture.h"
#include "tickets/TicketBundle.h"
#include "tickets/TicketHeader.h"
#include "tickets/TicketItem.h"
#include "tickets/TicketKenmen.h"

using namespace peoplefx;

namespace {

// Fixture for the cell tests. Each test takes a reservation from the people fixture, changes its
// fields, hands it to a cell through Set and then reads the cell's public fields. The record has
// to be complete before Set runs, because the expectations are read straight afterwards.
class Cells : public PeopleTest {
 protected:
  // The buyer's own seat in a cell of the given kind.
  template <typename Cell = TicketItem>
  std::unique_ptr<Cell> own(const APIRecords::TicketPtr& t) {
    // Cell is a template parameter so that the QR and accessible name tests can ask for
    // TicketItemSelectable with the same arguments.
    auto c = std::make_unique<Cell>();
    // A null companion ticket together with Applicant means the buyer's own seat; companion tests
    // pass their invitation in that place. The 1 is the row index, read out as 1枚目 in the
    // accessible name.
    c->Set(t, nullptr, std::nullopt, InvStatus::Applicant, 1, TicketAttach::NONE, {});
    return c;
  }
};

TEST_F(Cells, PriceFollowsTheDisplayFlagWithCommasAndYen) {
  struct Case {
    qint32 price;
    qint32 flag;
    bool visible;
    const char* text;
  } cases[] = {
      {12000, 1, true, "12,000円"},      {999, 1, true, "999円"}, {1000, 1, true, "1,000円"},
      {1234567, 1, true, "1,234,567円"}, {0, 1, true, "0円"},     {12000, 0, false, ""},
      {-1500, 1, true, "-1,500円"},
  };
  // Each case starts from a new reservation, so a price or flag set for one case can't leak into
  // the next.
  for (const auto& c : cases) {
    auto t = Reservation();
    t->price = c.price;
    t->price_displayed_flag = c.flag;
    auto cell = own(t);
    EXPECT_EQ(cell->priceVisible, c.visible) << c.price;
    // The text is compared for visible prices only. With the flag at 0 the test requires just that
    // the price is hidden, and leaves open what priceText holds.
    if (c.visible) {
      EXPECT_EQ(cell->priceText, QString::fromUtf8(c.text)) << c.price;
    }
  }
  // A companion's seat shows the companion ticket's own price.
  auto t = Reservation();
  auto inv = Companion(QStringLiteral("R0001-2"));
  // Only the companion ticket gets 8800. The reservation keeps the fixture's price, 12,000円 in the
  // accessible name test, so a cell reading the wrong record would fail here.
  inv->price = 8800;
  TicketItem companion;
  companion.Set(t, inv, std::nullopt, InvStatus::UnRegistered, 2, TicketAttach::NONE, {});
  EXPECT_EQ(companion.priceText, QStringLiteral("8,800円"));
}

TEST_F(Cells, SeatShowsByPartitionEntryAndPublication) {
  struct Case {
    const char* partition;
    qint32 status;  // entry part
    bool published, root, accident;
    bool seatShown;
  } cases[] = {
      {"1", 0, false, false, false, true},   // always
      {"2", 0, false, false, false, false},  // after entering only
      {"2", 2, false, false, false, true},
      {"3", 0, false, false, false, false},  // from the publication time on
      {"3", 0, true, false, false, true},
      {"4", 0, false, false, false, false},  // undecided
      {"", 0, false, false, false, false},
      {"", 0, false, true, false, true},   // a root ticket always shows its seat
      {"3", 0, false, false, true, true},  // outage mode shows it too
  };
  for (const auto& c : cases) {
    // The three flags and the status are set together for each case, so a row shows which one
    // opens the seat: partition "2" needs status 2, "3" needs the published flag, while root and
    // accident override the partition.
    auto t = Reservation();
    t->seat_partition = QString::fromLatin1(c.partition);
    t->status = c.status;
    t->is_seat_schedule_show = c.published;
    t->is_root = c.root;
    t->IsInAccident = c.accident;
    auto cell = own(t);
    SCOPED_TRACE(std::string("partition ") + c.partition);
    EXPECT_EQ(cell->seatVisible, c.seatShown);
    // Gate and seat share one decision as long as both have text, so neither may appear before the
    // other.
    EXPECT_EQ(cell->gateVisible, c.seatShown);
    // A hidden seat must also leave its text empty, not just its visible flag off. The shown text
    // is area, two blanks, then seat number: 1階 A列 and 10番.
    EXPECT_EQ(cell->seatText, c.seatShown ? QStringLiteral("1階 A列  10番") : QString());
  }
}

TEST_F(Cells, SeatPartitionTwoShowsTheSeatOnceTheEntryCompletes) {
  auto t = Reservation();
  t->seat_partition = QStringLiteral("2");
  auto cell = own(t);
  EXPECT_FALSE(cell->seatVisible);
  // The entry flow marks the seat entered and asks the cell again.
  t->status = 2;
  // A second cell is built from the changed record; the first one is not set again, so this checks
  // the rule at Set and not a live update.
  auto entered = own(t);
  EXPECT_TRUE(entered->seatVisible);
  EXPECT_EQ(entered->seatText, QStringLiteral("1階 A列  10番"));
}

TEST_F(Cells, SeatTextDropsLeadingBlanksOfAreaAndOfTheWhole) {
  auto t = Reservation();
  // The area's own leading blanks go, but the two blanks that join area and number stay: "  アリーナ"
  // and "5番" give "アリーナ  5番".
  t->seat_area = QStringLiteral("  アリーナ");
  t->seat_no = QStringLiteral("5番");
  EXPECT_EQ(own(t)->seatText, QStringLiteral("アリーナ  5番"));
  // With no area the joining blanks would lead the text, giving "  5番"; trimming the whole string
  // removes them.
  t->seat_area.clear();
  EXPECT_EQ(own(t)->seatText, QStringLiteral("5番"));
  // Area and number are now both empty, which hides the seat even though the partition allows it.
  // The gate is still filled and is hidden only once its own text is cleared below.
  t->seat_no.clear();
  EXPECT_FALSE(own(t)->seatVisible);
  t->gate.clear();
  EXPECT_FALSE(own(t)->gateVisible);
}

TEST_F(Cells, HolderLinesAndTheirPrivacyMaskAfter93Days) {
  struct Case {
    int dayOffset;
    bool masked;
  } cases[] = {{0, false}, {-93, false}, {-94, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dayOffset);
    auto t = Reservation(QStringLiteral("R0001"), c.dayOffset);
    // The bundle part is switched on so that one record can feed the seat cell, the bundle cell
    // and the header, which must all change on the same day.
    t->bundle = 1;
    auto cell = own(t);
    EXPECT_EQ(cell->userNameVisible, !c.masked);
    EXPECT_EQ(cell->userTelVisible, !c.masked);
    if (!c.masked) {
      EXPECT_EQ(cell->userNameText, QStringLiteral("山田 太郎様"));
      EXPECT_EQ(cell->userTelText, kMe);
    }
    TicketBundle bundle;
    bundle.Set(t, nullptr, std::nullopt, InvStatus::Applicant, {});
    EXPECT_EQ(bundle.expiredIconVisible, c.masked);
    EXPECT_EQ(bundle.Disabled, c.masked);

    // TicketHeader is given no ticket: Layout works from the current one. Current and setMyType
    // therefore have to come before Layout.
    Current(t);
    TicketHeader header;
    header.setMyType(int(TicketHeader::Type::Detail));
    header.Layout();
    // Past the limit the detail header drops the reservation number and phone along with the name;
    // a single line break is all that remains.
    if (c.masked)
      EXPECT_EQ(header.applicantInfo, QStringLiteral("\n"));
    else
      EXPECT_TRUE(header.applicantInfo.contains(QStringLiteral("山田 太郎 様")));
  }
}

TEST_F(Cells, CompanionLinesComeFromTheFellowRecord) {
  auto t = Reservation();
  struct Case {
    const char* tel;
    std::optional<int> fellowStatus;
    const char* name;
    const char* phone;  // nullptr: hidden
  } cases[] = {
      {"", std::nullopt, "", nullptr},                   // handed to nobody
      {"08011112222", 1, "友人 花子様", "08011112222"},  // handed out, not yet received
      {"08011112222", 2, "友人 花子様", "08011112222"},
      {"08011112222", 0, "友人 花子様", nullptr},  // a fellow record not registered
      {"08011112222", std::nullopt, "", nullptr},  // handed out, record missing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tel);
    auto inv = Companion(QStringLiteral("R0001-2"), QString::fromLatin1(c.tel));
    // Without a fellowStatus, f stays default-constructed, which is how the cases with no fellow
    // record reach Set.
    FellowRecord f;
    if (c.fellowStatus) f = Fellow(QStringLiteral("R0001-2"), kFriend, *c.fellowStatus);
    TicketItem cell;
    // The share status is UnRegistered in every case, so the differences between rows come from
    // the phone number and the fellow record alone. The name needs a record; the phone line also
    // needs that record's status to be other than 0.
    cell.Set(t, inv, f, InvStatus::UnRegistered, 2, TicketAttach::NONE, {});
    EXPECT_EQ(cell.userNameText, QString::fromUtf8(c.name));
    EXPECT_EQ(cell.userNameVisible, *c.name != 0);
    EXPECT_EQ(cell.userTelVisible, c.phone != nullptr);
    if (c.phone) {
      EXPECT_EQ(cell.userTelText, QString::fromLatin1(c.phone));
    }
  }
}

TEST_F(Cells, EntryAndExchangeTimesInTheTicketPattern) {
  auto t = Reservation();
  // Entry and exchange times are separate fields with different values, so swapping them between
  // the seat cell and the bundle cell would show up in the texts.
  t->completion_time = QStringLiteral("2026-12-23 09:41:07");
  t->bundle = 1;
  t->bundle_completion_time = QStringLiteral("2026-12-23 12:00:30");
  t->bundle_status = 2;
  auto cell = own(t);
  EXPECT_TRUE(cell->completionVisible);
  EXPECT_EQ(cell->completionText, QStringLiteral("入場時間：2026/12/23 09:41:07"));
  TicketBundle bundle;
  bundle.Set(t, nullptr, std::nullopt, InvStatus::Applicant, {});
  EXPECT_EQ(bundle.completionText, QStringLiteral("引換時間：2026/12/23 12:00:30"));
  EXPECT_TRUE(bundle.usedIconVisible);

  // Text that is not a date hides the line just as an empty time does, instead of being shown raw.
  t->completion_time = QStringLiteral("きのう");
  EXPECT_FALSE(own(t)->completionVisible);
  t->completion_time.clear();
  EXPECT_FALSE(own(t)->completionVisible);
}

TEST_F(Cells, BundlePartTypeNameAndState) {
  auto t = Reservation();
  t->bundle = 1;
  t->admission_type = 1;
  struct Case {
    const char* type;
    qint32 status;
    InvStatus share;
    bool disabled, used, expired;
    const char* shownType;
  } cases[] = {
      {"グッズ", 0, InvStatus::Applicant, false, false, false, "グッズ"},
      {"", 0, InvStatus::Applicant, false, false, false, "引換券"},
      {"グッズ", 2, InvStatus::Applicant, true, true, false, "グッズ"},
      {"グッズ", 1, InvStatus::Applicant, true, false, false, "グッズ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    t->bundle_type = QString::fromUtf8(c.type);
    t->bundle_status = c.status;
    // The selectable variant is used here for its check box, which has to disappear whenever the
    // part is disabled. Status 1 disables without the used icon; status 2 sets both. An empty type
    // falls back to 引換券.
    TicketBundleSelectable b;
    b.Set(t, nullptr, std::nullopt, c.share, {});
    EXPECT_EQ(b.typeText, QString::fromUtf8(c.shownType));
    EXPECT_EQ(b.Disabled, c.disabled);
    EXPECT_EQ(b.usedIconVisible, c.used);
    EXPECT_EQ(b.expiredIconVisible, c.expired);
    EXPECT_EQ(b.checkBoxVisible, !c.disabled);
  }
  // A companion's bundle part handed to someone else: disabled, never expired.
  auto inv = Companion(QStringLiteral("R0001-2"), kFriend);
  // Status 0 leaves the part unused, so only the hand-over to the friend can be what disables it.
  inv->bundle_status = 0;
  TicketBundle handed;
  handed.Set(t, inv, Fellow(inv->invitation_reservation_no, kFriend, 1), InvStatus::TempRegistred, {});
  EXPECT_TRUE(handed.Disabled);
  EXPECT_FALSE(handed.usedIconVisible);
  EXPECT_FALSE(handed.expiredIconVisible);
}

TEST_F(Cells, ShareBadgeByStatus) {
  auto t = Reservation();
  t->admission_type = 1;
  t->invitation = {Companion(QStringLiteral("R0001-2"))};
  struct Case {
    InvStatus status;
    const char* tel;
    const char* text;
    QColor colour;
  } cases[] = {
      {InvStatus::UnRegistered, "", "未分配", PinoColors::Accent},
      {InvStatus::TempRegistred, "08011112222", "分配中", PinoColors::Secondary},
      {InvStatus::Registered, "08011112222", "受け取り済み", PinoColors::TextSecondary},
      {InvStatus::Applicant, "", "購入者", PinoColors::PrimaryDark},
      // Handed to the signed-in holder: shown as the holder's own.
      {InvStatus::TempRegistred, "09012345678", "購入者", PinoColors::PrimaryDark},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto inv = Companion(QStringLiteral("R0001-2"), QString::fromLatin1(c.tel));
    TicketItem cell;
    // The buyer's own seat has no invitation, so the Applicant case passes null. In the last case
    // the invitation carries the signed-in holder's number, and that outweighs TempRegistred.
    cell.Set(t, c.status == InvStatus::Applicant ? nullptr : inv, std::nullopt, c.status, 1,
             TicketAttach::NONE, {});
    EXPECT_EQ(cell.shareText, QString::fromUtf8(c.text));
    EXPECT_EQ(cell.shareColor(), c.colour);
  }
  // Batch admission without customer data: an open companion seat is a "companion".
  t->admission_type = 2;
  // The same UnRegistered status that read 未分配 under admission type 1 reads 同行者 once type 2 and a
  // cleared customer data flag come together.
  t->user_info_flag = 0;
  TicketItem batch;
  batch.Set(t, t->invitation[0], std::nullopt, InvStatus::UnRegistered, 2, TicketAttach::NONE, {});
  EXPECT_EQ(batch.shareText, QStringLiteral("同行者"));
  EXPECT_EQ(batch.shareColor(), PinoColors::Orange);
}

// The QR text: the reservation number's last 10 characters, then the seat's
// last 4 characters without a final 番.
TEST_F(Cells, QrTextOfQrTickets) {
  struct Case {
    const char* reservation;
    const char* seat;
    const char* qr;
  } cases[] = {
      {"AB1234567890CD", "1234番", "34567890CD1234"},  // 14 characters: the last 10
      {"AB1234567890CD", "12番", "34567890CD12"},
      {"AB1234567890CD", "123456", "34567890CD3456"},  // six digits: the last four
      {"R12", "5番", "R125"},                          // short numbers are taken whole
      {"1234567890", "A-12番", "1234567890A-12"},      // letters and marks stay
      {"1234567890", "立見番", "1234567890立見"},
      {"1234567890", "番", "1234567890"},  // a lone 番 gives no seat
      {"1234567890", "", "1234567890"},
      {"1234567890", "番12番", "1234567890番12"},  // only the final 番 goes
      // Characters, not UTF-16 units: the emoji is one of the last four.
      {"1234567890", "12😀34番", "12345678902😀34"},
  };
  // The final 番 has to go before the last four characters are taken: "1234番" gives 1234, while
  // cutting first would leave only 234. For "12😀34番" the rest has five characters, so 2😀34
  // remains; counting UTF-16 units would lose the 2, since the emoji fills two.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seat);
    auto t = Reservation(QString::fromUtf8(c.reservation));
    // Admission link "1" is what makes this a QR ticket; without it the text stays empty, as the
    // end of this test shows.
    t->admission_link = QStringLiteral("1");
    t->seat_no = QString::fromUtf8(c.seat);
    auto cell = own<TicketItemSelectable>(t);
    EXPECT_EQ(cell->GetQRString(), QString::fromUtf8(c.qr));
    EXPECT_EQ(cell->GetQRBytes(), QByteArray(c.qr));  // UTF-8
  }
  // A companion's QR text uses the companion seat and the reservation's number.
  auto t = Reservation(QStringLiteral("AB1234567890CD"));
  t->admission_link = QStringLiteral("1");
  // The companion's number carries a suffix. Its own last ten characters would be 567890CD-2, so
  // the expected 34567890CD proves that the reservation's number is used.
  auto inv = Companion(QStringLiteral("AB1234567890CD-2"));
  inv->seat_no = QStringLiteral("77番");
  TicketItemSelectable companion;
  companion.Set(t, inv, std::nullopt, InvStatus::UnRegistered, 2, TicketAttach::NONE, {});
  EXPECT_EQ(companion.GetQRString(), QStringLiteral("34567890CD77"));
  // Tickets not admitted by QR have no QR text.
  t->admission_link = QStringLiteral("0");
  EXPECT_EQ(own<TicketItemSelectable>(t)->GetQRString(), QString());
}

TEST_F(Cells, HeaderLinesForBuyerAndCompanion) {
  auto t = Reservation();
  t->member_no = QStringLiteral("M-77");
  Current(t);
  TicketHeader header;
  header.setMyType(int(TicketHeader::Type::Detail));
  header.Layout();
  EXPECT_EQ(header.title, QStringLiteral("テッセラ ライブ"));
  EXPECT_EQ(header.applicantInfo, QStringLiteral("購入者名　山田 太郎 様\n予約番号　R0001\n会員番号　M-77\n"
                                                 "電話番号　09012345678"));
  EXPECT_EQ(header.dateText, QStringLiteral("2026.12.23(水)\n開場 17:00　　開演 18:00"));

  AppInfo::instance().LoginTel = kFriend;  // a companion sees no buyer lines
  // The header does not follow a change of login by itself; Layout must run again. Name and phone
  // lines go, and the member line keeps its line break although nothing follows it.
  header.Layout();
  EXPECT_EQ(header.applicantInfo, QStringLiteral("予約番号　R0001\n会員番号　M-77\n"));

  // The entry type uses English weekday names and keeps the times in timeText, whereas the detail
  // type puts both into dateText.
  header.setMyType(int(TicketHeader::Type::Entry));
  header.Layout();
  EXPECT_EQ(header.dateText, QStringLiteral("2026.12.23(Wed)"));
  EXPECT_EQ(header.timeText, QStringLiteral("開場 17:00  開演 18:00"));
  // The separator goes between 開場 and its time only; 開演 keeps its plain blank.
  EXPECT_EQ(TicketHeader::GetOpenAndStartTime(QStringLiteral(" : ")),
            QStringLiteral("開場 : 17:00  開演 18:00"));
  // The current ticket is this same shared record, so changing it and calling Layout is enough.
  // Each missing time drops its own part, and the line is hidden when both are gone.
  t->open_time.clear();
  header.Layout();
  EXPECT_EQ(header.timeText, QStringLiteral("開演 18:00"));
  t->start_time.clear();
  header.Layout();
  EXPECT_FALSE(header.timeVisible);
}

TEST_F(Cells, HeaderOfAPeriodPerformance) {
  auto t = Reservation();
  t->performance_type = QStringLiteral("1");
  // The fixture's day 0 is 2026-12-23, so offsets -2 and 4 give the 21st and the 27th. A period
  // shows only its date range, without opening and start times.
  t->performance_start_day = day(-2);
  t->performance_end_day = day(4);
  Current(t);
  TicketHeader header;
  header.setMyType(int(TicketHeader::Type::Detail));
  header.Layout();
  EXPECT_EQ(header.dateText, QStringLiteral("2026.12.21(月)〜2026.12.27(日)"));
}

TEST_F(Cells, FellowCellByStatus) {
  Current(Reservation());
  struct Case {
    InvStatus status;
    bool askOpen;
    const char* label;
    bool open;
  } cases[] = {
      {InvStatus::UnRegistered, false, "未分配", false},
      {InvStatus::UnRegistered, true, "未分配", true},
      {InvStatus::TempRegistred, false, "受け取り待ち", true},
      {InvStatus::Registered, false, "受け取り済み", true},
  };
  for (const auto& c : cases) {
    TicketFellow cell;
    // Only an UnRegistered seat listens to askOpen; the other two open even when it is false. The
    // last argument is false and the mask has its final height right after Set, with no clock
    // step.
    cell.Set(Fellow(QStringLiteral("R0001-2"), kFriend, int(c.status)), c.status, c.askOpen, false);
    EXPECT_EQ(cell.labelText, QString::fromUtf8(c.label));
    EXPECT_EQ(cell.IsOpen, c.open);
    EXPECT_EQ(cell.maskHeight, c.open ? TicketFellow::MyHeight : 0);
    EXPECT_EQ(cell.nameText, QStringLiteral("友人 花子 様"));
  }
  // Closing animates the mask to 0 over 0.2 s.
  TicketFellow cell;
  cell.Set(Fellow(QStringLiteral("R0001-2"), kFriend, 1), InvStatus::TempRegistred, true, false);
  cell.Close();
  // The clock is moved by hand: at 100 ms the 200 ms closing is halfway and the mask still has
  // height; 120 ms more makes 220 ms, safely past the end.
  clock_->advance(100);
  EXPECT_GT(cell.maskHeight, 0);
  clock_->advance(120);
  EXPECT_EQ(cell.maskHeight, 0);
}

TEST_F(Cells, RowReadsAsOneItemSeatHolderState) {
  auto t = Reservation();
  t->completion_time = QStringLiteral("2026-12-23 09:41:07");
  t->status = 2;
  // Entry time and status are both set so that the name has every part. The parts are joined by 、
  // in reading order: index, seat type, gate with seat, holder, price, share badge, entry time,
  // state.
  auto cell = own<TicketItemSelectable>(t);
  EXPECT_EQ(cell->accessibleName(),
            QStringLiteral("1枚目、S席　一般、東ゲート 1階 A列  10番、山田 太郎様、12,000円、購入者、"
                           "入場時間：2026/12/23 09:41:07、入場済み"));
}

}  // namespace

namespace {

TEST_F(Cells, DetailCellGreysOutSeatsThatCanNoLongerBeUsed) {
  struct Case {
    const char* name;
    qint32 status;  // the companion seat's entry part
    InvStatus share;
    bool grey;
  } cases[] = {
      {"open", 0, InvStatus::UnRegistered, false},
      {"handed over", 0, InvStatus::TempRegistred, false},
      {"received by another", 0, InvStatus::Registered, true},
      {"entered", 2, InvStatus::UnRegistered, true},
      {"invalid", 1, InvStatus::UnRegistered, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = Reservation();
    // An open seat has no phone number; the other share states carry the friend's. The status goes
    // into the companion seat, while the buyer's own seat stays unchanged.
    auto inv = Companion(QStringLiteral("R0001-2"), c.share == InvStatus::UnRegistered ? QString() : kFriend,
                         c.status);
    TicketItemDistribute cell;
    cell.Set(t, inv, Fellow(QStringLiteral("R0001-2"), kFriend, int(c.share)), c.share, 2, TicketAttach::NONE,
             {});
    // A seat handed over but not yet received stays usable here, unlike a bundle part, which is
    // disabled in that state. The flag and the background colour must change together.
    EXPECT_EQ(cell.Disabled, c.grey);
    EXPECT_EQ(cell.backgroundColor, c.grey ? PinoColors::Background : PinoColors::White);
  }
}

}  // namespace
