/*
 * Pairs a name with a function for each sample dialog; the function opens it on the PopupStack it
 * is given and returns the overlay. It does so through one of the stack's own Show methods,
 * through a static opener of the screen, or by creating a popup, filling it and passing it to
 * AddPopupScreen. Some functions first set a hook on the stack's services or on a screen, because
 * the dialog takes text or data from there. Those hooks stay set when the function returns, so a
 * later dialog on the same stack can depend on which families ran before it.
 */
#include "support/DialogFamilies.h"

#include "core/PopupStack.h"
#include "entrance/PopupQRScreen.h"
#include "core/ScreenError.h"
#include "core/ScreenInfo.h"
#include "core/ScreenInfoScroll.h"
#include "notices/ModalVersion.h"
#include "notices/ScreenNews.h"
#include "notices/ScreenPopupPerformance.h"
#include "notices/ScreenAccident.h"
#include "notices/ScreenReport.h"
#include "customer/CustomerDatPrompts.h"
#include "distribution/AllocationScreen.h"
#include "distribution/DrumrollScreen.h"
#include "login/ScreenInputCode.h"
#include "login/ScreenPromptPermission.h"
#include "ui/OptionsScreen.h"

namespace {

const QString kTitle = QStringLiteral("チケットの分配");
// Shared by the two-button information dialog, the performance popup and the news popup: changing
// its length changes the layout of all three.
const QString kMessage = QStringLiteral(
    "同行者へチケットを分配します。分配したチケットは、受け取り前であれば取り消すことができます。");
// Three paragraphs split by blank lines. The pieces are joined by the compiler with nothing
// between them, so the breaks in the source do not show in the dialog; only the \n\n pairs do.
const QString kLongMessage = QStringLiteral(
    "この公演は入場時にお客様情報の確認を行います。ご登録の氏名・生年月日と、ご本人確認書類の記載が一致しない"
    "場合は"
    "入場をお断りすることがあります。\n\n登録内容に誤りがある場合は、入場前に必ず修正してください。修正は公演"
    "日の前日"
    "まで行えます。当日は会場が混雑しますので、時間に余裕をもってお越しください。\n\n同行者の方も同様に確認を"
    "行います"
    "。同行者へ分配したチケットは、同行者ご本人の端末でのみ表示できます。");

// A batch-admission seat of four, its companion ticket and the companion.
struct AllocationSample {
  APIRecords::TicketPtr ticket = std::make_shared<APIRecords::ResponseTicket>();
  APIRecords::InvitationPtr invitation = std::make_shared<APIRecords::ResponseInvitation>();
  APIRecords::ResponseFellow fellow;
  AllocationSample() {
    ticket->reservation_no = QStringLiteral("S1011");
    ticket->performance_name = QStringLiteral("テッセラ 室内楽の午後");
    ticket->admission_type = 2;
    ticket->invitation_flag = 1;
    ticket->seat_partition = QStringLiteral("1");
    ticket->price_displayed_flag = 1;
    ticket->reservation_user_name = QStringLiteral("デモ 太郎");
    ticket->reservation_user_tell = QStringLiteral("09012345678");
    invitation->invitation_reservation_no = QStringLiteral("S1011002");
    invitation->seat_type_name = QStringLiteral("S席");
    invitation->ticket_type_name = QStringLiteral("一般");
    invitation->gate = QStringLiteral("東ゲート");
    invitation->seat_area = QStringLiteral("1階 A列");
    invitation->seat_no = QStringLiteral("22番");
    invitation->price = 8800;
    // The ticket's list holds the same shared object as the invitation member, so a later change
    // to one is seen through the other.
    ticket->invitation = {invitation};
    fellow.fellow_user_name = QStringLiteral("友人 花子");
    fellow.fellow_user_tell = QStringLiteral("08011112222");
    fellow.fellow_user_status = 1;
    // Copied by value from the invitation, so this must come after its number is set. Both then
    // read S1011002, which ties the companion to that one ticket of reservation S1011.
    fellow.invitation_reservation_no = invitation->invitation_reservation_no;
  }
};

// Opens the allocation dialog in one of two ways. With typed set, the companion is given as a name
// and number like those a user enters, and no companion record is passed. Without it, both strings
// are empty and the record from the sample takes their place.
PopupOverlay* showAllocation(PopupStack& s, AllocationType type, InvStatus status, bool typed) {
  // The sample goes away when this function returns. The ticket and the invitation are shared
  // pointers, so they live on only as long as someone else holds a copy.
  const AllocationSample sample;
  if (!typed)
    return AllocationScreen::Open(&s, type, {}, {}, sample.ticket, sample.invitation, sample.fellow, status);
  // The same number as the sample companion's 08011112222, written in international form with a
  // space and dashes: +81 stands in for the leading 0.
  return AllocationScreen::Open(&s, type, QStringLiteral("友人 花子"), QStringLiteral("+81 80-1111-2222"),
                                sample.ticket, sample.invitation, std::nullopt, status);
}

}  // namespace

// The list is built on the first call and the same one is returned after that. Building it stores
// only names and functions and opens no dialog. The string constants above are read when a
// function runs, not when the list is built, so asking for the list during static initialisation
// does not depend on them.
const QList<DialogFamily>& DialogFamily::All() {
  static const QList<DialogFamily> families{
      DialogFamily{"info_one_button",
                   [](PopupStack& s) {
                     // Inside the login scenes dialogs carry the holder's AID at their foot.
                     s.services.popupFooterAid = [] { return QStringLiteral("AID : 20261223-0001-7788"); };
                     // The hook above stays on this stack's services after the dialog is open, so
                     // another dialog shown later on the same stack can pick up the same foot.
                     return s.ShowInfoScreen(
                         QStringLiteral("お知らせ"), QStringLiteral("チケット情報を更新しました。"),
                         ScreenInfo::ONE_AND_CLOSE, {}, {}, true, {}, QStringLiteral("OK"));
                   }},
      DialogFamily{"info_one_button_code",
                   [](PopupStack& s) {
                     // Passes s-311 where the other information families pass an empty value, and
                     // uses the variant without a close control, so the code and the single button
                     // are laid out together.
                     return s.ShowInfoScreen(QStringLiteral("電話番号を取得できません"),
                                             QStringLiteral("SIMカードが挿入されているかご確認ください。"),
                                             ScreenInfo::ONE_AND_NO_CLOSE, {}, {}, true,
                                             QStringLiteral("s-311"), QStringLiteral("設定を開く"));
                   }},
      DialogFamily{"info_two_button",
                   [](PopupStack& s) {
                     // Leaves out the last argument, which the two large families below pass as
                     // true.
                     return s.ShowInfoTwoBtnScreen(kTitle, kMessage, ScreenInfo::TWO_AND_CLOSE, {}, {}, {},
                                                   true, {}, QStringLiteral("分配する"),
                                                   QStringLiteral("キャンセル"));
                   }},
      DialogFamily{"info_two_button_large",
                   [](PopupStack& s) {
                     // One copy of the long text in the large layout, without a close control and
                     // with longer button labels than the plain two-button family.
                     return s.ShowInfoTwoBtnScreen(QStringLiteral("入場前のご確認"), kLongMessage,
                                                   ScreenInfo::TWO_AND_NO_CLOSE, {}, {}, {}, true, {},
                                                   QStringLiteral("確認して入場画面へ進む"),
                                                   QStringLiteral("あとで確認する"), true);
                   }},
      DialogFamily{"info_two_button_large_scrolling",
                   [](PopupStack& s) {
                     // The long text twice with a blank line between, six paragraphs against the
                     // three of the family above, so the same large layout has to deal with twice
                     // the text.
                     return s.ShowInfoTwoBtnScreen(
                         QStringLiteral("公演からのお知らせ"), kLongMessage + "\n\n" + kLongMessage,
                         ScreenInfo::TWO_AND_CLOSE, {}, {}, {}, true, {}, QStringLiteral("確認しました"),
                         QStringLiteral("閉じる"), true);
                   }},
      DialogFamily{
          "info_three_button",
          [](PopupStack& s) {
            return s.ShowInfoThreeBtnScreen(
                QStringLiteral("認証方法の選択"),
                QStringLiteral(
                    "電話番号の認証方法を選んでください。SMSが届かない場合は電話発信で認証できます。"),
                ScreenInfo::THREE_AND_CLOSE, {}, {}, {}, {}, 8, {}, QStringLiteral("SMSで認証する"),
                QStringLiteral("電話発信で認証する"), QStringLiteral("よくある質問を見る"));
          }},
      DialogFamily{"error", [](PopupStack& s) { return s.ShowErrorScreen(335); }},
      DialogFamily{"error_auth", [](PopupStack& s) { return s.ShowErrorScreen(311); }},
      DialogFamily{"error_server_markup",
                   [](PopupStack& s) {
                     // The hook ignores the code it is asked about and answers with the same text
                     // each time. The text carries bold and line-break tags, so this family covers
                     // server texts that are not plain.
                     s.services.serverErrorText = [](int) -> std::optional<QString> {
                       return QStringLiteral("<b>メンテナンス中</b><br>しばらくしてから再度お試しください。");
                     };
                     return s.ShowErrorScreen(9001);
                   }},
      DialogFamily{"error_list",
                   [](PopupStack& s) {
                     // Answers only for 359 to 366, with the built-in text of that code. The main
                     // code 357 gets nullopt, meaning no server text, while 359, 361, 363 and 365
                     // in the list below each fall inside the range and get one.
                     s.services.serverErrorText = [](int c) -> std::optional<QString> {
                       if (c >= 359 && c <= 366) return PopupStack::DefaultErrorMessageText(c);
                       return std::nullopt;
                     };
                     return s.ShowErrorScreen(357, false, {}, {359, 361, 363, 365});
                   }},
      DialogFamily{
          "version_notice",
          [](PopupStack& s) {
            return s.ShowNewVersionScreen(
                QStringLiteral("アップデートのお知らせ"),
                QStringLiteral("新しいバージョンが公開されています。ストアから最新版に更新してください。"),
                2);
          }},
      DialogFamily{"scrolling_text",
                   [](PopupStack& s) {
                     QString body;
                     // Thirty numbered clauses, from 第1条 to 第30条, each ending in a newline, so the
                     // body is at least thirty lines long however wide the dialog is.
                     for (int i = 1; i <= 30; ++i)
                       body += QStringLiteral(
                                   "第%1条　本規約は、電子チケットの利用に関する条件を定めるものです。\n")
                                   .arg(i);
                     return s.ShowInfoScrollScreen(QStringLiteral("利用規約"), body);
                   }},
      DialogFamily{"error_report_ask",
                   [](PopupStack& s) -> PopupOverlay* {
                     auto* report = s.CreatePopup<ScreenReport>(ScreenReport::Seams{});
                     // The state is chosen before the popup goes on the stack. The next family
                     // differs from this one only in passing OFFLINE here.
                     report->ShowReport(ScreenReport::WILL_SEND);
                     s.AddPopupScreen(report, PinoEnums::PopupHierarchy::Default);
                     return report;
                   }},
      DialogFamily{"error_report_kept",
                   [](PopupStack& s) -> PopupOverlay* {
                     auto* report = s.CreatePopup<ScreenReport>(ScreenReport::Seams{});
                     report->ShowReport(ScreenReport::OFFLINE);
                     s.AddPopupScreen(report, PinoEnums::PopupHierarchy::Default);
                     return report;
                   }},
      DialogFamily{"version_popup",
                   [](PopupStack& s) -> PopupOverlay* {
                     // Nothing is filled in here: the popup shows whatever it sets up by itself.
                     auto* version = s.CreatePopup<ScreenVersion>();
                     s.AddPopupScreen(version, PinoEnums::PopupHierarchy::Default);
                     return version;
                   }},
      DialogFamily{"permission_prompt",
                   [](PopupStack& s) -> PopupOverlay* {
                     auto* prompt = s.CreatePopup<ScreenPromptPermission>();
                     prompt->Show({}, {});
                     // Goes in at the Startup level, while most popups created here use Default;
                     // the level is part of what is being shown, so keep it when changing this
                     // entry.
                     s.AddPopupScreen(prompt, PinoEnums::PopupHierarchy::Startup);
                     return prompt;
                   }},
      DialogFamily{"passcode",
                   [](PopupStack& s) -> PopupOverlay* {
                     auto* code = s.CreatePopup<ScreenInputCode>();
                     code->Show(QStringLiteral("パスコードの入力"),
                                QStringLiteral("係員がお伝えするパスコードを入力してください。"), {}, {},
                                QStringLiteral("1234"), QStringLiteral("確認する"));
                     s.AddPopupScreen(code, PinoEnums::PopupHierarchy::Default);
                     return code;
                   }},
      DialogFamily{"outage",
                   [](PopupStack& s) -> PopupOverlay* {
                     auto* outage = s.CreatePopup<ScreenAccident>();
                     outage->Show();
                     s.AddPopupScreen(outage, PinoEnums::PopupHierarchy::Default);
                     return outage;
                   }},
      DialogFamily{"outage_passcode",
                   [](PopupStack& s) -> PopupOverlay* {
                     auto* outage = s.CreatePopup<ScreenAccident>();
                     outage->Show();
                     // Takes the outage screen to its passcode step in the order a user would:
                     // shown first, then switched to the password entry, then given text. The text
                     // handler is called directly, so no key events or input focus are needed.
                     outage->goSetPassword();
                     outage->TelTextChangedPC(QStringLiteral("4649"));
                     s.AddPopupScreen(outage, PinoEnums::PopupHierarchy::Default);
                     return outage;
                   }},
      DialogFamily{"drumroll_picker",
                   [](PopupStack& s) -> PopupOverlay* {
                     auto* picker = s.CreatePopup<DrumrollScreen>();
                     picker->Show({QStringLiteral("09012345678"), QStringLiteral("08011112222"),
                                   QStringLiteral("07033334444")},
                                  {}, 1);
                     // Called before the picker is added, so that a test measures it at rest and
                     // not part of the way through a movement.
                     picker->SkipMotion();
                     s.AddPopupScreen(picker, PinoEnums::PopupHierarchy::LastPreEnter);
                     return picker;
                   }},
      DialogFamily{"performance_options",
                   [](PopupStack& s) -> PopupOverlay* {
                     auto* options = s.CreatePopup<OptionsScreen>();
                     s.AddPopupScreen(options, PinoEnums::PopupHierarchy::Default);
                     // Shown only after it has been added to the stack, the reverse of the picker
                     // above. The performance and news popups below follow this order too.
                     options->Show(QStringLiteral("テッセラ公式アプリ"),
                                   QStringLiteral("https://app.example.jp/"), true, true, true);
                     return options;
                   }},
      DialogFamily{"performance_popup",
                   [](PopupStack& s) -> PopupOverlay* {
                     auto* popup = s.CreatePopup<ScreenPopupPerformance>();
                     Wire::ResponseTicket t;
                     t.performance_type = QStringLiteral("0");
                     // The day arrives as a full timestamp at midnight. The hours are in open_time
                     // and start_time, here 17:00 and 18:00, so the 00:00:00 is not the start of
                     // the show.
                     t.performance_day = QStringLiteral("2026-12-23 00:00:00");
                     t.performance_name = QStringLiteral("テッセラ ライブ 2026 東京公演");
                     t.place_name = QStringLiteral("東京ガーデンホール");
                     t.open_time = QStringLiteral("17:00");
                     t.start_time = QStringLiteral("18:00");
                     // Header and content are both set before the popup is added, and Show comes
                     // last, so it first appears with its full text and its one link.
                     popup->SetHeader(t);
                     popup->SetContent(ScreenPopupPerformance::Performance, QStringLiteral("入場前のご確認"),
                                       kMessage, QStringLiteral("確認しました"), true,
                                       {{QStringLiteral("公演ページ"), QStringLiteral("https://example.com/p")}},
                                       false);
                     s.AddPopupScreen(popup, PinoEnums::PopupHierarchy::Default);
                     popup->Show();
                     return popup;
                   }},
      DialogFamily{"news_popup",
                   [](PopupStack& s) -> PopupOverlay* {
                     auto* news = s.CreatePopup<ScreenNews>();
                     s.AddPopupScreen(news, PinoEnums::PopupHierarchy::Default);
                     news->Show(QStringLiteral("メンテナンスのお知らせ"), kMessage,
                                {{QStringLiteral("詳しく見る"), QStringLiteral("https://example.com/m")}}, {});
                     return news;
                   }},
      DialogFamily{"customer_data_agreement",
                   [](PopupStack& s) -> PopupOverlay* { return CustomerDatPrompts::ShowAgreement(&s); }},
      DialogFamily{"customer_data_update",
                   [](PopupStack& s) -> PopupOverlay* {
                     // The stored data as the server returns them.
                     ScreenCustomerDatUpdate::FetchData() = [](auto done) {
                       // The hook has to be in place before ShowUpdate, or the form would ask the
                       // previous source. It is reached through the screen's class and not through
                       // the stack, so a new stack does not clear it.
                       Wire::ResponseCD r;
                       r.status_cd = 200;
                       r.data.last_name = QStringLiteral("山田");
                       r.data.first_name = QStringLiteral("花子");
                       r.data.last_name_kana = QStringLiteral("ヤマダ");
                       r.data.first_name_kana = QStringLiteral("ハナコ");
                       r.data.birthday = QStringLiteral("1992-07-15");
                       r.data.sex = 1;
                       r.data.email = QStringLiteral("hanako@example.jp");
                       r.data.postcode = QStringLiteral("2310023");
                       r.data.prefecture = QStringLiteral("神奈川県");
                       r.data.city = QStringLiteral("横浜市中区");
                       r.data.town_address = QStringLiteral("山下町1-1");
                       // Answers at once, inside the call that asked, so the data needs no network
                       // and no turn of the event loop to arrive.
                       done(r);
                     };
                     return CustomerDatPrompts::ShowUpdate(&s);
                   }},
      DialogFamily{"contact_form_agreement",
                   [](PopupStack& s) -> PopupOverlay* { return CustomerDatPrompts::ShowContactAgreement(&s); }},
      DialogFamily{"qr_ticket",
                   [](PopupStack& s) -> PopupOverlay* {
                     // These are display strings, already formatted: the price is the text 8,800円,
                     // where the allocation sample holds the number 8800.
                     PopupQRScreen::Texts texts;
                     texts.zashu = QStringLiteral("S席");
                     texts.gateText = QStringLiteral("東ゲート");
                     texts.seatNum = QStringLiteral("1階 A列 10番");
                     texts.userName = QStringLiteral("デモ 太郎");
                     texts.priceText = QStringLiteral("8,800円");
                     texts.qrString = QStringLiteral("00000S10030010");
                     return PopupQRScreen::ShowQRScreen(s, texts, {}, {});
                   }},
      DialogFamily{"allocation_register",
                   [](PopupStack& s) {
                     // Registering and requesting both start from a ticket nobody holds yet, so
                     // the companion is passed as typed text and not as a record.
                     return showAllocation(s, AllocationType::REGISTER, InvStatus::UnRegistered, true);
                   }},
      DialogFamily{"allocation_request",
                   [](PopupStack& s) {
                     return showAllocation(s, AllocationType::REQUEST, InvStatus::UnRegistered, true);
                   }},
      DialogFamily{"allocation_cancel",
                   [](PopupStack& s) {
                     // Cancelling and receiving use the same sample and the same TempRegistred
                     // status; only the allocation type tells the two dialogs apart.
                     return showAllocation(s, AllocationType::DISTRIBUTE_CANCEL, InvStatus::TempRegistred, false);
                   }},
      DialogFamily{"allocation_receive",
                   [](PopupStack& s) {
                     return showAllocation(s, AllocationType::RECEIVE, InvStatus::TempRegistred, false);
                   }},
      DialogFamily{"allocation_return",
                   [](PopupStack& s) {
                     // The one allocation family with the Registered status: a return starts from
                     // a ticket that has already been taken.
                     return showAllocation(s, AllocationType::RETURN, InvStatus::Registered, false);
                   }},
  };
  return families;
}
