/*
 * Turns a JSON object into text with its keys in a fixed order for each kind of record. The key
 * lists feed a table of shapes, and each shape says which of its keys hold further records. Write
 * picks the shape of the outermost record from the action, and writeObject and writeValue then
 * call each other down the tree, taking the matching shape along. Where no shape applies, keys
 * come out in the sorted order QJsonObject gives them.
 */
#include "devserver/DevAnswerOrder.h"

#include <QJsonArray>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace DevAnswerOrder {
namespace {

// The keys of each answer record, in the order the service sends them.
const std::vector<std::string> kResponseNewsLink = {
    "link_text", "link_url",
};
const std::vector<std::string> kResponseNews = {
    "id", "title", "text", "popup_display_flag", "links",
};
const std::vector<std::string> kResponseInvitation = {
    "invitation_reservation_no", "invitation_user_tell", "seat_area", "seat_no", "gate", "ticket_type",
    "seat_type", "ticket_type_name", "seat_type_name", "ticket_info", "price", "completion_time",
    "bundle_type", "bundle_name", "bundle_status", "bundle_completion_time", "bundle_color", "status",
};
const std::vector<std::string> kResponseFellow = {
    "fellow_user_name", "fellow_user_tell", "fellow_user_status", "member_no", "invitation_reservation_no",
};
// The strings are matched exactly against the keys of the answer, spelling included. An entry that
// differs from the key in use is skipped, and the real key then lands among the sorted ones at the
// end.
const std::vector<std::string> kResponsePopup = {
    "id", "title", "text", "button_label", "shedule_display_type", "schedule_display_startdatetime",
    "schedule_display_enddatetime", "timing_to_display", "display_count_type", "popup_agreement_type",
    "links",
};
const std::vector<std::string> kResalePeriods = {
    "id", "start_time", "end_time", "announce_time", "announce_end_time",
};
const std::vector<std::string> kResponseTicket = {
    "performance_status", "performance_id", "performance_detail_id", "artist_name", "performance_type",
    "performance_start_day", "performance_end_day", "performance_name", "place_name", "performance_day",
    "off_line", "invitation_flag", "popup_flag", "user_info_flag", "promoter_code", "performance_num",
    "open_time", "start_time", "ticket_info", "reservation_no", "seat_partition", "seat_schedule",
    "member_type", "member_no", "admission_link", "child_admission", "admission_type", "admission_start_time",
    "admission_end_time", "external_app_url", "external_app_cd", "external_app_nm", "external_app_short_nm",
    "is_root", "ticket_type", "seat_type", "ticket_type_name", "seat_type_name", "gate", "seat_area",
    "seat_no", "price", "price_displayed_flag", "image_last_update", "ticket_bar_color", "font_color",
    "background_color", "background_color2", "fingerprint_color", "snatch_direction", "invitation",
    "reservation_user_name", "reservation_user_tell", "resale_start_time", "resale_end_time",
    "resale_displayed", "resale_popup", "completion_time", "bundle", "bundle_status", "bundle_type",
    "bundle_name", "bundle_button_label", "bundle_page_title", "bundle_background_text_jp",
    "bundle_background_text_en", "bundle_attention_text", "bundle_completion_time", "bundle_color",
    "passphrase", "passphrase_bg", "passphrase_img", "status", "reservation_user_no", "fellow", "popup",
    "is_masked_performance",
};
const std::vector<std::string> kErrorMessage = {
    "code", "message",
};
const std::vector<std::string> kVersion = {
    "version", "status", "date", "message", "error_msg",
};
const std::vector<std::string> kCompletionImg = {
    "img", "md5",
};
const std::vector<std::string> kResponseData = {
    "session_id", "tel", "news", "ticket", "version", "auth_num", "twilio_number", "aid", "signUpCheck",
    "completion_img", "accident_passcode", "external_app_cd_flag", "current_datetime", "passcode", "token",
};
const std::vector<std::string> kResponse = {
    "status", "status_cd", "data", "error",
};
const std::vector<std::string> kCustomerDat = {
    "last_name", "first_name", "last_name_kana", "first_name_kana", "sex", "birthday", "email", "postcode",
    "prefecture", "city", "town_address", "building", "birthdayYear", "birthdayMonth", "birthdayDay",
};
// Same four keys as the ordinary answer, but kept apart because the record under "data" is a
// different one.
const std::vector<std::string> kResponseCD = {
    "status", "status_cd", "data", "error",
};
const std::vector<std::string> kCheckTokenDat = {
    "interval",
};
const std::vector<std::string> kResponseCheckToken = {
    "status", "status_cd", "data", "error",
};

// One record: its keys in order, and the records of its nested values.
struct Shape {
  std::vector<std::string> keys;
  // Looked up only while walking keys, so a name entered here has no effect unless keys lists it
  // too. The pointers are not owned.
  std::map<std::string, const Shape*> nested;  // object, or array of objects
};

// Holds all the shapes and links them by address. The links point at members of this same object,
// so a copy would still refer to the shapes of the object it was taken from; use it by reference.
// One shape may serve several parents, as link does for news and popup.
struct Shapes {
  Shape link, news, invitation, fellow, popup, resale, ticket, errorMessage, version, image, data, response;
  Shape customer, responseCD, tokenData, responseToken;
  Shapes() {
    link.keys = kResponseNewsLink;
    news.keys = kResponseNews;
    news.nested = {{"links", &link}};
    invitation.keys = kResponseInvitation;
    fellow.keys = kResponseFellow;
    popup.keys = kResponsePopup;
    popup.nested = {{"links", &link}};
    resale.keys = kResalePeriods;
    ticket.keys = kResponseTicket;
    ticket.nested = {{"invitation", &invitation}, {"resale_popup", &resale}, {"fellow", &fellow}, {"popup", &popup}};
    errorMessage.keys = kErrorMessage;
    version.keys = kVersion;
    version.nested = {{"error_msg", &errorMessage}};
    image.keys = kCompletionImg;
    data.keys = kResponseData;
    data.nested = {{"news", &news}, {"ticket", &ticket}, {"version", &version}, {"completion_img", &image}};
    response.keys = kResponse;
    response.nested = {{"data", &data}};
    customer.keys = kCustomerDat;
    responseCD.keys = kResponseCD;
    responseCD.nested = {{"data", &customer}};
    tokenData.keys = kCheckTokenDat;
    responseToken.keys = kResponseCheckToken;
    responseToken.nested = {{"data", &tokenData}};
  }
};

// Built on first use and then shared read-only, so the addresses inside it stay valid for the rest
// of the run.
const Shapes& shapes() {
  static const Shapes s;
  return s;
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writeValue(const QJsonValue& v, const Shape* shape, Writer& w);

// The byte length is passed along, so a NUL character inside the text does not cut it short, and
// the length counts UTF-8 bytes rather than QString units.
void writeString(const QString& s, Writer& w) {
  const QByteArray utf8 = s.toUtf8();
  w.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
}

// Writes the object in two passes: first the keys the shape names, in its order, then whatever is
// left. With the ordinary answer shape, an object holding data, extra and status comes out as
// status, data, extra. A null shape skips the first pass, so everything is written sorted.
void writeObject(const QJsonObject& o, const Shape* shape, Writer& w) {
  w.StartObject();
  std::vector<QString> rest;
  if (shape) {
    for (const std::string& key : shape->keys) {
      const QString name = QString::fromStdString(key);
      const auto it = o.constFind(name);
      // A key the record lacks is left out, not written as null; a key present with a null value
      // is still written.
      if (it == o.constEnd()) continue;
      w.Key(key.data(), rapidjson::SizeType(key.size()));
      const auto child = shape->nested.find(key);
      // A listed key without a nested record passes null down, so any object below it is written
      // in sorted order.
      writeValue(it.value(), child == shape->nested.end() ? nullptr : child->second, w);
    }
  }
  for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
    const std::string key = it.key().toStdString();
    // Already written by the first pass; without this check the key would appear twice in the
    // object.
    if (shape && std::find(shape->keys.begin(), shape->keys.end(), key) != shape->keys.end()) continue;
    w.Key(key.data(), rapidjson::SizeType(key.size()));
    writeValue(it.value(), nullptr, w);
  }
  w.EndObject();
}

void writeValue(const QJsonValue& v, const Shape* shape, Writer& w) {
  switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
      w.Null();
      break;
    case QJsonValue::Bool:
      w.Bool(v.toBool());
      break;
    case QJsonValue::Double: {
      const double d = v.toDouble();
      // QJsonValue hands every number over as a double, and the writer would print 200 as 200.0.
      // Whole values below 9.0e15 in size therefore go out as integers: 200 gives 200, while 0.5
      // stays a double. The limit lies just under 2^53 (about 9.007e15), up to which a double
      // holds every integer exactly, and well inside the int64 range of the cast.
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
        w.Int64(static_cast<int64_t>(d));
      else
        w.Double(d);
      break;
    }
    case QJsonValue::String:
      writeString(v.toString(), w);
      break;
    case QJsonValue::Array:
      w.StartArray();
      // The elements get the array's own shape, so one entry in nested covers both a single record
      // and a list of them. Scalars in the list ignore it.
      for (const QJsonValue& e : v.toArray()) writeValue(e, shape, w);
      w.EndArray();
      break;
    case QJsonValue::Object:
      writeObject(v.toObject(), shape, w);
      break;
  }
}

}  // namespace

QByteArray Write(const QString& action, const QJsonObject& envelope) {
  const Shapes& s = shapes();
  // Only these two actions have their own record under "data"; any other action, known or not, is
  // written with the ordinary answer shape.
  const Shape* shape = action == QLatin1String("user/info")         ? &s.responseCD
                       : action == QLatin1String("user/checkToken") ? &s.responseToken
                                                                    : &s.response;
  rapidjson::StringBuffer buffer;
  Writer writer(buffer);
  writeObject(envelope, shape, writer);
  // The byte array takes its own copy, which it must, as the buffer ends with this function.
  return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

}  // namespace DevAnswerOrder
