/*
 * Checks what the two halves of a reset remove and what outlives them, in memory and in the stored
 * file. box.start() loads the record and hands out a reference to it, and the replaceable
 * functions in AppInfo::seams() let a test note the side effects in order. ResetDatA ends the
 * sign-in and ResetDatB empties the data; run in that order they leave unsent offline entries in
 * HeldOfflineQueues. Set later returns those to the same number or drops them for another, while
 * deleting the account keeps none.
 */
#include <gtest/gtest.h>

#include "StoreFixtures.h"

namespace {

// Builds a queue entry with one ticket. The item's own number is the reservation number plus
// "001", so entry("E1") is found as "E1001" in the checks below.
Wire::OfflineDat entry(const char* reservationNo) {
  Wire::TicketInvitation item;
  item.ticket = std::make_shared<Wire::ResponseTicket>();
  item.ticket->reservation_no = QString::fromLatin1(reservationNo);
  item.ReservationNo = QString::fromLatin1(reservationNo) + QStringLiteral("001");
  item.CompletionTimeOffline = QStringLiteral("2026/12/23 18:00:00");
  return {{item}, false};
}

// value(0) gives a default item for an entry without tickets, so such an entry shows as an empty
// string in the comparison instead of reading past the end.
QStringList keysOf(const QList<Wire::OfflineDat>& queue) {
  QStringList out;
  for (const auto& e : queue) out << e.tickets.value(0).ReservationNo;
  return out;
}

// A signed-in holder with something in every field a reset touches.
AppInfo& signedInWithEverything(StoreSandbox& box) {
  AppInfo& info = box.start();
  info = GoldenRecord();
  info.IsDisplayedLoginTutorialSMS = true;
  info.PermissionErrLog = true;
  info.IsDisplayedTopBatchHint = info.IsDisplayedTopSingleHint = true;
  info.IsDisplayedEntrylHint = info.IsDisplayedDetailHint = true;
  // The used and revoked lists get the same tickets as the available one. That is enough here,
  // since a reset has to empty each list whatever it holds.
  info.UsedTickets = info.AvailableTickets;
  info.RevokedTickets = info.AvailableTickets;
  info.AccidentLogs = {{QStringLiteral("a"), QStringLiteral("s"), QStringLiteral("t"), QStringLiteral("c"),
                        QStringLiteral("p")}};
  info.CustomerDatRecorded = QStringLiteral("2026-01-31 10:00:00");
  info.LastEnteredPerformanceTime = QStringLiteral("2026-12-01 18:00:00");
  info.BundleOfflineTickets = {entry("B1")};
  // Saved while full, so that a reset which forgot to save would leave the old values to be found
  // in the file.
  info.Save();
  return info;
}

}  // namespace

TEST(AppInfoReset, ResetDatASignsOutAndKeepsTheData) {
  ManualClockScope clock;
  StoreSandbox box;
  QStringList debug;
  // The hook is in place before the record is filled. The exact comparison below therefore also
  // requires that starting and saving write nothing to it.
  AppInfo::seams().debugLog = [&](const QString& line) { debug << line; };
  AppInfo& info = signedInWithEverything(box);
  info.ResetDatA();
  EXPECT_EQ(debug, QStringList({"ResetDatA()"}));
  // isNull is stricter than the comparison used for the session fields: in Qt a null string equals
  // "", so only this check tells a cleared value from an empty one.
  EXPECT_TRUE(info.LoginTel.isNull());
  EXPECT_TRUE(info.aid.isNull());
  EXPECT_EQ(info.SessionId, QStringLiteral(""));
  EXPECT_EQ(info.SessionIdTime, QStringLiteral(""));
  EXPECT_FALSE(info.IsDisplayedLoginTutorialSMS);
  EXPECT_EQ(info.AvailableTickets.size(), 1);
  EXPECT_TRUE(info.PermissionErrLog);
  EXPECT_EQ(box.start().SessionId, QStringLiteral(""));  // saved
}

TEST(AppInfoReset, ResetDatBEmptiesTheDataAndKeepsWhatSurvivesResets) {
  ManualClockScope clock;
  StoreSandbox box;
  QStringList calls;
  AppInfo::seams().debugLog = [&](const QString& line) { calls << line; };
  AppInfo::seams().deleteCompletionImagesAll = [&] {
    // The files go while the index still names them.
    calls << QStringLiteral("delete images of %1").arg(AppInfo::instance().CompletionImgDats.size());
  };
  AppInfo::seams().resetTopScreenState = [&] { calls << QStringLiteral("top reset"); };
  // plaintext() reads the stored file, so "saved=1" means that the emptied lists had already been
  // written when the scene was discarded. Discarding before the save would give 0.
  AppInfo::seams().discardPreparedScene = [&] {
    calls << QStringLiteral("scene discarded, saved=%1")
                 .arg(box.plaintext().contains("\"AvailableTickets\":[]"));
  };
  AppInfo& info = signedInWithEverything(box);
  info.ResetDatB();
  // The order matters as much as the calls: the images go first, and the scene goes last, after
  // the save.
  EXPECT_EQ(calls,
            QStringList({"ResetDatB()", "delete images of 1", "top reset", "scene discarded, saved=1"}));
  EXPECT_EQ(info.CustomerDatRecorded, QStringLiteral("0001-01-01 00:00:00"));
  EXPECT_EQ(info.CustomerDat.sex, -1);
  EXPECT_TRUE(info.CustomerDat.last_name.isEmpty());
  for (const auto* list : {&info.AvailableTickets, &info.UsedTickets, &info.RevokedTickets})
    EXPECT_TRUE(list->isEmpty());
  EXPECT_FALSE(info.CurrentTicket);
  EXPECT_TRUE(info.News.isEmpty());
  EXPECT_TRUE(info.AccidentDats.isEmpty());
  EXPECT_TRUE(info.AccidentLogs.isEmpty());
  EXPECT_TRUE(info.CompletionImgDats.isEmpty());
  EXPECT_TRUE(info.ErrorLogOffline.isEmpty());
  for (bool flag : {info.PermissionErrLog, info.IsDisplayedTopBatchHint, info.IsDisplayedTopSingleHint,
                    info.IsDisplayedEntrylHint, info.IsDisplayedDetailHint})
    EXPECT_FALSE(flag);
  // The record's own queues are empty in the file, as the reset always left them ...
  EXPECT_TRUE(info.EntranceOfflineTickets.isEmpty());
  EXPECT_TRUE(info.BundleOfflineTickets.isEmpty());
  EXPECT_TRUE(info.PopupConfirmOfflineDats.isEmpty());
  // ... and what survives both resets is still there.
  EXPECT_EQ(info.IntervalAuthConfirmTime, 300);
  EXPECT_EQ(info.LastEnteredPerformanceTime, QStringLiteral("2026-12-01 18:00:00"));
  EXPECT_EQ(info.LastEnteredPerformanceID, 690);
  EXPECT_EQ(info.AccidentPasscode, QStringLiteral("4649"));
  EXPECT_EQ(info.ErrorMessageTexts.value(311), QStringLiteral("再ログイン"));
  EXPECT_EQ(info.LoginTel, QStringLiteral("09012345678"));  // ResetDatB alone does not sign out
}

// An expired session (311) resets both parts; entries made at the gate that
// the server has not received must not go with it.
TEST(AppInfoReset, OfflineEntriesOutliveASignOutAndReturnToTheSameNumber) {
  ManualClockScope clock;
  StoreSandbox box;
  AppInfo& info = signedInWithEverything(box);
  info.EntranceOfflineTickets = {entry("E1"), entry("E2")};
  info.Save();
  info.ResetDatA();
  info.ResetDatB();
  EXPECT_TRUE(info.EntranceOfflineTickets.isEmpty());  // nothing the upload chain could send signed out

  AppInfo& restarted = box.start();  // held in the file, across a restart
  // ResetDatA has already cleared LoginTel, so the held queues carry the number themselves. A
  // later sign-in is compared with this copy.
  EXPECT_EQ(restarted.HeldOfflineQueues.tel, QStringLiteral("09012345678"));
  EXPECT_EQ(keysOf(restarted.HeldOfflineQueues.EntranceOfflineTickets), QStringList({"E1001", "E2001"}));

  // The login flow stores the aid first, then the number with its new session.
  restarted.Set(QString(), QString(), QStringLiteral("aid-2"));
  EXPECT_TRUE(restarted.EntranceOfflineTickets.isEmpty());
  restarted.EntranceOfflineTickets = {entry("E3")};  // queued after the sign-out
  restarted.Set(QStringLiteral("09012345678"), QStringLiteral("sess-new"), QString());
  // The returned entries go in front of the one queued since, which keeps the order in which they
  // were made: E1, E2, then E3.
  EXPECT_EQ(keysOf(restarted.EntranceOfflineTickets), QStringList({"E1001", "E2001", "E3001"}));
  EXPECT_EQ(keysOf(restarted.BundleOfflineTickets), QStringList({"B1001"}));
  ASSERT_EQ(restarted.PopupConfirmOfflineDats.size(), 1);
  // A held confirmation comes back with the session of the new sign-in in place of the ended one;
  // its popup_id is unchanged.
  EXPECT_EQ(restarted.PopupConfirmOfflineDats[0].session_id, QStringLiteral("sess-new"));
  EXPECT_EQ(restarted.PopupConfirmOfflineDats[0].popup_id, QStringLiteral("p1"));
  EXPECT_TRUE(restarted.HeldOfflineQueues.isEmpty());
  EXPECT_EQ(keysOf(box.start().EntranceOfflineTickets), QStringList({"E1001", "E2001", "E3001"}));
}

TEST(AppInfoReset, HeldOfflineEntriesAreDroppedWhenAnotherNumberSignsIn) {
  ManualClockScope clock;
  StoreSandbox box;
  AppInfo& info = signedInWithEverything(box);
  info.ResetDatA();
  info.ResetDatB();
  // Something must be held at this point, or the empty queues checked below would prove nothing
  // about dropping.
  ASSERT_FALSE(info.HeldOfflineQueues.isEmpty());
  info.Set(QStringLiteral("07099998888"), QStringLiteral("sess-other"), QString());
  EXPECT_TRUE(info.HeldOfflineQueues.isEmpty());
  EXPECT_TRUE(info.EntranceOfflineTickets.isEmpty());
  EXPECT_TRUE(info.BundleOfflineTickets.isEmpty());
  EXPECT_TRUE(info.PopupConfirmOfflineDats.isEmpty());
  EXPECT_TRUE(box.start().HeldOfflineQueues.isEmpty());
}

TEST(AppInfoReset, StartingTheVerificationOverKeepsTheHeldEntries) {
  ManualClockScope clock;
  StoreSandbox box;
  AppInfo& info = signedInWithEverything(box);
  info.ResetDatA();
  info.ResetDatB();
  // Empty strings are given values, unlike null ones, so this does overwrite the fields. An empty
  // number must count neither as the same holder nor as another one.
  info.Set(QStringLiteral(""), QStringLiteral(""), QStringLiteral(""));  // not a sign-in
  EXPECT_EQ(info.HeldOfflineQueues.tel, QStringLiteral("09012345678"));
  EXPECT_FALSE(info.HeldOfflineQueues.isEmpty());
}

TEST(AppInfoReset, AFileWithHeldEntriesStaysReadableByTheFieldRules) {
  ManualClockScope clock;
  StoreSandbox box;
  AppInfo& info = signedInWithEverything(box);
  info.ResetDatA();
  info.ResetDatB();
  const QByteArray text = box.plaintext();
  // The queues of the record are written as the reset leaves them; the held
  // ones come under a key of their own after every other field of the
  // record (only the outage clock's mark, added later still, follows).
  EXPECT_TRUE(text.contains(
      "\"EntranceOfflineTickets\":[],\"BundleOfflineTickets\":[],\"PopupConfirmOfflineDats\":[]"));
  // The leading comma and the neighbouring key pin the position as well as the content: the held
  // object follows ErrorLogOffline directly and begins with the number.
  EXPECT_TRUE(text.contains(",\"ErrorLogOffline\":\"\",\"HeldOfflineQueues\":{\"tel\":\"09012345678\""));
  EXPECT_TRUE(text.contains("]},\"AccidentClockMark\":\""));
  EXPECT_TRUE(text.endsWith("\"}"));
}

TEST(AppInfoDeleteAccount, OnlyAConfirmedDeletionThatTheServerAcceptsResetsTheState) {
  struct Case {
    const char* name;
    bool confirm;
    int status;
    QStringList calls;
    bool reset;
  };
  // The accepted case fixes the sequence: sign out, change to the login, empty the data, and only
  // then hide the loading display. Both failures show their own code and skip all of that. Status
  // 0 in the first case is never sent, because without a confirmation the server is not asked.
  const Case cases[] = {
      {"closed without confirming", false, 0, {"confirm"}, false},
      {"accepted",
       true,
       200,
       {"confirm", "loading", "delete aid-golden sess-golden", "Del Account Start", "ResetDatA()",
        "sms login", "ResetDatB()", "hide loading"},
       true},
      {"refused",
       true,
       344,
       {"confirm", "loading", "delete aid-golden sess-golden", "error 344", "hide loading"},
       false},
      {"no connection",
       true,
       501,
       {"confirm", "loading", "delete aid-golden sess-golden", "error 501", "hide loading"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClockScope clock;
    StoreSandbox box;
    QStringList calls;
    auto& s = AppInfo::seams();
    s.debugLog = [&](const QString& line) { calls << line; };
    // The confirmation and the server's answer are both given inside the call, so the whole chain
    // has run by the time DeleteAccount returns and the list can be compared at once.
    s.confirmDeleteAccount = [&](std::function<void()> onConfirm) {
      calls << QStringLiteral("confirm");
      if (c.confirm) onConfirm();
    };
    s.showLoading = [&] { calls << QStringLiteral("loading"); };
    s.hideLoading = [&] { calls << QStringLiteral("hide loading"); };
    s.deleteUserInfo = [&](const QString& aid, const QString& session, std::function<void(int)> answer) {
      calls << QStringLiteral("delete %1 %2").arg(aid, session);
      answer(c.status);
    };
    s.showError = [&](int code) { calls << QStringLiteral("error %1").arg(code); };
    s.changeToSmsLogin = [&] { calls << QStringLiteral("sms login"); };
    AppInfo& info = signedInWithEverything(box);
    // An accepted deletion runs both resets, as an expired session does, and the record is filled
    // with offline entries. It must nevertheless end with nothing held.
    info.DeleteAccount();
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(info.SessionId.isEmpty(), c.reset);
    EXPECT_EQ(info.AvailableTickets.isEmpty(), c.reset);
    // The account is gone: nothing it queued is kept for a later sign-in.
    EXPECT_TRUE(info.HeldOfflineQueues.isEmpty());
  }
}
