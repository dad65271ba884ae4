#include "devserver/DevAnswerOrder.h"

#include <QJsonArray>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "net/APIRecords.h"

namespace DevAnswerOrder {
namespace {

// One record: its keys in order, and the records of its nested values.
struct Shape {
  std::vector<std::string> keys;
  std::map<std::string, const Shape*> nested;  // object, or array of objects
};

template <class R>
std::vector<std::string> keysOf() {
  std::vector<std::string> out;
  for (const auto& f : R::JsonFields().fields()) out.emplace_back(f.key);
  return out;
}

struct Shapes {
  Shape link, news, invitation, fellow, popup, resale, ticket, errorMessage, version, image, data, response;
  Shape customer, responseCD, tokenData, responseToken;
  Shapes() {
    link.keys = keysOf<Wire::ResponseNewsLink>();
    news.keys = keysOf<Wire::ResponseNews>();
    news.nested = {{"links", &link}};
    invitation.keys = keysOf<Wire::ResponseInvitation>();
    fellow.keys = keysOf<Wire::ResponseFellow>();
    popup.keys = keysOf<Wire::ResponsePopup>();
    popup.nested = {{"links", &link}};
    resale.keys = keysOf<Wire::ResalePeriods>();
    ticket.keys = keysOf<Wire::ResponseTicket>();
    ticket.nested = {{"invitation", &invitation}, {"resale_popup", &resale}, {"fellow", &fellow}, {"popup", &popup}};
    errorMessage.keys = keysOf<Wire::ErrorMessage>();
    version.keys = keysOf<Wire::Version>();
    version.nested = {{"error_msg", &errorMessage}};
    image.keys = keysOf<Wire::CompletionImg>();
    data.keys = keysOf<Wire::ResponseData>();
    data.nested = {{"news", &news}, {"ticket", &ticket}, {"version", &version}, {"completion_img", &image}};
    response.keys = keysOf<Wire::Response>();
    response.nested = {{"data", &data}};
    customer.keys = keysOf<Wire::CustomerDat>();
    responseCD.keys = keysOf<Wire::ResponseCD>();
    responseCD.nested = {{"data", &customer}};
    tokenData.keys = keysOf<Wire::CheckTokenDat>();
    responseToken.keys = keysOf<Wire::ResponseCheckToken>();
    responseToken.nested = {{"data", &tokenData}};
  }
};

const Shapes& shapes() {
  static const Shapes s;
  return s;
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writeValue(const QJsonValue& v, const Shape* shape, Writer& w);

void writeString(const QString& s, Writer& w) {
  const QByteArray utf8 = s.toUtf8();
  w.String(utf8.constData(), rapidjson::SizeType(utf8.size()));
}

void writeObject(const QJsonObject& o, const Shape* shape, Writer& w) {
  w.StartObject();
  std::vector<QString> rest;
  if (shape) {
    for (const std::string& key : shape->keys) {
      const QString name = QString::fromStdString(key);
      const auto it = o.constFind(name);
      if (it == o.constEnd()) continue;
      w.Key(key.data(), rapidjson::SizeType(key.size()));
      const auto child = shape->nested.find(key);
      writeValue(it.value(), child == shape->nested.end() ? nullptr : child->second, w);
    }
  }
  for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
    const std::string key = it.key().toStdString();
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
  const Shape* shape = action == QLatin1String("user/info")         ? &s.responseCD
                       : action == QLatin1String("user/checkToken") ? &s.responseToken
                                                                    : &s.response;
  rapidjson::StringBuffer buffer;
  Writer writer(buffer);
  writeObject(envelope, shape, writer);
  return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

}  // namespace DevAnswerOrder
