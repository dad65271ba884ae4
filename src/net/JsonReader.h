#pragma once
// Reading JSON through the field tables of net/JsonFields.h, in one pass with
// simdjson's On-Demand front end: every record is filled as its keys are met,
// with no document tree in between. Included by the files that build field
// tables (TESSERA_JSON_FIELD) and by nothing else, so the parser's header
// stays out of everyone else's build.
//
// On-Demand checks only what it is asked to read, so every value that is
// skipped (an unknown key, a value of the wrong kind, the elements past a
// list's limit) is walked to the end as well: a text that is no JSON fails
// the read wherever its fault lies, as before.

#include "net/JsonFields.h"

#include <simdjson.h>

namespace Json {

namespace od = simdjson::ondemand;

struct ValueCursor {
  od::value& value;
};
struct ObjectCursor {
  od::object& object;
};

// Walks a value to its end and checks it is JSON: strings, keys, numbers and
// literals are read, nesting is followed without recursion (garbage may nest
// a hundred thousand levels deep).
simdjson::error_code SkipChecked(od::value& value);

// An integer too long for 64 bits ("12345678901234567890123"): JSON, but
// more than the number reader takes. It is a number of the wrong size for
// any field, not a fault in the text.
bool IsLongInteger(std::string_view token);

// The kind of a value; an error code when it starts with no JSON at all.
inline simdjson::error_code KindOf(od::value& value, od::json_type& kind) {
  return value.type().get(kind);
}

// The value is of another kind than the field's: walk it to its end and
// keep the initial value.
inline Got WrongKind(od::value& value) {
  return SkipChecked(value) ? Got::Broken : Got::WrongKind;
}

// Reading<T>::read fills `out` from a value of kind `kind` (never null).
template <class T>
struct Reading;

template <>
struct Reading<qint32> {
  static Got read(qint32& out, od::value& v, od::json_type kind, const Where&) {
    if (kind != od::json_type::number) return WrongKind(v);
    od::number number;
    if (v.get_number().get(number)) return IsLongInteger(v.raw_json_token()) ? Got::WrongKind : Got::Broken;
    if (number.is_int64()) {
      const int64_t i = number.get_int64();
      if (i < INT32_MIN || i > INT32_MAX) return Got::WrongKind;
      out = static_cast<qint32>(i);
      return Got::Ok;
    }
    if (number.is_double()) {  // 3.0 is still the number 3
      const double d = number.get_double();
      if (std::isfinite(d) && d == std::trunc(d) && d >= -2147483648.0 && d <= 2147483647.0) {
        out = static_cast<qint32>(d);
        return Got::Ok;
      }
    }
    return Got::WrongKind;
  }
};

template <>
struct Reading<bool> {
  static Got read(bool& out, od::value& v, od::json_type kind, const Where&) {
    if (kind != od::json_type::boolean) return WrongKind(v);
    return v.get_bool().get(out) ? Got::Broken : Got::Ok;
  }
};

template <>
struct Reading<QString> {
  static Got read(QString& out, od::value& v, od::json_type kind, const Where& where) {
    if (kind != od::json_type::string) return WrongKind(v);
    std::string_view text;
    // A text without escapes is taken where it stands in the answer (the
    // parser has already checked its bytes); only one with escapes is
    // decoded into the parser's buffer.
    const std::string_view token = v.raw_json_token();  // "...", maybe spaces after
    size_t end = token.size();
    while (end > 1 && token[end - 1] != '"') --end;
    const std::string_view raw = end >= 2 ? token.substr(1, end - 2) : std::string_view();
    if (end >= 2 && std::memchr(raw.data(), '\\', raw.size()) == nullptr) {
      od::raw_json_string consumed;
      if (v.get_raw_json_string().get(consumed)) return Got::Broken;
      text = raw;
    } else if (v.get_string().get(text)) {
      return Got::Broken;
    }
    out = where.texts ? where.texts->text(text.data(), text.size(), where.textSlot)
                      : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return Got::Ok;
  }
};

template <Record R>
struct Reading<R> {
  static Got read(R& out, od::value& v, od::json_type kind, const Where& where) {
    if (kind != od::json_type::object) return WrongKind(v);
    od::object object;
    if (v.get_object().get(object)) return Got::Broken;
    ObjectCursor cursor{object};
    return R::JsonFields().readInto(out, cursor, where.texts);
  }
};

template <class T>
struct Reading<std::shared_ptr<T>> {
  static Got read(std::shared_ptr<T>& out, od::value& v, od::json_type kind, const Where& where) {
    if (kind != od::json_type::object) return WrongKind(v);  // the record's own check, without the allocation
    auto fresh = std::make_shared<T>();
    const Got got = Reading<T>::read(*fresh, v, kind, where);
    if (got == Got::Ok) out = std::move(fresh);
    return got;
  }
};

template <class T>
struct Reading<std::optional<T>> {
  static Got read(std::optional<T>& out, od::value& v, od::json_type kind, const Where& where) {
    T fresh{};
    const Got got = Reading<T>::read(fresh, v, kind, where);
    if (got == Got::Ok) out = std::move(fresh);
    return got;
  }
};

// The elements of the lists being read, one stack per element type: a list
// collects its elements on top of the stack (a list nested in an element
// collects above it and is gone before that element is pushed), then moves
// them into a list allocated once, at its size. Counting the elements first
// instead would walk every list twice, the biggest one (the tickets of an
// answer) with all it holds.
template <class T>
std::vector<T>& ListStack() {
  thread_local std::vector<T> stack;
  return stack;
}

// An element of the wrong kind (or one its record refuses) is skipped and
// reported; the rest stay. Elements past the limit are walked, not read.
template <class T>
struct Reading<QList<T>> {
  static Got read(QList<T>& out, od::value& v, od::json_type kind, const Where& where) {
    if (kind != od::json_type::array) return WrongKind(v);
    od::array array;
    if (v.get_array().get(array)) return Got::Broken;
    std::vector<T>& stack = ListStack<T>();
    const size_t base = stack.size();
    struct Unwind {
      std::vector<T>& stack;
      size_t base;
      ~Unwind() {
        stack.erase(stack.begin() + std::ptrdiff_t(base), stack.end());
        // The outermost list gives back a stack grown by a long list.
        if (base == 0 && stack.capacity() * sizeof(T) > (size_t(1) << 20)) std::vector<T>().swap(stack);
      }
    } unwind{stack, base};
    qsizetype seen = 0;
    bool refused = false;
    for (auto element : array) {
      od::value item;
      if (std::move(element).get(item)) return Got::Broken;
      if (seen++ >= MaxListElements) {
        if (seen == MaxListElements + 1) where.issue("list longer than the limit, the rest dropped");
        if (SkipChecked(item)) return Got::Broken;
        continue;
      }
      od::json_type itemKind;
      if (KindOf(item, itemKind)) return Got::Broken;
      T value{};
      const Got got = itemKind == od::json_type::null ? WrongKind(item)
                                                       : Reading<T>::read(value, item, itemKind, where);
      if (got == Got::Broken) return Got::Broken;
      if (got == Got::WrongKind) {
        where.issue("list element of the wrong kind skipped");
      } else if (!ListKeep<T>::keep(value)) {
        refused = true;
      } else {
        stack.push_back(std::move(value));
      }
    }
    if (refused) where.issue("list elements the record cannot use skipped");
    QList<T> fresh;
    fresh.reserve(qsizetype(stack.size() - base));
    for (size_t i = base; i < stack.size(); ++i) fresh.push_back(std::move(stack[i]));
    out = std::move(fresh);
    return Got::Ok;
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
Field<typename MemberOf<decltype(Member)>::Owner> MakeField(std::string_view key, bool repeats = false) {
  using R = typename MemberOf<decltype(Member)>::Owner;
  using T = typename MemberOf<decltype(Member)>::Type;
  return Field<R>{key,
                  [](R& record, ValueCursor& cursor, const Where& where) {
                    od::value& value = cursor.value;
                    od::json_type kind;
                    if (KindOf(value, kind)) return Got::Broken;
                    if (kind == od::json_type::null) {  // null means "not given": keep the initial value
                      bool null = false;
                      if (value.is_null().get(null) || !null) return Got::Broken;
                      if constexpr (IsList<T>::value)
                        where.issue("null where a list belongs, initial value kept");
                      return Got::Ok;
                    }
                    Got got;
                    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, qint32> ||
                                  std::is_same_v<T, bool>) {
                      got = Reading<T>::read(record.*Member, value, kind, where);  // set only when read
                    } else {
                      T fresh{};
                      got = Reading<T>::read(fresh, value, kind, where);
                      if (got == Got::Ok) record.*Member = std::move(fresh);
                    }
                    if (got == Got::WrongKind) {
                      where.issue("value of the wrong kind, initial value kept");
                      return Got::Ok;
                    }
                    return got;
                  },
                  [](const R& record, Writer& writer) { Codec<T>::write(record.*Member, writer); },
                  repeats ? TextPool::NewTextSlot() : -1};
}

// Servers send keys in a stable order: the key after the last one found is
// compared first, as it stands in the text; any other goes by its unescaped
// spelling through the index.
template <class R>
Got Table<R>::readInto(R& record, ObjectCursor& cursor, TextPool* texts) const {
  size_t next = 0;
  for (auto member : cursor.object) {
    od::field field;
    if (std::move(member).get(field)) return Got::Broken;
    const Field<R>* found = nullptr;
    if (next < fields_.size() && field.key().unsafe_is_equal(fields_[next].key)) {
      found = &fields_[next++];
    } else {
      std::string_view key;
      if (field.unescaped_key().get(key)) return Got::Broken;
      found = find(key, next);
    }
    od::value& value = field.value();
    if (!found) {
      if (SkipChecked(value)) return Got::Broken;
      continue;
    }
    ValueCursor at{value};
    if (found->read(record, at, Where{name_, found->key, texts, found->textSlot}) == Got::Broken)
      return Got::Broken;
  }
  if (afterRead_) afterRead_(record);
  return Got::Ok;
}

template <class R>
Got Table<R>::ReadRoot(void* record, ObjectCursor& object, TextPool* texts) {
  return R::JsonFields().readInto(*static_cast<R*>(record), object, texts);
}

}  // namespace Json

// Names a member and its JSON key with one spelling.
#define TESSERA_JSON_FIELD(Rec, member) ::Json::MakeField<&Rec::member>(#member)
// The same for a text field whose values repeat across records (names,
// venues, notices, dates): the records of one answer share each text.
#define TESSERA_JSON_SHARED_TEXT(Rec, member) ::Json::MakeField<&Rec::member>(#member, true)
