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
// Unknown keys are ignored. A text that is no JSON at all (anywhere in it,
// also inside values that are skipped) fails the whole read.
//
// Reading goes in one pass over the text (simdjson's On-Demand front end):
// each record is filled as its keys are met, with no document tree in
// between. The reading codecs live in net/JsonReader.h, which the files that
// build field tables include; this header stays light for everyone else.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "BuildSettings.h"
#include "net/JsonWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// Where a tolerated reading problem goes. The default writes the line to the
// on-screen debug log; tests install their own to look at the lines.
using IssueSink = std::function<void(const QString& line)>;
void SetIssueSink(IssueSink sink);  // an empty sink restores the default
void ReportIssue(std::string_view record, std::string_view key, const char* problem);

// While one lives, the problems of reads on its thread are kept in it
// instead of being reported: a read done ahead on a worker hands them to the
// thread that takes its result, which reports them (ReportIssueLines) at the
// point where the read would have run, in their order.
class IssueCapture {
 public:
  IssueCapture();
  ~IssueCapture();
  IssueCapture(const IssueCapture&) = delete;
  IssueCapture& operator=(const IssueCapture&) = delete;
  // The lines kept so far, in order; the capture is empty after.
  QStringList Take();
  void Keep(const QString& line) { lines_ << line; }

 private:
  QStringList lines_;
  IssueCapture* outer_;
};
// Reports lines kept by a capture, as ReportIssue would have reported them.
void ReportIssueLines(const QStringList& lines);

// The texts of the document being read (net/JsonReader.h).
class TextPool;

// Which field is being read, for the issue line ("ResponseTicket.price"),
// the text pool of the document being read, and whether the field's texts
// repeat across records (then they are pooled).
struct Where {
  std::string_view record;
  std::string_view key;
  TextPool* texts = nullptr;
  int textSlot = -1;  // the field's slot in the text pool, -1 = texts not pooled
  void issue(const char* problem) const { ReportIssue(record, key, problem); }
};

// A field either reads (Ok), keeps its initial value because the value was
// of another kind (WrongKind, reported), or finds text that is no JSON
// (Broken), which fails the whole read.
enum class Got : unsigned char { Ok, WrongKind, Broken };

// One value of the text being read (defined in net/JsonReader.h).
struct ValueCursor;
struct ObjectCursor;

template <class R>
struct Field {
  std::string_view key;
  Got (*read)(R& record, ValueCursor& value, const Where& where);
  void (*write)(const R& record, Writer& writer);
  int textSlot = -1;  // texts of the field repeat and are pooled (TextPool::NewTextSlot)
  // A text, number or flag is read where the record's fields are walked,
  // without the call through `read` (which does the same).
  QString R::*text = nullptr;
  qint32 R::*number = nullptr;
  bool R::*flag = nullptr;
};

// A key as it stands in a text, followed by its closing quote, in words of
// eight bytes that are compared at once (keys of up to 31 characters; a
// longer one is compared byte by byte).
struct QuotedKeyWords {
  uint64_t word[4] = {};
  uint64_t mask[4] = {};
  unsigned count = 0;  // 0 = too long for words
  explicit QuotedKeyWords(std::string_view key) {
    if (key.size() + 1 > sizeof(word)) return;
    unsigned char bytes[sizeof(word)] = {}, ones[sizeof(word)] = {};
    std::memcpy(bytes, key.data(), key.size());
    bytes[key.size()] = '"';
    std::memset(ones, 0xff, key.size() + 1);
    std::memcpy(word, bytes, sizeof(word));
    std::memcpy(mask, ones, sizeof(mask));
    count = unsigned((key.size() + 1 + 7) / 8);
  }
};

template <class R>
class Table {
 public:
  using AfterRead = void (*)(R&);

  // Built only where net/JsonReader.h is included (it defines the reading).
  Table(std::string_view name, std::vector<Field<R>> fields, AfterRead afterRead = nullptr)
      : name_(name), fields_(std::move(fields)), afterRead_(afterRead), readRoot_(&ReadRoot) {
    index_.reserve(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i) index_.emplace(fields_[i].key, i);
    // {"first": ,"second": ... ,"last": - each key as written, with the
    // separator before it and the colon after it.
    keyEnds_.reserve(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i) {
      keys_ += i == 0 ? '{' : ',';
      keys_ += '"';
      keys_ += fields_[i].key;
      keys_ += "\":";
      keyEnds_.push_back(keys_.size());
    }
    keys_.append(Writer::RawBlock, '\0');  // the last key is copied in whole blocks too
    keyWords_.reserve(fields_.size());
    for (const auto& field : fields_) keyWords_.emplace_back(field.key);
  }

  std::string_view name() const { return name_; }
  using RootReader = Got (*)(void* record, ObjectCursor& object, TextPool* texts);
  RootReader rootReader() const { return readRoot_; }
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

  // Fills the record from the object's keys (net/JsonReader.h).
  Got readInto(R& record, ObjectCursor& object, TextPool* texts) const;

  void write(const R& record, Writer& writer) const {
    if (fields_.empty()) writer.StartObject();
    size_t from = 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
      writer.RawPadded(keys_.data() + from, keyEnds_[i] - from);
      from = keyEnds_[i];
      // Texts, numbers and flags (most fields) are written here, without
      // the call through `write` (which does the same).
      const Field<R>& field = fields_[i];
      if (field.text) {
        writer.Text(record.*(field.text));
      } else if (field.number) {
        writer.Int(record.*(field.number));
      } else if (field.flag) {
        writer.Bool(record.*(field.flag));
      } else {
        field.write(record, writer);
      }
    }
    writer.EndObject();
  }

 private:
  std::string_view name_;
  std::vector<Field<R>> fields_;
  std::unordered_map<std::string_view, size_t> index_;
  std::string keys_;                      // every key as written, in table order
  std::vector<size_t> keyEnds_;           // where each key's piece of keys_ ends
  std::vector<QuotedKeyWords> keyWords_;  // the keys as read, in table order
  AfterRead afterRead_;
  RootReader readRoot_;
  static Got ReadRoot(void* record, ObjectCursor& object, TextPool* texts);
};

// A record is anything with a static JsonFields() table.
template <class T>
concept Record = requires {
  T::JsonFields();
};

// Codec<T>::write writes a value; it never fails. (Reading: net/JsonReader.h.)
template <class T>
struct Codec;

template <>
struct Codec<qint32> {
  static void write(qint32 value, Writer& w) { w.Int(value); }
};

template <>
struct Codec<bool> {
  static void write(bool value, Writer& w) { w.Bool(value); }
};

template <>
struct Codec<QString> {
  static void write(const QString& value, Writer& w) {
    w.Text(value);
  }
};

template <Record R>
struct Codec<R> {
  static void write(const R& value, Writer& w) { R::JsonFields().write(value, w); }
};

// A record that may be none: written as a record of initial values.
template <class T>
struct Codec<std::shared_ptr<T>> {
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
inline constexpr qsizetype MaxListElements = BuildSettings::MaxListElements;

// A record may refuse an element it cannot use (a ticket without its
// reservation number): `static bool KeepInList(const R&)`.
template <class T>
struct ListKeep {
  static bool keep(const T&) { return true; }
};
template <class R>
requires requires(const R& r) {
  R::KeepInList(r);
}
struct ListKeep<R> {
  static bool keep(const R& r) { return R::KeepInList(r); }
};
template <class R>
struct ListKeep<std::shared_ptr<R>> {
  static bool keep(const std::shared_ptr<R>& r) { return r && ListKeep<R>::keep(*r); }
};

// Records held by pointer lie apart in memory: while one is written, the
// next is fetched into the cache.
template <class T>
void FetchAhead(const T&) {}
template <class R>
void FetchAhead(const std::shared_ptr<R>& record) {
  if (!record) return;
  const char* bytes = reinterpret_cast<const char*>(record.get());
  for (size_t at = 0; at < sizeof(R); at += 64) __builtin_prefetch(bytes + at);
}

// Lists: an element of the wrong kind (or one its record refuses) is skipped
// and reported; the rest stay.
template <class T>
struct Codec<QList<T>> {
  static void write(const QList<T>& list, Writer& w) {
    w.StartArray();
    const qsizetype n = list.size();
    for (qsizetype i = 0; i < n; ++i) {
      if (i > 0) w.Comma();
      if (i + 1 < n) FetchAhead(list[i + 1]);
      Codec<T>::write(list[i], w);
    }
    w.EndArray();
  }
};

// The space simdjson reads past the end of a text. A text whose buffer has
// this much room after its end is read where it stands; any other is copied
// once into a padded buffer.
inline constexpr qsizetype ReadPadding = 64;

// An empty array with room for `size` bytes of text and the read padding;
// filling it up to `size` (resize, append) keeps the room.
QByteArray PaddedBuffer(qsizetype size);

namespace Detail {
// Parses the text and hands its root object to `read`. False when the text
// is not JSON or its root is not an object (then *error, when given, says why).
bool ParseText(const char* data, size_t size, size_t capacity, void* record,
               Got (*read)(void*, ObjectCursor&, TextPool*), QString* error);
}  // namespace Detail

// Reads the whole text as a record. False (record untouched) when the text is
// not JSON or its root is not an object; field-level problems never fail it.
template <Record R>
bool Parse(const char* data, size_t size, R& out, QString* error = nullptr) {
  R fresh{};
  if (!Detail::ParseText(data, size, size, &fresh, R::JsonFields().rootReader(), error)) return false;
  out = std::move(fresh);
  return true;
}
template <Record R>
bool Parse(const QByteArray& text, R& out, QString* error = nullptr) {
  R fresh{};
  const auto size = static_cast<size_t>(text.size());
  // Room the array holds after its text spares the copy. (capacity() also
  // counts free space before the text, left by removing from its front.)
  // (data_ptr() only hands out the array's data pointer; nothing is changed.)
  const qsizetype room = const_cast<QByteArray&>(text).data_ptr().freeSpaceAtEnd();
  const size_t capacity = size + static_cast<size_t>(std::max<qsizetype>(0, room));
  if (!Detail::ParseText(text.constData(), size, capacity, &fresh, R::JsonFields().rootReader(), error))
    return false;
  out = std::move(fresh);
  return true;
}

template <Record R>
void WriteValue(const R& record, Writer& writer) {
  R::JsonFields().write(record, writer);
}

// Compact JSON text of a record, keys in table order.
template <Record R>
QByteArray ToJson(const R& record) {
  TextBuffer buffer;
  {
    Writer writer(buffer);
    WriteValue(record, writer);
  }
  return buffer.toByteArray();
}

}  // namespace Json
