// Sample holders, performances and news placed around the current time, so a
// fresh demo always has doors open right now, something later today and
// tomorrow, a period performance, used tickets, QR tickets and companions.
#include "devserver/DevService.h"

#include <algorithm>

namespace {

constexpr const char* kDemoTel = DevService::DemoTel;
constexpr const char* kFriendTel = "08011112222";
// The holder whose tickets carry the organisers' notices and resale periods.
constexpr const char* kNoticeTel = DevService::NoticeTel;

QString day(const QDateTime& t) {
  return t.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}
QString hm(const QTime& t) {
  return t.toString(QStringLiteral("HH:mm"));
}
// Time of day of t on the day of base; past midnight the hours go on (25:30).
QString hm24(const QDateTime& base, const QDateTime& t) {
  const qint64 days = base.date().daysTo(t.date());
  const qint64 hours = std::max<qint64>(0, days * 24 + t.time().hour());
  return QStringLiteral("%1:%2")
      .arg(hours, 2, 10, QLatin1Char('0'))
      .arg(t.time().minute(), 2, 10, QLatin1Char('0'));
}

// Every key the ticket lists send, at its initial value, in record order.
QJsonObject baseTicket() {
  return QJsonObject{
      {"performance_status", 0},
      {"performance_id", 0},
      {"performance_detail_id", 0},
      {"artist_name", ""},
      {"performance_type", "0"},
      {"performance_start_day", ""},
      {"performance_end_day", ""},
      {"performance_name", ""},
      {"place_name", ""},
      {"performance_day", ""},
      {"off_line", 0},
      {"invitation_flag", 0},
      {"popup_flag", 0},
      {"user_info_flag", 0},
      {"promoter_code", "P001"},
      {"performance_num", ""},
      {"open_time", ""},
      {"start_time", ""},
      {"ticket_info", ""},
      {"reservation_no", ""},
      {"seat_partition", "1"},
      {"seat_schedule", ""},
      {"member_type", ""},
      {"member_no", ""},
      {"admission_link", "0"},
      {"child_admission", "0"},
      {"admission_type", 1},
      {"admission_start_time", ""},
      {"admission_end_time", ""},
      {"external_app_url", ""},
      {"external_app_cd", ""},
      {"external_app_nm", ""},
      {"external_app_short_nm", ""},
      {"is_root", false},
      {"ticket_type", ""},
      {"seat_type", ""},
      {"ticket_type_name", "一般"},
      {"seat_type_name", "S席"},
      {"gate", ""},
      {"seat_area", ""},
      {"seat_no", ""},
      {"price", 0},
      {"price_displayed_flag", 0},
      {"image_last_update", ""},
      {"ticket_bar_color", ""},
      {"font_color", ""},
      {"background_color", ""},
      {"background_color2", ""},
      {"fingerprint_color", ""},
      {"snatch_direction", 1},
      {"invitation", QJsonArray()},
      {"reservation_user_name", "デモ 太郎"},
      {"reservation_user_tell", kDemoTel},
      {"resale_start_time", ""},
      {"resale_end_time", ""},
      {"resale_displayed", "0"},
      {"resale_popup", QJsonArray()},
      {"completion_time", ""},
      {"bundle", 0},
      {"bundle_status", 0},
      {"bundle_type", ""},
      {"bundle_name", ""},
      {"bundle_button_label", ""},
      {"bundle_page_title", ""},
      {"bundle_background_text_jp", ""},
      {"bundle_background_text_en", ""},
      {"bundle_attention_text", ""},
      {"bundle_completion_time", ""},
      {"bundle_color", ""},
      {"passphrase", ""},
      {"passphrase_bg", ""},
      {"passphrase_img", QJsonArray()},
      {"status", 0},
      {"reservation_user_no", ""},
      {"fellow", QJsonArray()},
      {"popup", QJsonArray()},
      {"is_masked_performance", 0},
  };
}

QJsonObject invitation(const QString& number, const QString& seat, const QString& holder = {},
                       int status = 0) {
  return QJsonObject{{"invitation_reservation_no", number},
                     {"invitation_user_tell", holder},
                     {"seat_area", "1階 A列"},
                     {"seat_no", seat},
                     {"gate", "東ゲート"},
                     {"ticket_type", ""},
                     {"seat_type", ""},
                     {"ticket_type_name", "一般"},
                     {"seat_type_name", "S席"},
                     {"ticket_info", ""},
                     {"price", 8800},
                     {"completion_time", ""},
                     {"bundle_type", ""},
                     {"bundle_name", ""},
                     {"bundle_status", 0},
                     {"bundle_completion_time", ""},
                     {"bundle_color", ""},
                     {"status", status}};
}

QJsonObject fellow(const QString& name, const QString& tel, int status, const QString& invNo) {
  return QJsonObject{{"fellow_user_name", name},
                     {"fellow_user_tell", tel},
                     {"fellow_user_status", status},
                     {"member_no", ""},
                     {"hasInvitationUserTel", !invNo.isEmpty()},
                     {"invitation_reservation_no", invNo}};
}

QJsonObject popup(const QString& id, const QString& title, const QString& text, int timing, int count,
                  int agreement, const QDateTime& now) {
  return QJsonObject{{"id", id},
                     {"title", title},
                     {"text", text},
                     {"button_label", "確認しました"},
                     {"shedule_display_type", "0"},
                     {"schedule_display_startdatetime", DevService::ServerPattern(now.addDays(-1))},
                     {"schedule_display_enddatetime", DevService::ServerPattern(now.addDays(7))},
                     {"timing_to_display", QString::number(timing)},
                     {"display_count_type", QString::number(count)},
                     {"popup_agreement_type", QString::number(agreement)},
                     {"links", QJsonArray{QJsonObject{{"link_text", "公演ページ"},
                                                      {"link_url", "https://example.com/performance"}}}}};
}

// A standard performance (detail 1) of the demo holder with what every sample
// names: the performance, its venue, its day and the reservation number; the
// rest at baseTicket()'s values.
QJsonObject performance(int id, const char* name, const char* place, const QString& performanceDay,
                        const char* reservationNo) {
  QJsonObject t = baseTicket();
  t["performance_id"] = id;
  t["performance_detail_id"] = 1;
  t["performance_name"] = name;
  t["place_name"] = place;
  t["performance_day"] = performanceDay;
  t["reservation_no"] = reservationNo;
  return t;
}

// Bought by the holder whose tickets carry the organisers' notices.
void noticeHolders(QJsonObject& t) {
  t["reservation_user_tell"] = kNoticeTel;
  t["reservation_user_name"] = "告知 四郎";
}

// A resale period: open from start to end, its result announced from announce to announceEnd.
QJsonArray resalePeriod(const char* id, const QDateTime& start, const QDateTime& end,
                        const QDateTime& announce, const QDateTime& announceEnd) {
  return QJsonArray{QJsonObject{{"id", id},
                                {"start_time", DevService::ServerPattern(start)},
                                {"end_time", DevService::ServerPattern(end)},
                                {"announce_time", DevService::ServerPattern(announce)},
                                {"announce_end_time", DevService::ServerPattern(announceEnd)}}};
}

}  // namespace

void DevService::SeedSample(const QDateTime& now) {
  std::lock_guard lock(mutex_);
  const QDateTime today(now.date(), QTime(0, 0));
  std::erase_if(state_.reservations, [](const QJsonObject& r) {
    return r.value("reservation_no").toString().startsWith(QLatin1String("S"));
  });
  auto add = [&](QJsonObject t) { state_.reservations.push_back(std::move(t)); };

  // Doors open right now: single admission, two companion tickets (one handed
  // to a friend and received), organiser popups at start-up and before entry.
  {
    QJsonObject t =
        performance(101, "テッセラ ライブ 2026 東京公演", "東京ガーデンホール", day(now), "S1001");
    const QDateTime opened = std::max(today, now.addSecs(-3600));
    t["open_time"] = hm(opened.time());
    t["start_time"] = hm24(now, now.addSecs(1800));
    t["admission_start_time"] = hm(opened.time());
    t["admission_end_time"] = hm24(now, now.addSecs(4 * 3600));
    t["invitation_flag"] = 1;
    // The popups stay in the record, switched off: the demo holder's paths
    // go straight to the entry screen (the notices holder has them on).
    t["popup_flag"] = 0;
    t["off_line"] = 1;
    t["gate"] = "東ゲート";
    t["seat_area"] = "1階 A列";
    t["seat_no"] = "10番";
    t["price"] = 8800;
    t["price_displayed_flag"] = 1;
    t["ticket_bar_color"] = "#3A7BD5";
    t["image_last_update"] = ServerPattern(today);
    t["invitation"] = QJsonArray{invitation("S1001002", "11番"), invitation("S1001003", "12番", kFriendTel)};
    t["fellow"] =
        QJsonArray{fellow("友人 花子", kFriendTel, 2, "S1001003"), fellow("同行 一郎", "07033334444", 0, "")};
    t["popup"] = QJsonArray{
        popup("P101-1", "ご来場の皆さまへ", "本日の公演は予定どおり開催いたします。", 1, 1, 0, now),
        popup("P101-2", "入場前のご確認", "入場時は本人確認書類をご用意ください。\n最後までお読みください。",
              2, 0, 1, now)};
    add(t);
  }
  // Later today: batch admission, the applicant enters for everyone. (The
  // customer data and the distribution prompt are the notices holder's.)
  {
    QJsonObject t = performance(102, "テッセラ シンフォニー 夜公演", "みなとみらいホール", day(now), "S1002");
    t["open_time"] = hm24(now, now.addSecs(3 * 3600));
    t["start_time"] = hm24(now, now.addSecs(4 * 3600));
    t["admission_start_time"] = hm24(now, now.addSecs(3 * 3600));
    t["admission_end_time"] = "26:00";
    t["image_last_update"] = ServerPattern(today.addDays(-1));
    t["admission_type"] = 2;
    t["invitation_flag"] = 1;
    t["child_admission"] = "1";
    t["seat_area"] = "2階 C列";
    t["seat_no"] = "5番";
    t["invitation"] = QJsonArray{invitation("S1002002", "6番"), invitation("S1002003", "7番")};
    add(t);
  }
  // Tomorrow: a QR ticket with a bundle item, a seat published a minute
  // after start and a resale period.
  {
    QJsonObject t = performance(103, "テッセラ フェス DAY2", "幕張メッセ", day(now.addDays(1)), "S1003");
    t["performance_detail_id"] = 2;
    t["open_time"] = "10:00";
    t["start_time"] = "11:00";
    t["admission_start_time"] = "09:30";
    t["admission_end_time"] = "18:00";
    t["admission_link"] = "1";
    t["bundle"] = 1;
    t["bundle_type"] = "グッズ";
    t["bundle_name"] = "オリジナルタオル";
    t["bundle_color"] = "#E0A030";
    t["seat_partition"] = "3";
    t["seat_schedule"] = ServerPattern(now.addSecs(60));  // published a minute after start
    t["resale_displayed"] = "1";
    t["resale_start_time"] = ServerPattern(now.addDays(-1));
    t["resale_end_time"] = ServerPattern(now.addDays(1));
    // A period that opens tomorrow: no popup yet (the notices holder has open ones).
    t["resale_popup"] =
        resalePeriod("R103-1", now.addDays(1), now.addDays(3), now.addDays(4), now.addDays(6));
    t["external_app_cd"] = "ART01";
    t["external_app_nm"] = "テッセラ アーティストアプリ";
    t["external_app_short_nm"] = "アーティスト";
    t["external_app_url"] = "https://example.com/artist-app";
    add(t);
  }
  // A period performance running this week.
  {
    QJsonObject t =
        performance(104, "テッセラ アート展", "上野 森の美術館", ServerPattern(today.addDays(-2)), "S1004");
    t["performance_type"] = "1";
    t["performance_start_day"] = ServerPattern(today.addDays(-2));
    t["performance_end_day"] = ServerPattern(today.addDays(4));
    t["is_root"] = true;
    t["seat_partition"] = "4";
    add(t);
  }
  // Used: entered yesterday, and a received companion ticket of the friend.
  {
    QJsonObject t = performance(105, "テッセラ 昨日の公演", "大阪城ホール", day(now.addDays(-1)), "S1005");
    t["image_last_update"] = ServerPattern(today.addDays(-3).addSecs(10 * 3600));
    t["status"] = 2;
    t["completion_time"] = ServerPattern(now.addDays(-1).addSecs(-3600));
    add(t);
  }
  // A ticket that the friend bought and handed to the demo holder, not yet received.
  {
    QJsonObject t = performance(106, "テッセラ 友人からの招待", "日本武道館", day(now.addDays(3)), "S1006");
    t["reservation_user_name"] = "友人 花子";
    t["reservation_user_tell"] = kFriendTel;
    t["invitation_flag"] = 1;
    // Three seats for the demo holder and his party (a tap opens the detail
    // screen to receive them).
    t["admission_type"] = 2;
    t["invitation"] =
        QJsonArray{invitation("S1006002", "21番", kDemoTel), invitation("S1006003", "22番", kDemoTel),
                   invitation("S1006004", "23番", kDemoTel)};
    t["fellow"] =
        QJsonArray{fellow("デモ 太郎", kDemoTel, 1, "S1006002"), fellow("デモ 太郎", kDemoTel, 1, "S1006003"),
                   fellow("デモ 太郎", kDemoTel, 1, "S1006004")};
    add(t);
  }

  // ---- The detail screen's cases.
  // Batch admission with companions in three states: one seat handed to
  // nobody yet, one handed over and waiting to be received, one received and
  // entered; each seat also has a drink to exchange, and a ticket-face text.
  {
    QJsonObject t = performance(107, "テッセラ 劇団公演「青い鳥」", "紀伊國屋ホール", day(now), "S1007");
    // Later today than the evening concert whatever the hour of the seed,
    // so today's performances keep their order on the list.
    t["open_time"] = hm24(now, now.addSecs(4 * 3600 + 1800));
    t["start_time"] = hm24(now, now.addSecs(5 * 3600));
    t["admission_start_time"] = "00:00";
    t["admission_end_time"] = "23:59";
    t["admission_type"] = 2;
    t["invitation_flag"] = 1;
    t["seat_area"] = "1階 E列";
    t["seat_no"] = "14番";
    t["price"] = 7500;
    t["price_displayed_flag"] = 1;
    t["ticket_bar_color"] = "#8E44AD";
    t["bundle"] = 1;
    t["bundle_type"] = "ドリンク";
    t["bundle_name"] = "ウェルカムドリンク";
    t["bundle_color"] = "#E0A030";
    t["ticket_info"] = "再入場はできません。\nお手荷物は一つまでです。上演中の撮影・録音は禁止です。";
    QJsonObject received = invitation("S1007004", "17番", "07055556666", 2);
    received["completion_time"] = ServerPattern(now.addSecs(-600));
    t["invitation"] =
        QJsonArray{invitation("S1007002", "15番"), invitation("S1007003", "16番", kFriendTel), received};
    t["fellow"] = QJsonArray{fellow("友人 花子", kFriendTel, 1, "S1007003"),
                             fellow("同僚 次郎", "07055556666", 2, "S1007004")};
    add(t);
  }
  // A performance more than 93 days ago: names and numbers are masked.
  {
    QJsonObject t = performance(109, "テッセラ 春の室内楽", "紀尾井ホール", day(now.addDays(-100)), "S1009");
    t["status"] = 2;
    t["completion_time"] = ServerPattern(now.addDays(-100));
    t["seat_area"] = "2階 B列";
    t["seat_no"] = "3番";
    add(t);
  }
  // A seat received by the friend for a performance that asks its holders
  // for their customer data (the friend has recorded none yet).
  {
    QJsonObject t = performance(110, "テッセラ 歌曲の夕べ", "紀尾井ホール", day(now.addDays(12)), "S1010");
    t["reservation_user_name"] = "主催 三郎";
    t["reservation_user_tell"] = "07099998888";
    t["invitation_flag"] = 1;
    t["user_info_flag"] = 1;
    t["invitation"] = QJsonArray{invitation("S1010002", "31番", kFriendTel)};
    t["fellow"] = QJsonArray{fellow("友人 花子", kFriendTel, 2, "S1010002")};
    add(t);
  }
  // ---- The notices holder: organisers' popups of every moment and
  // repetition, and resale periods opening and announcing around now.
  {
    QJsonObject t = performance(201, "テッセラ 告知つき公演", "横浜アリーナ", day(now), "S2001");
    const QDateTime opened = std::max(today, now.addSecs(-3600));
    t["open_time"] = hm(opened.time());
    t["start_time"] = hm24(now, now.addSecs(1800));
    t["admission_start_time"] = hm(opened.time());
    t["admission_end_time"] = hm24(now, now.addSecs(4 * 3600));
    noticeHolders(t);
    t["popup_flag"] = 1;
    t["seat_area"] = "アリーナ B2";
    t["seat_no"] = "8番";
    QJsonObject later = popup("P201-5", "開演後のご案内", "終演後は規制退場となります。", 2, 0, 0, now);
    later["schedule_display_startdatetime"] = ServerPattern(now.addDays(2));
    QJsonObject over = popup("P201-6", "昨日までのご案内", "この案内の表示は終わりました。", 0, 0, 0, now);
    over["schedule_display_enddatetime"] = ServerPattern(now.addDays(-1));
    QJsonObject once =
        popup("P201-2", "グッズ販売のお知らせ",
              "会場限定グッズは開場と同時に販売します。\nお一人様各3点までです。", 0, 2, 0, now);
    once["button_label"] = "わかりました";
    once["links"] =
        QJsonArray{QJsonObject{{"link_text", "グッズ一覧"}, {"link_url", "https://example.com/goods"}},
                   QJsonObject{{"link_text", "古いページ"}, {"link_url", "http://example.com/old"}}};
    QString terms;
    for (int i = 1; i <= 14; ++i)
      terms +=
          QStringLiteral("%1. 入場の際は係員の指示に従ってください。危険物の持ち込みはできません。\n").arg(i);
    terms += QStringLiteral("以上をご確認のうえ、同意してお進みください。");
    QJsonObject agree = popup("P201-3", "入場時のお約束", terms, 2, 0, 1, now);
    agree["button_label"] = "同意して入場する";
    agree["links"] = QJsonArray();
    t["popup"] = QJsonArray{
        popup("P201-1", "本日のご案内", "雨天のため、入場列は屋根の下に変更しました。", 1, 1, 0, now),
        once,
        agree,
        popup("P201-4", "お手荷物のお願い", "大きな荷物はクロークへお預けください。", 2, 1, 0, now),
        later,
        over};
    add(t);
  }
  {
    QJsonObject t =
        performance(202, "テッセラ リセール公演 A", "さいたまスーパーアリーナ", day(now.addDays(5)), "S2002");
    t["open_time"] = "17:00";
    t["start_time"] = "18:00";
    noticeHolders(t);
    t["resale_displayed"] = "1";
    t["resale_start_time"] = ServerPattern(now.addDays(-3));
    t["resale_end_time"] = ServerPattern(now.addDays(2));
    // The result is out: the announcement shows at start-up.
    t["resale_popup"] =
        resalePeriod("R202-1", now.addDays(-3), now.addDays(-1), now.addSecs(-3600), now.addDays(2));
    add(t);
  }
  {
    QJsonObject t =
        performance(203, "テッセラ リセール公演 B", "京セラドーム大阪", day(now.addDays(9)), "S2003");
    t["open_time"] = "16:00";
    t["start_time"] = "17:00";
    noticeHolders(t);
    t["resale_displayed"] = "1";
    t["resale_start_time"] = ServerPattern(now.addSecs(-600));
    t["resale_end_time"] = ServerPattern(now.addDays(3));
    // Opened ten minutes ago: the start popup shows.
    t["resale_popup"] =
        resalePeriod("R203-1", now.addSecs(-600), now.addDays(3), now.addDays(4), now.addDays(6));
    add(t);
  }
  // Customer data required and two companion seats handed to nobody: the
  // distribution prompt shows at start-up.
  {
    QJsonObject t =
        performance(204, "テッセラ 同行者登録公演", "有明アリーナ", day(now.addDays(14)), "S2004");
    t["open_time"] = "17:30";
    t["start_time"] = "18:30";
    noticeHolders(t);
    t["invitation_flag"] = 1;
    t["user_info_flag"] = 1;
    t["invitation"] = QJsonArray{invitation("S2004002", "2番"), invitation("S2004003", "3番")};
    add(t);
  }
  // Today at a stadium: a QR ticket the gate reader scans; admission all day,
  // so its popup can be opened whenever the sample is seeded.
  {
    QJsonObject t = performance(120, "テッセラ FC ホーム最終戦", "国立競技場", day(now), "S1020");
    // The last of today's performances on the list, at any hour of the seed.
    t["open_time"] = hm24(now, now.addSecs(4 * 3600));
    t["start_time"] = hm24(now, now.addSecs(6 * 3600));
    t["admission_start_time"] = "00:00";
    t["admission_end_time"] = "23:59";
    t["admission_link"] = "1";
    t["gate"] = "ゲート3";
    t["seat_area"] = "バックスタンド 2層 N列";
    t["seat_no"] = "17番";
    t["price"] = 4500;
    t["price_displayed_flag"] = 1;
    add(t);
  }
  state_.news = QJsonArray{
      QJsonObject{{"id", 1},
                  {"title", "アプリを更新しました"},
                  {"text", "入場画面が見やすくなりました。"},
                  {"popup_display_flag", "0"},
                  {"links", QJsonArray()}},
      QJsonObject{{"id", 2},
                  {"title", "メンテナンスのお知らせ"},
                  {"text", "明日 2:00〜4:00 はご利用いただけません。"},
                  {"popup_display_flag", "1"},
                  {"links", QJsonArray{QJsonObject{{"link_text", "詳しく見る"},
                                                   {"link_url", "https://example.com/maintenance"}}}}},
  };
  state_.errorMsg = QJsonArray{
      QJsonObject{{"code", 312}, {"message", "このチケットは既に入場済みです（サーバー文言）"}},
      QJsonObject{{"code", 327}, {"message", "現在は入場時間外です（サーバー文言）"}},
  };
  if (!state_.externalApps.contains(QStringLiteral("ART01"))) state_.externalApps << QStringLiteral("ART01");
  user(QString::fromLatin1(kDemoTel));
  user(QString::fromLatin1(kFriendTel));
  user(QString::fromLatin1(kNoticeTel));
  saveLocked();
  say(QStringLiteral("sample data seeded for %1 and %2")
          .arg(QLatin1String(kDemoTel), QLatin1String(kFriendTel)));
}
