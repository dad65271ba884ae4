// Field tables of the answer and state records: the order here is the order
// of the keys written to the state file. S() marks the texts that repeat
// across the records of one answer (names, venues, notices, dates, colours):
// those are shared between records; the rest (reservation and seat numbers,
// phone numbers of companions) are unique to their record.
#include "net/APIRecords.h"
#include "net/JsonReader.h"

namespace Wire {

// F and S both hand Self to the field macro, so each function below declares Self for its own
// record before building its table; without that the name would not resolve. F serves numbers,
// flags, nested records, lists and optionals, and also texts that are not marked as shared.
#define F(member) TESSERA_JSON_FIELD(Self, member)
// Used on single QString members only; a list of texts such as passphrase_img goes through F.
#define S(member) TESSERA_JSON_SHARED_TEXT(Self, member)

// The pattern for all the functions below: the table is a function-local static, so it is built
// once, on the first call, and the language keeps two threads from building it together. The
// returned reference stays good until statics are destroyed at program exit. A member missing from
// the braces has no key, so a new member needs an entry here as well as a declaration.
const Json::Table<ErrorMessage>& ErrorMessage::JsonFields() {
  using Self = ErrorMessage;
  static const Json::Table<Self> table("ErrorMessage", {F(code), F(message)});
  return table;
}

// error_msg nests a list of ErrorMessage records, each with the code and message keys of the table
// above, unlike the error lists of the answer envelopes, which hold bare numbers.
const Json::Table<Version>& Version::JsonFields() {
  using Self = Version;
  static const Json::Table<Self> table("Version", {F(version), F(status), F(date), F(message), F(error_msg)});
  return table;
}

// img carries a whole Base64 picture in one text. Both texts go through F, outside the sharing
// meant for values that repeat across records.
const Json::Table<CompletionImg>& CompletionImg::JsonFields() {
  using Self = CompletionImg;
  static const Json::Table<Self> table("CompletionImg", {F(img), F(md5)});
  return table;
}

// A record with a single key; interval is 0 in a newly made record, so a reader of it has to
// expect 0 as well as a number from the server.
const Json::Table<CheckTokenDat>& CheckTokenDat::JsonFields() {
  using Self = CheckTokenDat;
  static const Json::Table<Self> table("CheckTokenDat", {F(interval)});
  return table;
}

// The last three keys are display texts kept by the client, but they stand in the table like the
// rest and are stored with it. sex starts at -1 for "not chosen", so 0 must not be treated as the
// unset value.
const Json::Table<CustomerDat>& CustomerDat::JsonFields() {
  using Self = CustomerDat;
  static const Json::Table<Self> table(
      "CustomerDat", {F(last_name), F(first_name), F(last_name_kana), F(first_name_kana), F(sex), F(birthday),
                      F(email), F(postcode), F(prefecture), F(city), F(town_address), F(building),
                      F(birthdayYear), F(birthdayMonth), F(birthdayDay)});
  return table;
}

// Both news and popups hold lists of this record, so the same link can turn up in many places of
// one answer; both texts are marked as shared.
const Json::Table<ResponseNewsLink>& ResponseNewsLink::JsonFields() {
  using Self = ResponseNewsLink;
  static const Json::Table<Self> table("ResponseNewsLink", {S(link_text), S(link_url)});
  return table;
}

// isOpened is the client's own mark among the server's fields. Its place in the table lets an
// opened item stay opened when the state file is read back; a newly made record starts as not
// opened.
const Json::Table<ResponseNews>& ResponseNews::JsonFields() {
  using Self = ResponseNews;
  static const Json::Table<Self> table(
      "ResponseNews", {F(id), F(title), F(text), F(popup_display_flag), F(links), F(isOpened)});
  return table;
}

// Two companions in the same block have equal seat_area and gate texts, which are marked S, while
// seat_no, the reservation number and the phone number differ from seat to seat and are marked F.
// Both status and bundle_status are listed because GetStatus picks one or the other by screen.
const Json::Table<ResponseInvitation>& ResponseInvitation::JsonFields() {
  using Self = ResponseInvitation;
  static const Json::Table<Self> table(
      "ResponseInvitation", {F(invitation_reservation_no), F(invitation_user_tell), S(seat_area), F(seat_no),
                             S(gate), S(ticket_type), S(seat_type), S(ticket_type_name), S(seat_type_name),
                             S(ticket_info), F(price), S(completion_time), S(bundle_type), S(bundle_name),
                             F(bundle_status), S(bundle_completion_time), S(bundle_color), F(status)});
  return table;
}

// invitation_reservation_no ties a fellow to a companion ticket: GetFellowByInvReservationNo
// compares it with the number in the invitation. Without this key the lookup would find nobody
// after a reload.
const Json::Table<ResponseFellow>& ResponseFellow::JsonFields() {
  using Self = ResponseFellow;
  static const Json::Table<Self> table(
      "ResponseFellow", {S(fellow_user_name), F(fellow_user_tell), F(fellow_user_status), S(member_no),
                         F(hasInvitationUserTel), F(invitation_reservation_no)});
  return table;
}

// The member names are the JSON keys letter for letter, shedule_display_type included. Renaming a
// member in C++ alone changes its key, and the value is then no longer found in answers or in
// state files already written.
const Json::Table<ResponsePopup>& ResponsePopup::JsonFields() {
  using Self = ResponsePopup;
  // IsChecked, IsScrolledEnd and last_displayed_day are client marks; listing them keeps a
  // confirmed notice confirmed across a restart. The timing, count and agreement values are
  // numbers carried as text, so they take S here and are converted on use, as TimingToDisplay
  // does.
  static const Json::Table<Self> table(
      "ResponsePopup",
      {S(id), S(title), S(text), S(button_label), S(shedule_display_type), S(schedule_display_startdatetime),
       S(schedule_display_enddatetime), S(timing_to_display), S(display_count_type), S(popup_agreement_type),
       F(links), F(IsChecked), F(IsScrolledEnd), S(last_displayed_day)});
  return table;
}

// The times stay as text, and StartTime, EndTime and AnnounceTime parse them on demand. The two
// IsShowed marks belong to the client and are stored with the period, so a notice already shown is
// still known as shown after a reload.
const Json::Table<ResalePeriods>& ResalePeriods::JsonFields() {
  using Self = ResalePeriods;
  static const Json::Table<Self> table(
      "ResalePeriods", {S(id), S(start_time), S(end_time), S(announce_time), S(announce_end_time),
                        F(IsShowedStart), F(IsShowedAnnounce)});
  return table;
}

// Several client values are listed among the server's: is_seat_schedule_show, Used, Revoked,
// IsApplicant and IsMyTicket survive a restart because they stand here. The entries follow the
// declaration order in the header, so a new member goes in at the matching place. The applicant's
// reservation_user_tell is marked S, since one person's tickets repeat it, whereas a companion's
// number in ResponseInvitation is marked F.
const Json::Table<ResponseTicket>& ResponseTicket::JsonFields() {
  using Self = ResponseTicket;
  // IsInAccident and AccidentEndDate are left out: outage marks are
  // re-applied from AccidentDats after every load and refresh.
  static const Json::Table<Self> table("ResponseTicket", {F(performance_status),
                                                          F(performance_id),
                                                          F(performance_detail_id),
                                                          S(artist_name),
                                                          S(performance_type),
                                                          S(performance_start_day),
                                                          S(performance_end_day),
                                                          S(performance_name),
                                                          S(place_name),
                                                          S(performance_day),
                                                          F(off_line),
                                                          F(invitation_flag),
                                                          F(popup_flag),
                                                          F(user_info_flag),
                                                          S(promoter_code),
                                                          S(performance_num),
                                                          S(open_time),
                                                          S(start_time),
                                                          S(ticket_info),
                                                          F(reservation_no),
                                                          S(seat_partition),
                                                          S(seat_schedule),
                                                          F(is_seat_schedule_show),
                                                          S(member_type),
                                                          S(member_no),
                                                          S(admission_link),
                                                          S(child_admission),
                                                          F(admission_type),
                                                          S(admission_start_time),
                                                          S(admission_end_time),
                                                          S(external_app_url),
                                                          S(external_app_cd),
                                                          S(external_app_nm),
                                                          S(external_app_short_nm),
                                                          F(is_root),
                                                          S(ticket_type),
                                                          S(seat_type),
                                                          S(ticket_type_name),
                                                          S(seat_type_name),
                                                          S(gate),
                                                          S(seat_area),
                                                          F(seat_no),
                                                          F(price),
                                                          F(price_displayed_flag),
                                                          S(image_last_update),
                                                          S(ticket_bar_color),
                                                          S(font_color),
                                                          S(background_color),
                                                          S(background_color2),
                                                          S(fingerprint_color),
                                                          F(snatch_direction),
                                                          F(invitation),
                                                          S(reservation_user_name),
                                                          S(reservation_user_tell),
                                                          S(resale_start_time),
                                                          S(resale_end_time),
                                                          S(resale_displayed),
                                                          F(resale_popup),
                                                          S(completion_time),
                                                          F(bundle),
                                                          F(bundle_status),
                                                          S(bundle_type),
                                                          S(bundle_name),
                                                          S(bundle_button_label),
                                                          S(bundle_page_title),
                                                          S(bundle_background_text_jp),
                                                          S(bundle_background_text_en),
                                                          S(bundle_attention_text),
                                                          S(bundle_completion_time),
                                                          S(bundle_color),
                                                          S(passphrase),
                                                          S(passphrase_bg),
                                                          F(passphrase_img),
                                                          F(status),
                                                          F(reservation_user_no),
                                                          F(Used),
                                                          F(Revoked),
                                                          F(IsApplicant),
                                                          F(fellow),
                                                          F(popup),
                                                          F(is_masked_performance),
                                                          F(IsMyTicket)});
  return table;
}

// ticket, version and completion_img are optionals, so code that reads an answer must test them
// before using the value. For ticket the test carries meaning of its own: an engaged but empty
// list is an instruction to empty the stored one, not the same as no list.
const Json::Table<ResponseData>& ResponseData::JsonFields() {
  using Self = ResponseData;
  static const Json::Table<Self> table(
      "ResponseData", {F(session_id), F(tel), F(news), F(ticket), F(version), F(auth_num), F(twilio_number),
                       F(aid), F(signUpCheck), F(completion_img), F(accident_passcode),
                       F(external_app_cd_flag), F(current_datetime), F(passcode), F(token)});
  return table;
}

// The three envelopes from here on have the same four keys and differ only in the type of data.
// error is a list of numbers.
const Json::Table<Response>& Response::JsonFields() {
  using Self = Response;
  static const Json::Table<Self> table("Response", {F(status), F(status_cd), F(data), F(error)});
  return table;
}

// data is a CustomerDat here, so this envelope has no place for tickets, news or a session.
const Json::Table<ResponseCD>& ResponseCD::JsonFields() {
  using Self = ResponseCD;
  static const Json::Table<Self> table("ResponseCD", {F(status), F(status_cd), F(data), F(error)});
  return table;
}

// An answer of this kind looks like
// {"status":true,"status_cd":0,"data":{"interval":30},"error":[]}, and its number is then read as
// data.interval, here 30.
const Json::Table<ResponseCheckToken>& ResponseCheckToken::JsonFields() {
  using Self = ResponseCheckToken;
  static const Json::Table<Self> table("ResponseCheckToken", {F(status), F(status_cd), F(data), F(error)});
  return table;
}

// status is stored as the plain number of DLTextureStatus. A record saved while LOADING therefore
// comes back as 1 after a restart, when the download that set it is no longer running.
const Json::Table<CompletionImgDat>& CompletionImgDat::JsonFields() {
  using Self = CompletionImgDat;
  static const Json::Table<Self> table("CompletionImgDat", {F(fileName), F(lastUpdateStr), F(status)});
  return table;
}

// Of the tables here, this is the one with a third argument, a function applied to an item that
// has been read. It judges by invitation_reservation_no alone, so an invitation stored without
// that number comes back as null even if its other fields were filled.
const Json::Table<TicketInvitation>& TicketInvitation::JsonFields() {
  using Self = TicketInvitation;
  // The file never holds null, so an applicant's own ticket comes back
  // with an invitation of initial values; that is read as "none" again.
  static const Json::Table<Self> table("TicketInvitation",
                                       {F(ticket), F(invitation), F(CompletionTimeOffline), F(ReservationNo)},
                                       &TicketInvitation::NoneForEmptyInvitation);
  return table;
}

// Each element of tickets is a TicketInvitation and so goes through the clean-up of the table
// above. entry_id and accident_mode stand last, after the older keys; an entry from a file without
// them keeps the initial values, and its accident_mode of -1 tells the upload that no mode was
// recorded.
const Json::Table<OfflineDat>& OfflineDat::JsonFields() {
  using Self = OfflineDat;
  static const Json::Table<Self> table(
      "OfflineDat", {F(tickets), F(isFellowApprovalMode), F(entry_id), F(accident_mode)});
  return table;
}

// Three texts name one confirmation: the session it was made in, the ticket by its reservation_no,
// and the popup by the id it has in ResponsePopup. The popup's title and text are not copied into
// the queue.
const Json::Table<OfflinePopupConfirmDat>& OfflinePopupConfirmDat::JsonFields() {
  using Self = OfflinePopupConfirmDat;
  static const Json::Table<Self> table("OfflinePopupConfirmDat",
                                       {F(session_id), F(reservation_no), F(popup_id)});
  return table;
}

// These records are what the outage marks on tickets are rebuilt from, since the ticket table
// leaves those marks out. Losing either key here would lose the outage mode, or its end, at the
// next start.
const Json::Table<AccidentDat>& AccidentDat::JsonFields() {
  using Self = AccidentDat;
  static const Json::Table<Self> table("AccidentDat", {F(reservation_no), F(end_time)});
  return table;
}

// All five values are texts. change_time has no date accessor, unlike the end_time of AccidentDat,
// so it is handled as the text that was recorded.
const Json::Table<AccidentLog>& AccidentLog::JsonFields() {
  using Self = AccidentLog;
  static const Json::Table<Self> table("AccidentLog",
                                       {F(aid), F(session_id), F(tel), F(change_time), F(change_password)});
  return table;
}

#undef S
#undef F

}  // namespace Wire
