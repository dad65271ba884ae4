#pragma once
// The records in which server answers arrive and in which the state file keeps
// tickets, news, popups and the offline queues. Each record's field table (in
// APIRecords.cpp) gives its JSON keys in declaration order; the JSON key of a
// field is the member's name.
//
// The records live in namespace Wire and are reached as API::ResponseTicket
// and so on: the server client `API` derives from APIRecords, which names them.
//
// Ownership: a refresh replaces whole ticket lists, so tickets and companion
// tickets are held by shared pointer. A screen or a pending request that keeps
// a TicketPtr keeps a live record even after the list it came from is gone.

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "core/PinoEnums.h"
#include "net/JsonFields.h"

namespace Wire {

struct ResponseTicket;
struct ResponseInvitation;
using TicketPtr = std::shared_ptr<ResponseTicket>;
using InvitationPtr = std::shared_ptr<ResponseInvitation>;
using TicketList = QList<TicketPtr>;

// ---- enumerations of the numeric ticket fields ----

enum class EPerformanceStatus : qint32 { VALID = 0, CANCELLED = 1, INVALID = 2, FINISHED = 3 };
enum class EAdmissionStatus : qint32 {
  OPEN = 0,
  INVALID = 1,
  USED = 2,
  RETURN_PAYMENT_START = 3,
  RETURN_PAYMENT_UNSET = 4,
  RETURNED_PAYMENT = 5,
  RESALE = 6,
  RESALE_UNSET = 7,
  RESALED = 8,
};
enum class EAdmissionTypes : qint32 { SINGLE = 1, BATCH = 2 };
enum class EAdmissionLinks : qint32 { NONE = 0, QR_CODE = 1 };

constexpr qint32 operator+(EPerformanceStatus v) {
  return static_cast<qint32>(v);
}
constexpr qint32 operator+(EAdmissionStatus v) {
  return static_cast<qint32>(v);
}
constexpr qint32 operator+(EAdmissionTypes v) {
  return static_cast<qint32>(v);
}
constexpr qint32 operator+(EAdmissionLinks v) {
  return static_cast<qint32>(v);
}

// ---- small records ----

struct ErrorMessage {
  qint32 code = 0;
  QString message;
  static const Json::Table<ErrorMessage>& JsonFields();
};

struct Version {
  QString version;
  qint32 status = 0;
  QString date;
  QString message;
  QList<ErrorMessage> error_msg;
  static const Json::Table<Version>& JsonFields();
};

struct CompletionImg {
  QString img;  // Base64 PNG
  QString md5;
  static const Json::Table<CompletionImg>& JsonFields();
};

struct CheckTokenDat {
  qint32 interval = 0;
  static const Json::Table<CheckTokenDat>& JsonFields();
};

struct CustomerDat {
  QString last_name;
  QString first_name;
  QString last_name_kana;
  QString first_name_kana;
  qint32 sex = -1;  // -1 = not chosen
  QString birthday;
  QString email;
  QString postcode;
  QString prefecture;
  QString city;
  QString town_address;
  QString building;
  // Display texts of the birthday parts ("1990年"), kept by the client.
  QString birthdayYear;
  QString birthdayMonth;
  QString birthdayDay;
  static const Json::Table<CustomerDat>& JsonFields();
};

struct ResponseNewsLink {
  QString link_text;
  QString link_url;
  static const Json::Table<ResponseNewsLink>& JsonFields();
};

struct ResponseNews {
  qint32 id = 0;
  QString title;
  QString text;
  QString popup_display_flag;
  QList<ResponseNewsLink> links;
  bool isOpened = false;  // client: the holder opened it
  static const Json::Table<ResponseNews>& JsonFields();
};

// ---- ticket parts ----

struct ResponseInvitation {
  enum class EInvitationStatus : qint32 {
    UnRegistered = 0,
    TempRegistred = 1,
    Registered = 2,
    Applicant = 3
  };

  QString invitation_reservation_no;
  QString invitation_user_tell;  // empty = given to nobody
  QString seat_area;
  QString seat_no;
  QString gate;
  QString ticket_type;
  QString seat_type;
  QString ticket_type_name;
  QString seat_type_name;
  QString ticket_info;
  qint32 price = 0;
  QString completion_time;
  QString bundle_type;
  QString bundle_name;
  qint32 bundle_status = 0;
  QString bundle_completion_time;
  QString bundle_color;
  qint32 status = 0;

  // status is none of INVALID, RESALE, RESALED.
  bool ValidAdmissionStatus() const;
  const QString& GetCompletionTime(bool isBundleScreen) const {
    return isBundleScreen ? bundle_completion_time : completion_time;
  }
  qint32 GetStatus(bool isBundle) const { return isBundle ? bundle_status : status; }

  static const Json::Table<ResponseInvitation>& JsonFields();
};

struct ResponseFellow {
  QString fellow_user_name;
  QString fellow_user_tell;
  qint32 fellow_user_status = 0;  // ResponseInvitation::EInvitationStatus
  QString member_no = QStringLiteral("");
  bool hasInvitationUserTel = false;
  QString invitation_reservation_no;
  static const Json::Table<ResponseFellow>& JsonFields();
};

struct ResponsePopup {
  QString id;
  QString title;
  QString text;
  QString button_label;
  QString shedule_display_type;
  QString schedule_display_startdatetime;
  QString schedule_display_enddatetime;
  QString timing_to_display;     // decimal PinoEnums::PerformancePopupTiming
  QString display_count_type;    // decimal PinoEnums::PerformancePopupCount
  QString popup_agreement_type;  // decimal PinoEnums::PerformancePopupAgreementType
  QList<ResponseNewsLink> links;
  bool IsChecked = false;                                              // client: confirmed by the holder
  bool IsScrolledEnd = false;                                          // client: body scrolled to the end
  QString last_displayed_day = QStringLiteral("0001-01-01 00:00:00");  // client, midnight

  // last_displayed_day as a date; setting stores the day's midnight.
  QDateTime LastDisplayedDate() const;
  void SetLastDisplayedDate(const QDateTime& date);
  QDateTime StartDisplayDate() const;
  QDateTime EndDisplayDate() const;
  // timing_to_display as a number; text that is no number counts as
  // Startup_PreEnter (0), so an organiser's notice is shown rather than lost.
  qint32 TimingToDisplay() const;

  static const Json::Table<ResponsePopup>& JsonFields();
};

struct ResalePeriods {
  QString id;
  QString start_time;
  QString end_time;
  QString announce_time;
  QString announce_end_time;
  bool IsShowedStart = false;     // client
  bool IsShowedAnnounce = false;  // client
  QDateTime StartTime() const;
  QDateTime EndTime() const;
  QDateTime AnnounceTime() const;
  static const Json::Table<ResalePeriods>& JsonFields();
};

// The ticket as the whole application sees it. Key: reservation_no.
struct ResponseTicket {
  qint32 performance_status = 0;  // EPerformanceStatus
  qint32 performance_id = 0;
  qint32 performance_detail_id = 0;
  QString artist_name;
  QString performance_type;  // "0" or empty: one day; otherwise a period
  QString performance_start_day;
  QString performance_end_day;
  QString performance_name;
  QString place_name;
  QString performance_day;
  qint32 off_line = 0;
  qint32 invitation_flag = 0;
  qint32 popup_flag = 0;
  qint32 user_info_flag = 0;
  QString promoter_code;
  QString performance_num;
  QString open_time;
  QString start_time;
  QString ticket_info;
  QString reservation_no;
  QString seat_partition;  // PinoEnums::SeatPartition as digits
  QString seat_schedule;
  bool is_seat_schedule_show = false;  // client, kept across refreshes
  QString member_type;
  QString member_no = QStringLiteral("");
  QString admission_link;     // EAdmissionLinks as digits
  QString child_admission;    // PinoEnums::ChildAdmission as digits
  qint32 admission_type = 0;  // EAdmissionTypes
  QString admission_start_time;
  QString admission_end_time;
  QString external_app_url;
  QString external_app_cd;
  QString external_app_nm;
  QString external_app_short_nm;
  bool is_root = false;
  QString ticket_type;
  QString seat_type;
  QString ticket_type_name;
  QString seat_type_name;
  QString gate;
  QString seat_area;
  QString seat_no;
  qint32 price = 0;
  qint32 price_displayed_flag = 0;
  QString image_last_update;
  QString ticket_bar_color;
  QString font_color;
  QString background_color;
  QString background_color2;
  QString fingerprint_color;
  qint32 snatch_direction = 0;
  QList<InvitationPtr> invitation;
  QString reservation_user_name;
  QString reservation_user_tell;
  QString resale_start_time;
  QString resale_end_time;
  QString resale_displayed;  // PinoEnums::ResaleDisplay as digits
  QList<ResalePeriods> resale_popup;
  QString completion_time;
  qint32 bundle = 0;
  qint32 bundle_status = 0;  // EAdmissionStatus
  QString bundle_type;
  QString bundle_name;
  QString bundle_button_label;
  QString bundle_page_title;
  QString bundle_background_text_jp;
  QString bundle_background_text_en;
  QString bundle_attention_text;
  QString bundle_completion_time;
  QString bundle_color;
  QString passphrase;
  QString passphrase_bg;
  QList<QString> passphrase_img;
  qint32 status = 0;  // EAdmissionStatus of the applicant's own ticket
  QString reservation_user_no;
  bool Used = false;     // client: came from the used list
  bool Revoked = false;  // client
  // client, never stored: outage mode for this reservation and its end.
  bool IsInAccident = false;
  QDateTime AccidentEndDate;
  bool IsApplicant = false;  // client
  QList<ResponseFellow> fellow;
  QList<ResponsePopup> popup;
  qint32 is_masked_performance = 0;
  qint32 IsMyTicket = 0;  // client: cached PinoEnums::IsMyTicket

  // Every lookup of a ticket goes by its reservation number: a ticket the
  // server sends without one is dropped when a list is read.
  static bool KeepInList(const ResponseTicket& t) { return !t.reservation_no.isEmpty(); }

  // ---- derived values ----
  QDateTime PerformanceStartDate() const;
  QDateTime PerformanceEndDate() const;
  QDateTime PerformanceDate() const;
  QDateTime SeatSchedule() const;
  QDateTime AdmissionStartTime() const;
  QDateTime AdmissionEndTime() const;
  // The performance day is today (a day with a time other than 00:00:00 is not).
  bool IsPerformanceToday() const;
  bool IsPerformanceTypeStandard() const;
  QString ExAppShortName() const;
  bool isBundle() const { return bundle == 1; }
  const QString& GetCompletionTime(bool isBundleScreen) const {
    return isBundleScreen ? bundle_completion_time : completion_time;
  }
  qint32 GetStatus(bool isBundleScreen) const { return isBundleScreen ? bundle_status : status; }

  // Fellow lookups: nullptr is "none". The pointer lives as long as the ticket
  // and its fellow list are not replaced.
  const ResponseFellow* GetFellowByInvitation(const ResponseInvitation* inv) const;
  const ResponseFellow* GetFellowByInvReservationNo(const QString& num) const;
  const ResponseFellow* GetFellowByTel(const QString& tel) const;
  // The fellow holding a companion ticket of the signed-in holder (AppInfo.LoginTel).
  const ResponseFellow* GetFellowByTel() const;

  // How the companion seats may be handed out, seen by the holder loginTel
  // (the signed-in holder when not given); writes the verdict to the
  // on-screen debug log.
  PinoEnums::DistributionType GetDistributionType(const QString& loginTel) const;
  PinoEnums::DistributionType GetDistributionType() const;

  // The first ticket of the list with this reservation number, or null.
  static TicketPtr FirstWithReservationNo(const TicketList& list, const QString& reservationNo);

  static const Json::Table<ResponseTicket>& JsonFields();
};

// ---- answer envelopes ----

struct ResponseData {
  QString session_id;
  QString tel;
  QList<ResponseNews> news;
  // Absent or null leaves the stored list alone; [] empties it. So whether
  // the answer carried the key is kept apart from the list being empty.
  std::optional<TicketList> ticket;
  std::optional<Version> version;
  QString auth_num;
  QString twilio_number;
  QString aid;
  QString signUpCheck;
  std::optional<CompletionImg> completion_img;
  QString accident_passcode = QStringLiteral("");
  QString external_app_cd_flag;
  QString current_datetime;
  QString passcode;
  QString token;
  static const Json::Table<ResponseData>& JsonFields();
};

struct Response {
  bool status = false;
  qint32 status_cd = 0;
  ResponseData data;
  QList<qint32> error;
  static const Json::Table<Response>& JsonFields();
};

struct ResponseCD {
  bool status = false;
  qint32 status_cd = 0;
  CustomerDat data;
  QList<qint32> error;
  static const Json::Table<ResponseCD>& JsonFields();
};

struct ResponseCheckToken {
  bool status = false;
  qint32 status_cd = 0;
  CheckTokenDat data;
  QList<qint32> error;
  static const Json::Table<ResponseCheckToken>& JsonFields();
};

// ---- records the application keeps for itself ----

struct CompletionImgDat {
  enum class DLTextureStatus : qint32 { WAIT = 0, LOADING = 1, PAUSE = 2, VALID = 3 };
  QString fileName;
  QString lastUpdateStr;
  qint32 status = 0;  // DLTextureStatus
  QDateTime LastUpdate() const;
  static const Json::Table<CompletionImgDat>& JsonFields();
};

// One ticket (or companion ticket) of an entry made offline.
struct TicketInvitation {
  TicketPtr ticket;
  InvitationPtr invitation;  // null for the applicant's own ticket
  QString CompletionTimeOffline;
  QString ReservationNo;

  // Decimal status of the invitation when there is one, else of the ticket.
  QString EntranceStatus() const;

  static const Json::Table<TicketInvitation>& JsonFields();
  static void NoneForEmptyInvitation(TicketInvitation& item);
};

struct OfflineDat {
  QList<TicketInvitation> tickets;
  bool isFellowApprovalMode = false;
  // Added keys; readers of older files ignore them. entry_id names the entry
  // so it leaves its queue by identity; accident_mode is the mode the swipe
  // was made with (-1: not recorded, the upload works it out as before).
  QString entry_id = QStringLiteral("");
  qint32 accident_mode = -1;
  static const Json::Table<OfflineDat>& JsonFields();
};

struct OfflinePopupConfirmDat {
  QString session_id;
  QString reservation_no;
  QString popup_id;
  static const Json::Table<OfflinePopupConfirmDat>& JsonFields();
};

struct AccidentDat {
  QString reservation_no;
  QString end_time;
  QDateTime EndDate() const;
  static const Json::Table<AccidentDat>& JsonFields();
};

struct AccidentLog {
  QString aid;
  QString session_id;
  QString tel;
  QString change_time;
  QString change_password;
  static const Json::Table<AccidentLog>& JsonFields();
};

}  // namespace Wire

// Names the records as members of the server client: API derives from this,
// so API::ResponseTicket, API::EAdmissionStatus ... are the records above.
struct APIRecords {
  using EPerformanceStatus = Wire::EPerformanceStatus;
  using EAdmissionStatus = Wire::EAdmissionStatus;
  using EAdmissionTypes = Wire::EAdmissionTypes;
  using EAdmissionLinks = Wire::EAdmissionLinks;
  using Response = Wire::Response;
  using ResponseCD = Wire::ResponseCD;
  using ResponseCheckToken = Wire::ResponseCheckToken;
  using ResponseData = Wire::ResponseData;
  using Version = Wire::Version;
  using ErrorMessage = Wire::ErrorMessage;
  using CompletionImg = Wire::CompletionImg;
  using CheckTokenDat = Wire::CheckTokenDat;
  using CustomerDat = Wire::CustomerDat;
  using ResponseNews = Wire::ResponseNews;
  using ResponseNewsLink = Wire::ResponseNewsLink;
  using ResponseTicket = Wire::ResponseTicket;
  using ResponseInvitation = Wire::ResponseInvitation;
  using ResponseFellow = Wire::ResponseFellow;
  using ResponsePopup = Wire::ResponsePopup;
  using ResalePeriods = Wire::ResalePeriods;
  using CompletionImgDat = Wire::CompletionImgDat;
  using OfflineDat = Wire::OfflineDat;
  using OfflinePopupConfirmDat = Wire::OfflinePopupConfirmDat;
  using AccidentDat = Wire::AccidentDat;
  using AccidentLog = Wire::AccidentLog;
  using TicketPtr = Wire::TicketPtr;
  using InvitationPtr = Wire::InvitationPtr;
};

using TicketInvitation = Wire::TicketInvitation;
