#pragma once
// One field table per plain record drives both reading and writing its JSON,
// so key order, initial values and the "never null" rule live in one place:
//
//   const Json::Table<Foo>& Foo::JsonFields() {
//     static const Json::Table<Foo> table("Foo", {TESSERA_JSON_FIELD(Foo, id), ...});
//     return table;
//   }
//
// Writing emits every listed field in table order. Optional values, null
// pointers and absent lists are written as their empty form (an object of
// initial values, [] or ""), never null. A member left out of the table is
// neither read nor written (client-only state that must not be stored).
//
// Reading is tolerant: a value of the wrong kind (a number that does not fit
// 32 bits, a string where a number belongs, an object where a list belongs)
// leaves that field at its initial value and reports one line naming the
// field; it never fails the record. Null leaves the initial value (and is
// reported when a list was expected).
// Unknown keys are ignored.

#include <QByteArray>
#include <QList>
#include <QString>

#include "BuildSettings.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Json {

using Value = rapidjson::Value;

// RapidJSON's writer, plus texts written from their UTF-16 straight into the
// output as escaped UTF-8: a large state holds many thousands of texts, and a
// temporary UTF-8 copy of each was most of the time of writing them.
class Writer : public rapidjson::Writer<rapidjson::StringBuffer> {
 public:
  using rapidjson::Writer<rapidjson::StringBuffer>::Writer;
  // The same bytes as String() of the text's QString::toUtf8(): the same
  // escapes, and a surrogate without its other half becomes '?'.
  bool Utf16String(const char16_t* text, size_t length);
};

// Where a tolerated reading problem goes. The default writes the line to the
// on-screen debug log; tests install their own to look at the lines.
using IssueSink = std::function<void(const QString& line)>;
void SetIssueSink(IssueSink sink);  // an empty sink restores the default
void ReportIssue(std::string_view record, std::string_view key, const char* problem);

// Texts repeat across the records of one document (the tickets of one
// performance share its name, venue and notices): each distinct text is
// decoded once and the records share it, which also makes freeing them cheap.
class TextPool {
 public:
  QString text(const char* data, size_t size) {
    if (size == 0) return QString::fromUtf8(data, 0);
    auto [it, fresh] = pool_.try_emplace(std::string_view(data, size));
    if (fresh) it->second = QString::fromUtf8(data, static_cast<qsizetype>(size));
    return it->second;
  }

 private:
  std::unordered_map<std::string_view, QString> pool_;  // views into the parsed document
};

// Which field is being read, for the issue line ("ResponseTicket.price"),
// and the text pool of the document being read (may be null).
struct Where {
  std::string_view record;
  std::string_view key;
  TextPool* texts = nullptr;
  void issue(const char* problem) const { ReportIssue(record, key, problem); }
};

template <class R>
struct Field {
  std::string_view key;
  void (*read)(R& record, const Value& value, const Where& where);
  void (*write)(const R& record, Writer& writer);
};

template <class R>
class Table {
 public:
  using AfterRead = void (*)(R&);

  Table(std::string_view name, std::vector<Field<R>> fields, AfterRead afterRead = nullptr)
      : name_(name), fields_(std::move(fields)), afterRead_(afterRead) {
    index_.reserve(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i) index_.emplace(fields_[i].key, i);
  }

  std::string_view name() const { return name_; }
  const std::vector<Field<R>>& fields() const { return fields_; }

  // Servers send keys in a stable order, so the field after the last one
  // found is tried first; the hash index covers any other order.
  const Field<R>* find(std::string_view key, size_t& cursor) const {
    if (cursor < fields_.size() && fields_[cursor].key == key) return &fields_[cursor++];
    const auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    cursor = it->second + 1;
    return &fields_[it->second];
  }

  void readInto(R& record, const Value& object, TextPool* texts = nullptr) const {
    size_t cursor = 0;
    for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m) {
      const std::string_view key(m->name.GetString(), m->name.GetStringLength());
      if (const Field<R>* field = find(key, cursor))
        field->read(record, m->value, Where{name_, field->key, texts});
    }
    if (afterRead_) afterRead_(record);
  }

  void write(const R& record, Writer& writer) const {
    writer.StartObject();
    for (const auto& field : fields_) {
      writer.Key(field.key.data(), static_cast<rapidjson::SizeType>(field.key.size()));
      field.write(record, writer);
    }
    writer.EndObject();
  }

 private:
  std::string_view name_;
  std::vector<Field<R>> fields_;
  std::unordered_map<std::string_view, size_t> index_;
  AfterRead afterRead_;
};

// A record is anything with a static JsonFields() table.
template <class T>
concept Record = requires {
  T::JsonFields();
};

// Codec<T>::read returns false when the value is of the wrong kind (the
// caller then keeps the initial value and reports it); write never fails.
template <class T>
struct Codec;

template <>
struct Codec<qint32> {
  static bool read(qint32& out, const Value& v, const Where&) {
    if (v.IsInt()) {
      out = v.GetInt();
      return true;
    }
    if (v.IsDouble()) {  // 3.0 is still the number 3
      const double d = v.GetDouble();
      if (std::isfinite(d) && d == std::trunc(d) && d >= -2147483648.0 && d <= 2147483647.0) {
        out = static_cast<qint32>(d);
        return true;
      }
    }
    return false;
  }
  static void write(qint32 value, Writer& w) { w.Int(value); }
};

template <>
struct Codec<bool> {
  static bool read(bool& out, const Value& v, const Where&) {
    if (!v.IsBool()) return false;
    out = v.GetBool();
    return true;
  }
  static void write(bool value, Writer& w) { w.Bool(value); }
};

template <>
struct Codec<QString> {
  static bool read(QString& out, const Value& v, const Where& where) {
    if (!v.IsString()) return false;
    out = where.texts ? where.texts->text(v.GetString(), v.GetStringLength())
                      : QString::fromUtf8(v.GetString(), static_cast<qsizetype>(v.GetStringLength()));
    return true;
  }
  static void write(const QString& value, Writer& w) {
    w.Utf16String(reinterpret_cast<const char16_t*>(value.constData()), static_cast<size_t>(value.size()));
  }
};

template <Record R>
struct Codec<R> {
  static bool read(R& out, const Value& v, const Where& where) {
    if (!v.IsObject()) return false;
    R::JsonFields().readInto(out, v, where.texts);
    return true;
  }
  static void write(const R& value, Writer& w) { R::JsonFields().write(value, w); }
};

// A record that may be none: written as a record of initial values.
template <class T>
struct Codec<std::shared_ptr<T>> {
  static bool read(std::shared_ptr<T>& out, const Value& v, const Where& where) {
    auto fresh = std::make_shared<T>();
    if (!Codec<T>::read(*fresh, v, where)) return false;
    out = std::move(fresh);
    return true;
  }
  static void write(const std::shared_ptr<T>& value, Writer& w) {
    if (value) {
      Codec<T>::write(*value, w);
    } else {
      Codec<T>::write(T{}, w);
    }
  }
};

// A value whose absence matters (a list the answer may leave out).
template <class T>
struct Codec<std::optional<T>> {
  static bool read(std::optional<T>& out, const Value& v, const Where& where) {
    T fresh{};
    if (!Codec<T>::read(fresh, v, where)) return false;
    out = std::move(fresh);
    return true;
  }
  static void write(const std::optional<T>& value, Writer& w) {
    if (value) {
      Codec<T>::write(*value, w);
    } else {
      Codec<T>::write(T{}, w);
    }
  }
};

// The most elements read from one list; the rest of a longer list is
// dropped (and reported), so an answer cannot make the client build
// millions of records.
inline constexpr rapidjson::SizeType MaxListElements = BuildSettings::MaxListElements;

// A record may refuse an element it cannot use (a ticket without its
// reservation number): `static bool KeepInList(const R&)`.
template <class T>
struct ListKeep {
  static bool keep(const T&) { return true; }
};
template <class R>
  requires requires(const R& r) { R::KeepInList(r); }
struct ListKeep<R> {
  static bool keep(const R& r) { return R::KeepInList(r); }
};
template <class R>
struct ListKeep<std::shared_ptr<R>> {
  static bool keep(const std::shared_ptr<R>& r) { return r && ListKeep<R>::keep(*r); }
};

// Lists: an element of the wrong kind (or one its record refuses) is skipped
// and reported; the rest stay.
template <class T>
struct Codec<QList<T>> {
  static bool read(QList<T>& out, const Value& v, const Where& where) {
    if (!v.IsArray()) return false;
    QList<T> fresh;
    const rapidjson::SizeType count = std::min(v.Size(), MaxListElements);
    if (v.Size() > MaxListElements) where.issue("list longer than the limit, the rest dropped");
    fresh.reserve(static_cast<qsizetype>(count));
    bool refused = false;
    for (rapidjson::SizeType i = 0; i < count; ++i) {
      T item{};
      if (!Codec<T>::read(item, v[i], where)) {
        where.issue("list element of the wrong kind skipped");
      } else if (!ListKeep<T>::keep(item)) {
        refused = true;
      } else {
        fresh.push_back(std::move(item));
      }
    }
    if (refused) where.issue("list elements the record cannot use skipped");
    if (fresh.size() < qsizetype(count)) fresh.squeeze();  // skipped elements hold no room
    out = std::move(fresh);
    return true;
  }
  static void write(const QList<T>& list, Writer& w) {
    w.StartArray();
    for (const auto& item : list) Codec<T>::write(item, w);
    w.EndArray();
  }
};

// Lists, also those whose presence is kept apart.
template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<QList<T>> : std::true_type {};
template <class T>
struct IsList<std::optional<QList<T>>> : std::true_type {};

template <class>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
  using Owner = R;
  using Type = T;
};

template <auto Member>
Field<typename MemberOf<decltype(Member)>::Owner> MakeField(std::string_view key) {
  using R = typename MemberOf<decltype(Member)>::Owner;
  using T = typename MemberOf<decltype(Member)>::Type;
  return Field<R>{key,
                  [](R& record, const Value& value, const Where& where) {
                    if (value.IsNull()) {  // null means "not given": keep the initial value
                      if constexpr (IsList<T>::value)
                        where.issue("null where a list belongs, initial value kept");
                      return;
                    }
                    T fresh{};
                    if (Codec<T>::read(fresh, value, where)) {
                      record.*Member = std::move(fresh);
                    } else {
                      where.issue("value of the wrong kind, initial value kept");
                    }
                  },
                  [](const R& record, Writer& writer) { Codec<T>::write(record.*Member, writer); }};
}

// Reads the whole text as a record. False (record untouched) when the text is
// not JSON or its root is not an object; field-level problems never fail it.
template <Record R>
bool Parse(const char* data, size_t size, R& out) {
  // Parsed in place in a private copy: strings are decoded where they stand
  // instead of being copied into the document. Iterative parsing keeps deep
  // nesting in garbage input off the call stack.
  // A raw NUL can stand nowhere in JSON text; in place it would end the text early.
  if (size > 0 && std::memchr(data, 0, size) != nullptr) return false;
  std::string buffer(data, size);
  rapidjson::Document doc;
  doc.ParseInsitu<rapidjson::kParseIterativeFlag>(buffer.data());
  if (doc.HasParseError() || !doc.IsObject()) return false;
  R fresh{};
  TextPool texts;
  R::JsonFields().readInto(fresh, doc, &texts);
  out = std::move(fresh);
  return true;
}
template <Record R>
bool Parse(const QByteArray& text, R& out) {
  return Parse(text.constData(), static_cast<size_t>(text.size()), out);
}

// Reads a record from an already parsed value (for readers of bigger files).
// A text pool, when given, must not outlive the document.
template <Record R>
void ReadValue(const Value& object, R& out, TextPool* texts = nullptr) {
  if (object.IsObject()) R::JsonFields().readInto(out, object, texts);
}

template <Record R>
void WriteValue(const R& record, Writer& writer) {
  R::JsonFields().write(record, writer);
}

// Compact JSON text of a record, keys in table order.
template <Record R>
QByteArray ToJson(const R& record) {
  rapidjson::StringBuffer buffer;
  Writer writer(buffer);
  WriteValue(record, writer);
  return QByteArray(buffer.GetString(), static_cast<qsizetype>(buffer.GetSize()));
}

}  // namespace Json

// Names a member and its JSON key with one spelling.
#define TESSERA_JSON_FIELD(Rec, member) ::Json::MakeField<&Rec::member>(#member)
