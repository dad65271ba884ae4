#pragma once
// The generators of the committed state-file fixtures. Each fixture is
// checked against its generator by a test; run that test with
// TESSERA_REGENERATE_FIXTURES=1 to write them again.

#include <QList>
#include <QPair>

#include "LegacyFixture.h"
#include "StoreSandbox.h"

// The first JSON generation's data file: the text of state.json, encrypted
// and in Base64 as every JSON generation wrote it.
inline QByteArray JsonGenerationDataFile() {
  const QByteArray plain = ReadBytes(FixturePath(QStringLiteral("generations/state.json"))).trimmed();
  return StateCipher::toBase64(StateCipher::derive(FixtureKey()).encrypt(plain).value());
}

// The legacy binary generation: the MS-NRBF graph, raw AES, ASCII salt.
inline QByteArray LegacyGenerationDataFile() {
  return StateCipher::derive(FixtureLegacyKey(), StateCipher::SaltEncoding::Ascii)
      .encrypt(BuildLegacyAppData())
      .value();
}

// A state with something in every kind of stored field, for the golden file.
inline AppInfo GoldenRecord() {
  AppInfo info;
  info.LoginTel = QStringLiteral("09012345678");
  info.SessionId = QStringLiteral("sess-golden");
  info.SessionIdTime = QStringLiteral("2026-12-23 10:00:00");
  info.aid = QStringLiteral("aid-golden");
  Wire::ResponseNews news;
  news.id = 7;
  news.title = QStringLiteral("お知らせ");
  news.links = {{QStringLiteral("詳細"), QStringLiteral("https://example.jp/n/7")}};
  info.News = {news};
  auto ticket = std::make_shared<Wire::ResponseTicket>();
  ticket->performance_id = 701;
  ticket->performance_name = QStringLiteral("冬の公演 \"特別\"\n二部");
  ticket->reservation_no = QStringLiteral("R0001");
  ticket->reservation_user_tell = info.LoginTel;
  ticket->IsInAccident = true;  // never stored
  ticket->AccidentEndDate = QDateTime(QDate(2026, 12, 24), QTime(0, 0));
  auto invitation = std::make_shared<Wire::ResponseInvitation>();
  invitation->invitation_reservation_no = QStringLiteral("R0001002");
  invitation->price = 8800;
  ticket->invitation = {invitation};
  Wire::ResponseFellow fellow;
  fellow.fellow_user_tell = QStringLiteral("08011112222");
  fellow.invitation_reservation_no = QStringLiteral("R0001002");
  ticket->fellow = {fellow};
  Wire::ResponsePopup popup;
  popup.id = QStringLiteral("p1");
  popup.IsChecked = true;
  ticket->popup = {popup};
  info.AvailableTickets = {ticket};
  info.CurrentTicket = ticket;  // never stored
  info.AccidentPasscode = QStringLiteral("4649");
  info.AccidentDats = {{QStringLiteral("R0001"), QStringLiteral("2026-12-24 00:00:00")}};
  info.IntervalAuthConfirmTime = 300;
  info.LastEnteredPerformanceID = 690;
  info.CustomerDat.last_name = QStringLiteral("山田");  // never stored
  info.EntranceAuth.insert(QStringLiteral("R0001"), true);
  info.ErrorMessageTexts.insert(311, QStringLiteral("再ログイン"));
  Wire::TicketInvitation item;
  item.ticket = ticket;
  item.invitation = invitation;
  item.CompletionTimeOffline = QStringLiteral("2026/12/23 18:00:00");
  item.ReservationNo = invitation->invitation_reservation_no;
  info.EntranceOfflineTickets = {{{item}, true}};
  info.PopupConfirmOfflineDats = {
      {QStringLiteral("sess-golden"), QStringLiteral("R0001"), QStringLiteral("p1")}};
  info.CompletionImgDats = {{QStringLiteral("701.png"), QStringLiteral("2026-12-01 00:00:00"), 3}};
  info.ErrorLogOffline = QStringLiteral("log line");
  return info;
}

inline QByteArray GoldenDataFile() {
  AppInfoFiles files(QStringLiteral("/nonexistent"));
  files.UseKey(FixtureKey());
  return files.EncryptToText(GoldenRecord().ToJsonText()).value();
}

// Every committed fixture with its generator.
inline QList<QPair<QString, QByteArray>> GeneratedFixtures() {
  return {
      {QStringLiteral("generations/app_data5j.dat"), JsonGenerationDataFile()},
      {QStringLiteral("generations/app_data4.dat"), LegacyGenerationDataFile()},
      {QStringLiteral("golden/state.json"), GoldenRecord().ToJsonText() + '\n'},
      {QStringLiteral("golden/app_data6j.dat"), GoldenDataFile()},
  };
}
