/*
 * Checks how records are read from JSON and written back, and what they derive from their own
 * fields. Most reading tests build a text, pass it to Json::Parse and compare the result, the
 * record and the lines that IssueLines collected from the reader. Two kinds of trouble are kept
 * apart: text that is no JSON object makes the whole parse fail and leaves the caller's record
 * alone, while a value of the wrong kind inside good JSON costs only that value. The ReadTexts
 * tests look at text storage shared within an answer, so there the order of copying, changing and
 * clearing matters.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <rapidjson/document.h>

#include "core/PinoDateTime.h"
#include "core/ScreenDebugLog.h"
#include "net/API.h"
#include "support/ManualClock.h"

namespace {

// The directory macro has to be a string literal, because it is joined with "/net/" at compile
// time. A file that cannot be opened fails the expectation here and gives empty bytes, which the
// caller's parse then rejects.
QByteArray Fixture(const char* name) {
  QFile file(QStringLiteral(TESSERA_FIXTURES_DIR "/net/") + QLatin1String(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

// Collects the lines the tolerant reader reports, for the scope of a test.
class IssueLines {
 public:
  // The sink holds a pointer to this object, so the object has to stay where it is until its
  // destructor runs. It must also be created before the parse whose reports it is to collect.
  IssueLines() {
    Json::SetIssueSink([this](const QString& line) { lines << line; });
  }
  // Without this the reader would go on writing into a list that no longer exists. The sink is set
  // to none and not back to an earlier one, so two of these objects should not overlap.
  ~IssueLines() { Json::SetIssueSink(nullptr); }
  // Matches a part of a line, so that a test can name the field without depending on the rest of
  // the wording.
  bool any(const QString& part) const {
    for (const auto& l : lines)
      if (l.contains(part)) return true;
    return false;
  }
  QStringList lines;
};

// Reads the keys with RapidJSON's own document, so the writer is checked by something other than
// the project's reader. The keys come in the order of the text, from the outermost object only;
// text that is no object gives an empty list.
QStringList KeysOf(const QByteArray& json) {
  rapidjson::Document doc;
  doc.Parse(json.constData(), static_cast<size_t>(json.size()));
  QStringList keys;
  if (!doc.IsObject()) return keys;
  for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) keys << QString::fromUtf8(m->name.GetString());
  return keys;
}

// A failed parse is recorded as a test failure, but the ticket is still returned and the caller's
// checks go on.
API::ResponseTicket ReadTicket(const QByteArray& json) {
  API::ResponseTicket ticket;
  EXPECT_TRUE(Json::Parse(json, ticket)) << json.constData();
  return ticket;
}

}  // namespace

TEST(RecordsJson, AnswerFixtureReadsEveryKindOfField) {
  IssueLines issues;
  API::Response answer;
  ASSERT_TRUE(Json::Parse(Fixture("answer_two_tickets.json"), answer));
  EXPECT_TRUE(answer.status);
  EXPECT_EQ(answer.status_cd, 200);
  EXPECT_EQ(answer.data.accident_passcode, "4321");
  ASSERT_TRUE(answer.data.ticket.has_value());
  ASSERT_EQ(answer.data.ticket->size(), 2);

  const auto& first = *answer.data.ticket->at(0);
  EXPECT_EQ(first.performance_name, QStringLiteral("春の公演"));
  EXPECT_EQ(first.price, 8800);
  ASSERT_EQ(first.invitation.size(), 2);
  EXPECT_EQ(first.invitation[0]->status, 7);
  EXPECT_EQ(first.invitation[0]->seat_no, "A-2");
  ASSERT_EQ(first.popup.size(), 1);
  // value(0) gives a default link when the list is empty, so a missing link fails the comparison
  // instead of reading past the end.
  EXPECT_EQ(first.popup[0].links.value(0).link_url, "https://example.jp/p1");
  EXPECT_EQ(first.popup[0].last_displayed_day, "0001-01-01 00:00:00");  // initial value kept
  EXPECT_EQ(first.passphrase_img, QList<QString>({"a.png", "b.png"}));
  EXPECT_EQ(first.resale_popup.value(0).id, "S1");
  EXPECT_EQ(answer.data.ticket->at(1)->status, 2);
  // The fixture uses no value the reader objects to; a line here would mean that a known field was
  // read as the wrong kind.
  EXPECT_TRUE(issues.lines.isEmpty()) << issues.lines.join('\n').toStdString();
}

TEST(RecordsJson, TicketListPresenceIsKeptApartFromEmptiness) {
  struct Case {
    const char* json;
    bool present;
  };
  // Only a real array makes the list present, even an empty one. A missing key, null and a text
  // all leave it absent, so a caller can tell "no tickets" from "nothing said about tickets".
  const Case cases[] = {
      {R"({"status_cd":200,"data":{}})", false},
      {R"({"status_cd":200,"data":{"ticket":null}})", false},
      {R"({"status_cd":200,"data":{"ticket":"garbage"}})", false},
      {R"({"status_cd":200,"data":{"ticket":[]}})", true},
  };
  IssueLines issues;
  for (const auto& c : cases) {
    API::Response answer;
    ASSERT_TRUE(Json::Parse(QByteArray(c.json), answer)) << c.json;
    EXPECT_EQ(answer.data.ticket.has_value(), c.present) << c.json;
    // Reading through an absent optional is undefined, so the list is looked at only where it is
    // expected.
    if (c.present) {
      EXPECT_TRUE(answer.data.ticket->isEmpty()) << c.json;
    }
  }
}

// A value of the wrong kind keeps the field's initial value, says which field,
// and leaves every other field of the answer readable.
TEST(RecordsJson, WrongKindsKeepTheInitialValueAndNameTheField) {
  struct Case {
    const char* field;
    const char* value;
    bool reported;
    std::function<bool(const API::ResponseTicket&)> holds;
  };
  // The number cases stand at the edges of 32 bits: -2147483648 still fits and -2147483649 does
  // not. A fraction is accepted when it is whole, so 1200.0 reads as 1200 and 12.5 is refused. A
  // null is passed over silently for a number but reported for a list. In a mixed list only the
  // unusable elements are lost: [1, {"id":"P2"}, "x"] keeps one popup.
  const Case cases[] = {
      {"price", "4294967296", true, [](const auto& t) { return t.price == 0; }},
      {"price", "-2147483649", true, [](const auto& t) { return t.price == 0; }},
      {"price", "\"1200\"", true, [](const auto& t) { return t.price == 0; }},
      {"price", "12.5", true, [](const auto& t) { return t.price == 0; }},
      {"price", "1200.0", false, [](const auto& t) { return t.price == 1200; }},
      {"price", "-2147483648", false, [](const auto& t) { return t.price == INT32_MIN; }},
      {"price", "null", false, [](const auto& t) { return t.price == 0; }},
      {"is_root", "1", true, [](const auto& t) { return !t.is_root; }},
      {"member_no", "5", true, [](const auto& t) { return t.member_no == "" && !t.member_no.isNull(); }},
      {"performance_name", "{}", true, [](const auto& t) { return t.performance_name.isEmpty(); }},
      {"invitation", "{}", true, [](const auto& t) { return t.invitation.isEmpty(); }},
      {"popup", "7", true, [](const auto& t) { return t.popup.isEmpty(); }},
      {"popup", "null", true, [](const auto& t) { return t.popup.isEmpty(); }},
      {"fellow", "\"none\"", true, [](const auto& t) { return t.fellow.isEmpty(); }},
      {"popup", R"([1, {"id":"P2"}, "x"])", true,
       [](const auto& t) { return t.popup.size() == 1 && t.popup[0].id == "P2"; }},
      {"passphrase_img", R"(["a", 3])", true,
       [](const auto& t) { return t.passphrase_img == QList<QString>{"a"}; }},
  };
  for (const auto& c : cases) {
    // A new collector for each case, so a line reported by an earlier one cannot satisfy this one.
    IssueLines issues;
    // The value is put between two good fields, as in
    // {"reservation_no":"R9","price":12.5,"status":2}. Reading the status afterwards shows that
    // the reader found the end of the unwanted value.
    const QByteArray json =
        QByteArray(R"({"reservation_no":"R9",")") + c.field + "\":" + c.value + R"(,"status":2})";
    const auto ticket = ReadTicket(json);
    EXPECT_TRUE(c.holds(ticket)) << json.constData();
    EXPECT_EQ(ticket.reservation_no, "R9") << json.constData();
    EXPECT_EQ(ticket.status, 2) << json.constData();
    // Compared in both directions: a case marked as not reported fails when a line about its field
    // does appear.
    EXPECT_EQ(issues.any(QStringLiteral("ResponseTicket.") + QLatin1String(c.field)), c.reported)
        << json.constData() << " " << issues.lines.join('|').toStdString();
  }
}

TEST(RecordsJson, NestedRecordProblemsNameTheNestedRecord) {
  IssueLines issues;
  const auto ticket = ReadTicket(R"({"invitation":[{"status":"used","seat_no":"B-1"}]})");
  ASSERT_EQ(ticket.invitation.size(), 1);
  EXPECT_EQ(ticket.invitation[0]->status, 0);
  EXPECT_EQ(ticket.invitation[0]->seat_no, "B-1");
  // The line carries the type name of the record that holds the field, not that of the ticket
  // around it.
  EXPECT_TRUE(issues.any("ResponseInvitation.status"));
}

TEST(RecordsJson, TextThatIsNoObjectFailsAndLeavesTheRecordAlone) {
  // The last text is valid JSON and still fails, because the root has to be an object.
  for (const char* text : {"", "[]", "\"x\"", "{", "{\"status_cd\":200}}", "<html>error</html>", "null"}) {
    API::Response answer;
    // A fresh record has 0 here, so 42 shows that a failed parse neither set the field nor reset
    // it.
    answer.status_cd = 42;
    EXPECT_FALSE(Json::Parse(QByteArray(text), answer)) << text;
    EXPECT_EQ(answer.status_cd, 42) << text;
  }
  // A raw NUL ends nothing early: the text after it still counts, and fails.
  API::Response answer;
  // The length is given because a QByteArray made from a plain literal stops at the first NUL. It
  // would then hold just the 17 bytes of the good object and parse; with 19 bytes the NUL and the
  // brace after it count.
  EXPECT_FALSE(Json::Parse(QByteArray("{\"status_cd\":200}\0{", 19), answer));
  // An escaped NUL is an ordinary character of the text: a, NUL and b make the size 3.
  EXPECT_TRUE(Json::Parse(QByteArray(R"({"status_cd":200,"data":{"tel":"a\u0000b"}})"), answer));
  EXPECT_EQ(answer.data.tel.size(), 3);
}

TEST(RecordsJson, WritingFollowsDeclarationOrderAndNeverWritesNull) {
  const QByteArray json = Json::ToJson(API::ResponseTicket{});
  EXPECT_FALSE(json.contains("null")) << json.constData();

  QStringList expected;
  // The expected order comes from the record's own field table, so a field added there needs no
  // change here unless it becomes the first or the last. The key is built from its pointer and
  // size, without relying on a closing NUL.
  for (const auto& field : API::ResponseTicket::JsonFields().fields())
    expected << QString::fromUtf8(field.key.data(), static_cast<qsizetype>(field.key.size()));
  EXPECT_EQ(KeysOf(json), expected);
  EXPECT_EQ(expected.first(), "performance_status");
  EXPECT_EQ(expected.last(), "IsMyTicket");
  // Outage marks are re-applied after each load, never stored.
  EXPECT_FALSE(expected.contains("IsInAccident"));
  EXPECT_FALSE(expected.contains("AccidentEndDate"));

  EXPECT_TRUE(json.contains(R"("artist_name":"")"));
  EXPECT_TRUE(json.contains(R"("invitation":[])"));
  // The closing brace is part of the match and shows that nothing is written after the last field.
  EXPECT_TRUE(json.contains(R"("IsMyTicket":0})"));
}

TEST(RecordsJson, AbsentOptionalsAreWrittenInTheirEmptyForm) {
  API::Response answer;
  const QByteArray json = Json::ToJson(answer);
  EXPECT_FALSE(json.contains("null")) << json.constData();
  // An absent list is written like an empty one. The difference between the two is therefore lost
  // in a written answer, since [] reads back as present.
  EXPECT_TRUE(json.contains(R"("ticket":[])")) << json.constData();
  EXPECT_TRUE(json.contains(R"("version":{"version":"","status":0,"date":"","message":"","error_msg":[]})"))
      << json.constData();

  API::OfflineDat entry;
  // The entry names no ticket, yet the text has a ticket object filled with initial values, so a
  // reader finds an object there and no null.
  entry.tickets.push_back(TicketInvitation{});
  const QByteArray queued = Json::ToJson(entry);
  EXPECT_TRUE(queued.contains(R"({"tickets":[{"ticket":{"performance_status":0,)")) << queued.constData();
  EXPECT_FALSE(queued.contains("null"));
}

TEST(RecordsJson, WrittenTicketReadsBackUnchanged) {
  API::Response answer;
  ASSERT_TRUE(Json::Parse(Fixture("answer_two_tickets.json"), answer));
  auto& ticket = *answer.data.ticket->at(0);
  // These fields are given values other than their initial ones, so that a field lost on the way
  // shows up below.
  ticket.is_seat_schedule_show = true;
  ticket.popup[0].IsChecked = true;
  ticket.Used = true;
  ticket.IsMyTicket = 2;
  ticket.IsInAccident = true;  // not stored

  const QByteArray once = Json::ToJson(ticket);
  const auto back = ReadTicket(once);
  // Equal bytes alone would not reveal a field that the reader and the writer both leave out, so
  // the changed fields are also checked one by one.
  EXPECT_EQ(Json::ToJson(back), once);
  EXPECT_TRUE(back.is_seat_schedule_show);
  EXPECT_TRUE(back.popup[0].IsChecked);
  EXPECT_TRUE(back.Used);
  EXPECT_FALSE(back.IsInAccident);
}

TEST(RecordsJson, OfflineEntryOfTheApplicantsOwnTicketKeepsNoInvitationAcrossTheFile) {
  auto ticket = std::make_shared<API::ResponseTicket>();
  ticket->reservation_no = "R1";
  ticket->status = 2;
  auto companion = std::make_shared<API::ResponseInvitation>();
  companion->invitation_reservation_no = "R1002";
  companion->status = 0;

  API::OfflineDat entry;
  // The first row is the applicant's own seat and has no invitation, so its status comes from the
  // ticket, which is 2. The second takes the companion's status, 0.
  entry.tickets.push_back(TicketInvitation{ticket, nullptr, "2024/05/03 18:00:00", "R1001"});
  entry.tickets.push_back(TicketInvitation{ticket, companion, "2024/05/03 18:00:00", "R1002"});
  EXPECT_EQ(entry.tickets[0].EntranceStatus(), "2");
  EXPECT_EQ(entry.tickets[1].EntranceStatus(), "0");

  API::OfflineDat back;
  ASSERT_TRUE(Json::Parse(Json::ToJson(entry), back));
  ASSERT_EQ(back.tickets.size(), 2);
  // The missing invitation has to come back as null. An empty record in its place would have
  // status 0, and the applicant's entrance status would turn from "2" into "0".
  EXPECT_EQ(back.tickets[0].invitation, nullptr);
  EXPECT_EQ(back.tickets[0].EntranceStatus(), "2");
  ASSERT_NE(back.tickets[1].invitation, nullptr);
  EXPECT_EQ(back.tickets[1].EntranceStatus(), "0");
  EXPECT_EQ(back.tickets[1].ReservationNo, "R1002");
}

TEST(RecordsJson, InitialValuesOfTheRecords) {
  EXPECT_EQ(API::CustomerDat{}.sex, -1);
  EXPECT_EQ(API::ResponsePopup{}.last_displayed_day, "0001-01-01 00:00:00");
  EXPECT_FALSE(API::ResponseData{}.ticket.has_value());
  // Null is asked for directly because QString compares a null text and an empty one as equal.
  EXPECT_FALSE(API::ResponseData{}.accident_passcode.isNull());
  EXPECT_FALSE(API::ResponseTicket{}.member_no.isNull());
  EXPECT_FALSE(API::ResponseFellow{}.member_no.isNull());
  EXPECT_TRUE(API::ResponseData{}.session_id.isNull());  // "none" until an answer sets it
}

TEST(TicketDerived, StandardPerformanceIsTypeZeroOrEmpty) {
  // The type is compared as text and is neither trimmed nor turned into a number, so " 0" is not
  // standard.
  const std::pair<const char*, bool> cases[] = {
      {"", true}, {"0", true}, {"1", false}, {"2", false}, {" 0", false}};
  for (const auto& [type, standard] : cases) {
    API::ResponseTicket t;
    t.performance_type = QString::fromLatin1(type);
    EXPECT_EQ(t.IsPerformanceTypeStandard(), standard) << type;
  }
}

TEST(TicketDerived, FellowLookups) {
  API::ResponseTicket t;
  // The first fellow has neither a number nor a reservation, and the other two share both. This
  // tests that an empty key finds nobody and that the first match wins.
  t.fellow.push_back({"nobody", "", 0, "", false, ""});
  t.fellow.push_back({"first", "08011112222", 1, "", true, "R1002"});
  t.fellow.push_back({"second", "08011112222", 2, "", true, "R1002"});

  EXPECT_EQ(t.GetFellowByTel(""), nullptr);  // even though a fellow has an empty number
  ASSERT_NE(t.GetFellowByTel("08011112222"), nullptr);
  EXPECT_EQ(t.GetFellowByTel("08011112222")->fellow_user_name, "first");
  EXPECT_EQ(t.GetFellowByTel("09000000000"), nullptr);

  EXPECT_EQ(t.GetFellowByInvReservationNo(""), nullptr);
  EXPECT_EQ(t.GetFellowByInvReservationNo("R1002")->fellow_user_name, "first");
  EXPECT_EQ(t.GetFellowByInvitation(nullptr), nullptr);
  API::ResponseInvitation inv;
  inv.invitation_reservation_no = "R1002";
  // Status 1 belongs to the fellow named "first"; the other one with the same reservation number
  // has 2.
  EXPECT_EQ(t.GetFellowByInvitation(&inv)->fellow_user_status, 1);
}

TEST(TicketDerived, ShortNameOfTheExternalApplication) {
  API::ResponseTicket t;
  // With neither name set the result is empty; the long name stands in until a short one is given,
  // and then the short one wins.
  EXPECT_TRUE(t.ExAppShortName().isEmpty());
  t.external_app_nm = "Long";
  EXPECT_EQ(t.ExAppShortName(), "Long");
  t.external_app_short_nm = "S";
  EXPECT_EQ(t.ExAppShortName(), "S");
}

TEST(TicketDerived, InvitationValidAdmissionStatus) {
  // Runs through 0 to 8, so that the three refused values 1, 6 and 8 are tested along with their
  // neighbours.
  for (qint32 status = 0; status <= 8; ++status) {
    API::ResponseInvitation inv;
    inv.status = status;
    EXPECT_EQ(inv.ValidAdmissionStatus(), status != 1 && status != 6 && status != 8) << status;
  }
}

namespace {

// Most cases below give the applicant this same number; the two with another number test a holder
// who did not apply.
const QString kRecordsHolder = QStringLiteral("09011112222");

// Builds one companion seat. An empty number means that the seat has not been given to anybody
// yet.
API::InvitationPtr Companion(const char* tel, qint32 status, qint32 bundleStatus = 0) {
  auto inv = std::make_shared<API::ResponseInvitation>();
  inv->invitation_reservation_no = QStringLiteral("R1002");
  inv->invitation_user_tell = QString::fromLatin1(tel);
  inv->status = status;
  inv->bundle_status = bundleStatus;
  return inv;
}

}  // namespace

// The holder is compared with the applicant first: another holder gets Invi_One whatever the flags
// say. With invitation_flag 1 it matters whether a valid seat is still to be given out, and with 0
// whether a live companion exists.
TEST(TicketDerived, DistributionTypeFollowsTheApplicantsCompanionSeats) {
  using DT = PinoEnums::DistributionType;
  struct Case {
    const char* name;
    const char* applicantTel;
    qint32 invitationFlag;
    qint32 admissionType;
    qint32 userInfoFlag;
    qint32 bundle;
    QList<API::InvitationPtr> invitations;
    DT expected;
  };
  // Admission type 1 with a free seat gives Invi_Single; type 2 gives a batch, split by
  // user_info_flag. Status 1 makes a seat invalid, so nothing is left to give out and the result
  // is Invi_One. Bundle status 2 takes the free seat out only when the ticket has a bundle: with
  // bundle 1 the result is Invi_One, with 0 it stays Invi_Single.
  const Case cases[] = {
      {"single, undistributed resale-unset seat",
       "09011112222",
       1,
       1,
       0,
       0,
       {Companion("", 7)},
       DT::Invi_Single},
      {"batch with customer data", "09011112222", 1, 2, 1, 0, {Companion("", 7)}, DT::Invi_Batch_UsrInfo},
      {"batch without customer data",
       "09011112222",
       1,
       2,
       0,
       0,
       {Companion("", 0)},
       DT::Invi_Batch_NoUsrInfo},
      {"bundle item of the seat exchanged", "09011112222", 1, 1, 0, 1, {Companion("", 7, 2)}, DT::Invi_One},
      {"bundle status ignored without a bundle",
       "09011112222",
       1,
       1,
       0,
       0,
       {Companion("", 7, 2)},
       DT::Invi_Single},
      {"every seat given away", "09011112222", 1, 1, 0, 0, {Companion("08000000000", 0)}, DT::Invi_One},
      {"only an invalid seat left", "09011112222", 1, 1, 0, 0, {Companion("", 1)}, DT::Invi_One},
      {"distribution allowed, no companions", "09011112222", 1, 1, 0, 0, {}, DT::Invi_One},
      {"not allowed, no companions", "09011112222", 0, 1, 0, 0, {}, DT::NoInvi_One},
      {"not allowed, a live companion",
       "09011112222",
       0,
       1,
       0,
       0,
       {Companion("08000000000", 2)},
       DT::NoInvi_Batch},
      {"not allowed, only resold companions", "09011112222", 0, 1, 0, 0, {Companion("", 8)}, DT::NoInvi_One},
      {"holder is not the applicant", "08099998888", 1, 1, 0, 0, {Companion("", 7)}, DT::Invi_One},
      {"holder is not the applicant, not allowed",
       "08099998888",
       0,
       2,
       1,
       0,
       {Companion("", 0)},
       DT::Invi_One},
  };
  for (const auto& c : cases) {
    API::ResponseTicket t;
    t.reservation_user_tell = QString::fromLatin1(c.applicantTel);
    t.invitation_flag = c.invitationFlag;
    t.admission_type = c.admissionType;
    t.user_info_flag = c.userInfoFlag;
    t.bundle = c.bundle;
    t.invitation = c.invitations;
    EXPECT_EQ(t.GetDistributionType(kRecordsHolder), c.expected) << c.name;
  }
}

TEST(TicketDerived, DistributionTypeIsWrittenToTheDebugLog) {
  QStringList lines;
  auto connection = QObject::connect(&ScreenDebugLog::instance(), &ScreenDebugLog::written,
                                     [&](const QString& line) { lines << line; });
  API::ResponseTicket t;
  // The default ticket has no applicant number, so the holder is not the applicant and the line
  // names Invi_One.
  t.GetDistributionType(kRecordsHolder);
  // The log object is a singleton and outlives this test, while the handler writes into a local
  // list; it has to be disconnected before that list goes.
  QObject::disconnect(connection);
  EXPECT_TRUE(lines.contains("-- DistributionType: Invi_One")) << lines.join('|').toStdString();
}

TEST(TicketDerived, PerformanceIsTodayOnlyAtMidnightOfToday) {
  // Holds the clock at 15:00 on 3 May 2024. The whole date and time is compared with that day's
  // midnight, so a performance day stored as 18:00 of the same date does not count as today.
  ManualClockScope clock(QDateTime(QDate(2024, 5, 3), QTime(15, 0)));
  const std::pair<const char*, bool> cases[] = {
      {"2024-05-03 00:00:00", true},  {"2024-05-03", true},           {"2024-05-03 18:00:00", false},
      {"2024-05-02 00:00:00", false}, {"2024-05-04 00:00:00", false}, {"", false},
      {"0001-01-01 00:00:00", false},
  };
  for (const auto& [day, today] : cases) {
    API::ResponseTicket t;
    t.performance_day = QString::fromLatin1(day);
    EXPECT_EQ(t.IsPerformanceToday(), today) << day;
  }
}

TEST(TicketDerived, AdmissionWindowStandsOnThePerformanceDayAndMayRunPastMidnight) {
  for (const char* day : {"2024-05-01 00:00:00", "2024-05-01"}) {
    API::ResponseTicket t;
    t.performance_day = QString::fromLatin1(day);
    t.admission_start_time = "17:30";
    // Hours above 23 run on from the performance day: 25:30 is 24 hours and 1:30, so the window
    // ends at 01:30 on 2 May. A QTime could not hold that hour.
    t.admission_end_time = "25:30";
    EXPECT_EQ(t.AdmissionStartTime(), QDateTime(QDate(2024, 5, 1), QTime(17, 30))) << day;
    EXPECT_EQ(t.AdmissionEndTime(), QDateTime(QDate(2024, 5, 2), QTime(1, 30))) << day;
  }
}

TEST(PopupDerived, LastDisplayedDateIsStoredAsMidnight) {
  API::ResponsePopup p;
  EXPECT_TRUE(PinoDateTime::IsMinValue(p.LastDisplayedDate()));
  p.SetLastDisplayedDate(QDateTime(QDate(2024, 5, 3), QTime(21, 14, 5)));
  // The time 21:14:05 is cut off before storing, so two showings on one day leave the same text.
  EXPECT_EQ(p.last_displayed_day, "2024-05-03 00:00:00");
  EXPECT_EQ(p.LastDisplayedDate(), QDateTime(QDate(2024, 5, 3), QTime(0, 0)));
}

TEST(PopupDerived, TimingThatIsNoNumberShowsAtBothTimes) {
  // An empty text and "x" both fall back to 0, the same value that "0" gives.
  const std::pair<const char*, qint32> cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"", 0}, {"x", 0}};
  for (const auto& [text, timing] : cases) {
    API::ResponsePopup p;
    p.timing_to_display = QString::fromLatin1(text);
    EXPECT_EQ(p.TimingToDisplay(), timing) << text;
  }
}

TEST(RecordsJson, RepeatedTextsAreSeparateValuesForTheirRecords) {
  API::Response answer;
  ASSERT_TRUE(
      Json::Parse(QByteArray(R"({"data":{"ticket":[{"performance_name":"同じ公演","reservation_no":"A"},
                                      {"performance_name":"同じ公演","reservation_no":"B"}]}})"),
                  answer));
  auto& tickets = *answer.data.ticket;
  // Equal texts may share storage after reading; changing one has to leave the other ticket as it
  // was.
  tickets[0]->performance_name += QStringLiteral(" (変更)");
  EXPECT_EQ(tickets[1]->performance_name, QStringLiteral("同じ公演"));
  EXPECT_EQ(tickets[0]->performance_name, QStringLiteral("同じ公演 (変更)"));
}

TEST(AnswerLimits, TicketsWithoutAReservationNumberAreDroppedWhereverAListIsRead) {
  IssueLines issues;
  API::Response answer;
  // Three of the five objects have no usable number: an empty object, an empty text and a ticket
  // with only a name. The two kept ones stay in their order.
  ASSERT_TRUE(Json::Parse(QByteArray(R"({"status":true,"status_cd":200,"data":{"ticket":[
      {}, {"reservation_no":"R1","performance_name":"a"}, {"reservation_no":""},
      {"performance_name":"no number"}, {"reservation_no":"R2"}]}})"),
                          answer));
  ASSERT_TRUE(answer.data.ticket.has_value());
  QStringList kept;
  for (const auto& t : *answer.data.ticket) kept << t->reservation_no;
  EXPECT_EQ(kept, QStringList({"R1", "R2"}));
  EXPECT_TRUE(issues.any(QStringLiteral("cannot use")));
}

TEST(AnswerLimits, AListIsReadUpToItsLimitAndAFloodOfEmptyObjectsLeavesNothing) {
  struct Case {
    const char* name;
    const char* element;
    int count;
    qsizetype kept;
  };
  // With five elements too many the list stops at the limit and the rest are left out. The empty
  // objects are dropped for having no reservation number, so none of them is kept.
  const Case cases[] = {
      {"a flood of empty objects", "{}", 100000, 0},
      {"more tickets than a list holds", R"({"reservation_no":"R"})", Json::MaxListElements + 5,
       Json::MaxListElements},
      {"a list just at its limit", R"({"reservation_no":"R"})", Json::MaxListElements, Json::MaxListElements},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IssueLines issues;
    QByteArray text = R"({"status":true,"status_cd":200,"data":{"ticket":[)";
    for (int i = 0; i < c.count; ++i) {
      if (i) text += ',';
      text += c.element;
    }
    text += "]}}";
    API::Response answer;
    ASSERT_TRUE(Json::Parse(text, answer));
    ASSERT_TRUE(answer.data.ticket.has_value());
    EXPECT_EQ(answer.data.ticket->size(), c.kept);
    // The report depends on how many elements the text has and not on how many were kept; the list
    // of exactly the limit must stay without one.
    EXPECT_EQ(issues.any(QStringLiteral("longer than the limit")), c.count > int(Json::MaxListElements));
  }
}

// The reader checks the whole text, also the values it does not keep: an
// unknown key, a value of the wrong kind, a list element past the limit.
TEST(RecordsJson, TextThatIsNoJsonFailsWhereverTheFaultStands) {
  // The texts with a NUL need their lengths. Cut at the NUL they would fail for being unclosed,
  // and the test would pass without testing the NUL.
  const std::pair<const char*, QByteArray> cases[] = {
      {"bad literal under an unknown key", R"({"status_cd":200,"x":tru})"},
      {"leading zero under an unknown key", R"({"status_cd":200,"x":01})"},
      {"bad escape under an unknown key", R"({"status_cd":200,"x":"\q"})"},
      {"bad escape in an unknown key's name", R"({"status_cd":200,"\q":1})"},
      {"bracket mismatch under an unknown key", R"({"status_cd":200,"x":[1,{"a":2]]})"},
      {"missing comma under an unknown key", R"({"status_cd":200,"x":{"a":1 "b":2}})"},
      {"bad escape in a string where a number belongs", R"({"status_cd":"\x"})"},
      {"bad number where a text belongs", R"({"data":{"tel":1.e5}})"},
      {"bad literal in a nested record's unknown key", R"({"data":{"ticket":[{"reservation_no":"R1","y":nul}]}})"},
      {"missing comma between known keys", R"({"status":true "status_cd":200})"},
      {"unclosed list", R"({"data":{"ticket":[{"reservation_no":"R1"})"},
      {"text after the root", R"({"status_cd":200} {})"},
      {"a value after the root", R"({"status_cd":200}1)"},
      {"unescaped control character", "{\"data\":{\"tel\":\"a\tb\"}}"},
      {"NUL inside a text", QByteArray("{\"data\":{\"tel\":\"a\0b\"}}", 22)},
      {"NUL after a number", QByteArray("{\"status_cd\":200\0}", 18)},
      {"NUL between keys", QByteArray("{\"status_cd\":200,\0\"status\":true}", 32)},
      {"NUL after a literal", QByteArray("{\"status\":true\0}", 16)},
  };
  for (const auto& [name, text] : cases) {
    API::Response answer;
    answer.status_cd = 42;
    EXPECT_FALSE(Json::Parse(text, answer)) << name;
    // Several of these texts give a good status_cd of 200 before the fault. The 42 shows that
    // values read before a failure do not reach the caller's record.
    EXPECT_EQ(answer.status_cd, 42) << name;
  }
}

// Beyond the list limit the elements are still checked.
TEST(AnswerLimits, ElementsPastTheLimitAreStillCheckedForJson) {
  QByteArray text = R"({"data":{"ticket":[)";
  // Two good tickets more than the limit come before the broken one, so the fault lies in an
  // element that would not be kept anyway.
  for (int i = 0; i < Json::MaxListElements + 2; ++i) text += R"({"reservation_no":"R"},)";
  text += R"({"reservation_no":tru}]}})";
  API::Response answer;
  IssueLines issues;
  EXPECT_FALSE(Json::Parse(text, answer));
}

TEST(RecordsJson, KeysAndTextsWithEscapesReadAsTheirCharacters) {
  IssueLines issues;
  API::Response answer;
  ASSERT_TRUE(Json::Parse(
      QByteArray(R"({"status\u005fcd":200,"data":{"tel":"a\"b\\c\/\u3042\ud83c\udfab\n","aid":"\u0030"}})"),
      answer));
  EXPECT_EQ(answer.status_cd, 200);
  EXPECT_EQ(answer.data.tel, QStringLiteral("a\"b\\c/あ🎫\n"));
  EXPECT_EQ(answer.data.aid, QStringLiteral("0"));
  EXPECT_TRUE(issues.lines.isEmpty()) << issues.lines.join('|').toStdString();
}

// Empty texts, one-character flags and texts shared between records all read
// as their own values: empty is not "none", "0" is "0".
TEST(RecordsJson, EmptyTextsAndOneCharacterFlagsReadAsGiven) {
  API::Response answer;
  ASSERT_TRUE(Json::Parse(QByteArray(R"({"data":{"session_id":"","external_app_cd_flag":"2","ticket":[
      {"reservation_no":"A","performance_type":"0","seat_partition":"3","place_name":"","gate":"~"},
      {"reservation_no":"B","performance_type":"1","seat_partition":" ","place_name":"会場","gate":"\u007f"}]}})"),
                          answer));
  // An empty session id that was sent differs from the initial null, which means that no answer
  // has set one.
  EXPECT_FALSE(answer.data.session_id.isNull());
  EXPECT_TRUE(answer.data.session_id.isEmpty());
  EXPECT_EQ(answer.data.external_app_cd_flag, "2");
  const auto& a = *answer.data.ticket->at(0);
  const auto& b = *answer.data.ticket->at(1);
  EXPECT_EQ(a.performance_type, "0");
  EXPECT_EQ(b.performance_type, "1");
  EXPECT_TRUE(a.IsPerformanceTypeStandard());
  EXPECT_FALSE(b.IsPerformanceTypeStandard());
  EXPECT_EQ(a.seat_partition, "3");
  EXPECT_EQ(b.seat_partition, " ");
  EXPECT_FALSE(a.place_name.isNull());
  EXPECT_EQ(b.place_name, QStringLiteral("会場"));
  EXPECT_EQ(a.gate, "~");
  EXPECT_EQ(b.gate, QString(QChar(0x7f)));
}

// Numbers too long for 64 bits are numbers of the wrong size, not broken text.
TEST(RecordsJson, IntegersTooLongForAnyFieldKeepTheInitialValue) {
  IssueLines issues;
  API::Response answer;
  // The long number is good JSON, so it only leaves status_cd at 0 and is reported. The ones under
  // the unknown key x are passed over, and the text after them is still read.
  ASSERT_TRUE(Json::Parse(QByteArray(R"({"status_cd":123456789012345678901234567890,
      "x":[-18446744073709551616, 99999999999999999999],"data":{"tel":"t"}})"),
                          answer));
  EXPECT_EQ(answer.status_cd, 0);
  EXPECT_EQ(answer.data.tel, "t");
  EXPECT_TRUE(issues.any(QStringLiteral("Response.status_cd")));
  EXPECT_FALSE(Json::Parse(QByteArray(R"({"status_cd":1e400})"), answer));  // no number at all
}

// Bytes that are no UTF-8 inside a text stand for U+FFFD; outside, the text is no JSON.
TEST(RecordsJson, BytesThatAreNoUtf8InATextReadAsReplacementCharacters) {
  API::Response answer;
  // The literal is split after \xff because the b would otherwise be taken as another hex digit.
  // The bytes \xe3\x81 are a three-byte character without its last byte.
  ASSERT_TRUE(Json::Parse(QByteArray("{\"data\":{\"tel\":\"a\xff" "b\",\"aid\":\"\xe3\x81\"}}"), answer));
  EXPECT_EQ(answer.data.tel, QStringLiteral("a\uFFFDb"));
  // Leaves it to Qt how many replacement characters a cut sequence gives.
  EXPECT_EQ(answer.data.aid, QString::fromUtf8("\xe3\x81"));
  EXPECT_FALSE(Json::Parse(QByteArray("{\"data\":{\"tel\":\"a\"}\xff}"), answer));
}

// Garbage may nest far deeper than any record under a key the reader skips.
TEST(RecordsJson, DeepNestingUnderAnUnknownKeyIsWalkedWithoutRecursion) {
  // Deep enough that a reader calling itself for each level would run out of stack. First come
  // 100000 nested lists, then as many nested objects.
  const int depth = 100000;
  QByteArray text = R"({"status_cd":200,"x":)";
  text += QByteArray(depth, '[') + QByteArray(depth, ']');
  text += R"(,"y":)";
  for (int i = 0; i < depth; ++i) text += R"({"a":)";
  text += "1" + QByteArray(depth, '}') + R"(,"data":{"tel":"t"}})";
  API::Response answer;
  ASSERT_TRUE(Json::Parse(text, answer));
  EXPECT_EQ(answer.status_cd, 200);
  // The data stands after both nests, so reading it shows that the reader came out at the right
  // level.
  EXPECT_EQ(answer.data.tel, "t");
}

// An answer is read where it stands when its buffer has room after it; what
// that room holds is no part of the text.
TEST(RecordsJson, TheRoomAfterATextIsNeverReadAsText) {
  const QByteArray text = R"({"status_cd":200,"data":{"tel":"t"}})";
  // The first of these would turn status_cd into 500 if it were read; the quotes and the NULs
  // could mislead a search for the end of the text.
  for (const QByteArray& after : {QByteArray(R"(,"status_cd":500})"), QByteArray(80, '"'), QByteArray(80, '\0')}) {
    QByteArray buffer = Json::PaddedBuffer(text.size() + after.size());
    buffer.append(text).append(after);
    buffer.truncate(text.size());  // the room keeps the bytes after the text
    // Makes sure there is enough room for the text to be read in place, which is the case this
    // test is about.
    ASSERT_GE(buffer.capacity() - buffer.size(), Json::ReadPadding);
    API::Response answer;
    ASSERT_TRUE(Json::Parse(buffer, answer));
    EXPECT_EQ(answer.status_cd, 200);
    // The same text cut short, its last brace now in the room, is no JSON.
    buffer.truncate(text.size() - 1);
    API::Response cut;
    EXPECT_FALSE(Json::Parse(buffer, cut));
  }
}

// Room freed at the front of a buffer (a prefix removed) is no room after
// the text: only what follows the text counts as the reader's padding.
TEST(RecordsJson, RoomBeforeATextIsNotTakenForRoomAfterIt) {
  const QByteArray text = R"({"status_cd":200,"data":{"tel":"\u3042\u3044"}})";
  const qsizetype front = 4 * Json::ReadPadding;
  QByteArray buffer;
  // Reserves just the two parts. Once the front is removed, the buffer's capacity may still count
  // the freed bytes although they lie before the text, so capacity less size would promise room
  // that is not behind it.
  buffer.reserve(front + text.size());
  buffer.append(QByteArray(front, ' ')).append(text);
  buffer.remove(0, front);
  ASSERT_EQ(buffer, text);
  API::Response answer;
  ASSERT_TRUE(Json::Parse(buffer, answer));
  EXPECT_EQ(answer.data.tel, QStringLiteral("あい"));
}

// The texts of one answer are decoded side by side into shared blocks: each
// still reads as QString::fromUtf8 of its bytes would, ends in a NUL for
// utf16(), and is a value of its own.
TEST(ReadTexts, EveryTextReadsAsFromUtf8OfItsBytesAndEndsInNul) {
  const QByteArray texts[] = {
      "R00000001",
      "ベンチマーク公演 第1回",
      "\xEF\xBB\xBF" "byte order mark first",
      "\xF0\x9F\x8E\xAB ticket and 席",
      "ab",
      QByteArray(3000, 'x'),                  // longer than a block holds: a text of its own
      QByteArray("\xE6\x9D\xB1", 3).repeated(700),  // the same for a non-ASCII one
  };
  QByteArray text = R"({"data":{"ticket":[)";
  // The bytes go into the JSON unescaped, so a text added to the list must not contain a quote, a
  // backslash or a control character.
  for (const QByteArray& t : texts)
    text += R"({"reservation_no":")" + t + R"(","performance_name":")" + t + R"("},)";
  text.chop(1);
  text += "]}}";
  API::Response answer;
  ASSERT_TRUE(Json::Parse(text, answer));
  ASSERT_EQ(answer.data.ticket->size(), qsizetype(std::size(texts)));
  for (qsizetype i = 0; i < answer.data.ticket->size(); ++i) {
    // The expected value comes from Qt itself, including what it does with the byte order mark at
    // the start of the third text.
    const QString expected = QString::fromUtf8(texts[i]);
    SCOPED_TRACE(texts[i].left(40).toStdString());
    for (const QString* read : {&answer.data.ticket->at(i)->reservation_no,    // unique to its record
                                &answer.data.ticket->at(i)->performance_name}) {  // pooled
      EXPECT_EQ(*read, expected);
      EXPECT_EQ(read->utf16()[read->size()], 0);
    }
  }
}

TEST(ReadTexts, TextsOfOneAnswerChangeAloneAndOutliveTheAnswer) {
  // Enough texts to fill several blocks.
  QByteArray text = R"({"data":{"ticket":[)";
  // Each ticket gets its own number padded to three digits, such as R007 for i = 7, so a text
  // mixed up with its neighbour's is noticed.
  for (int i = 0; i < 60; ++i)
    text += (i ? "," : "") + QStringLiteral(R"({"reservation_no":"R%1-予約番号の続き","seat_no":"%1列"})")
                                  .arg(i, 3, 10, QLatin1Char('0'))
                                  .toUtf8();
  text += "]}}";
  auto expected = [](int i) { return QStringLiteral("R%1-予約番号の続き").arg(i, 3, 10, QLatin1Char('0')); };
  QString kept;
  {
    API::Response answer;
    ASSERT_TRUE(Json::Parse(text, answer));
    auto& tickets = *answer.data.ticket;
    ASSERT_EQ(tickets.size(), 60);
    // Copied while the answer lives and read after it is gone: the shared storage has to last as
    // long as any text in it.
    kept = tickets[30]->reservation_no;
    // Six tickets are changed in six ways: appending, writing one character, growing, writing
    // through data(), squeezing and clearing. Each is a different way in which a text could
    // disturb the storage it shares.
    tickets[0]->reservation_no += QStringLiteral("追加");
    tickets[1]->reservation_no[0] = QLatin1Char('X');
    tickets[2]->reservation_no.resize(40, QLatin1Char('#'));
    tickets[3]->reservation_no.data()[1] = u'9';
    tickets[4]->reservation_no.squeeze();
    tickets[5]->reservation_no.clear();
    EXPECT_EQ(tickets[0]->reservation_no, expected(0) + QStringLiteral("追加"));
    EXPECT_EQ(tickets[1]->reservation_no, QStringLiteral("X") + expected(1).mid(1));
    // The text has 12 characters, so growing it to 40 adds 28 fill characters.
    EXPECT_EQ(tickets[2]->reservation_no, expected(2).leftJustified(40, QLatin1Char('#')));
    QString changed = expected(3);
    changed[1] = u'9';
    EXPECT_EQ(tickets[3]->reservation_no, changed);
    EXPECT_EQ(tickets[4]->reservation_no, expected(4));
    EXPECT_TRUE(tickets[5]->reservation_no.isEmpty());
    // The texts nobody changed have to be intact, because a write into shared storage would show
    // up in them.
    for (int i = 6; i < 60; ++i) {
      EXPECT_EQ(tickets[i]->reservation_no, expected(i)) << i;
      EXPECT_EQ(tickets[i]->seat_no, QStringLiteral("%1列").arg(i, 3, 10, QLatin1Char('0'))) << i;
    }
  }
  // The answer is gone; the text kept from it still reads, and, now alone,
  // grows in place of the texts that stood after it.
  EXPECT_EQ(kept, expected(30));
  kept += QString(200, QLatin1Char('+'));
  EXPECT_EQ(kept, expected(30) + QString(200, QLatin1Char('+')));
  EXPECT_EQ(kept.utf16()[kept.size()], 0);
}

// Texts dropped while the answer is read (a key given twice, a ticket the
// list refuses) give their share of the block back, and once the answer is
// gone each text left counts exactly once: the last one left stands alone.
TEST(ReadTexts, EachTextLeftCountsOnceOnItsBlock) {
  const QByteArray text = R"({"data":{"tel":"電話番号その一","tel":"電話番号その二","ticket":[
      {"performance_name":"公演A","place_name":"会場X"},
      {"reservation_no":"R1","performance_name":"公演A","place_name":"会場X"},
      {"reservation_no":"R2","performance_name":"公演A","place_name":"会場Y"}]}})";
  QString tel, name, place;
  {
    API::Response answer;
    ASSERT_TRUE(Json::Parse(text, answer));
    ASSERT_EQ(answer.data.ticket->size(), 2);
    // Three copies from different fields, taken before the answer goes. Afterwards they are the
    // only users left of whatever storage they share.
    tel = answer.data.tel;
    name = answer.data.ticket->at(1)->performance_name;
    place = answer.data.ticket->at(1)->place_name;
  }
  // A key given twice keeps its last value. The ticket without a number was dropped, so at(1)
  // above is R2.
  EXPECT_EQ(tel, QStringLiteral("電話番号その二"));
  EXPECT_EQ(name, QStringLiteral("公演A"));
  EXPECT_EQ(place, QStringLiteral("会場Y"));
  EXPECT_FALSE(tel.isDetached());  // the three share one block
  name.clear();
  place.clear();
  // With the other two cleared, tel has to be the only user left. Had a dropped text, or the
  // answer, kept its share, the block would still count as shared here.
  EXPECT_TRUE(tel.isDetached());
  tel[0] = QLatin1Char('T');  // changed where it stands
  EXPECT_EQ(tel, QStringLiteral("T話番号その二"));
}
