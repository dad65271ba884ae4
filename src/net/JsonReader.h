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

#include <bit>

namespace Json {

namespace od = simdjson::ondemand;

// Texts repeat across the records of one document (the tickets of one
// performance share its name, venue, notices and dates): each distinct text
// of a field that repeats is decoded once and the records share it, which
// also makes freeing them cheap. Empty texts and one-character flags ("0",
// "1") are shared without a lookup; texts that are unique to their record
// (reservation and seat numbers) are decoded directly, with no lookup.
//
// The texts of one document are decoded side by side into blocks of a few
// kilobytes, each text a QString of its own over its part of a block (with
// its terminating NUL), so a document of thousands of texts costs a few
// dozen allocations instead of one per text. A block lives while any of its
// texts does; changing a text copies it first, as changing any shared
// QString does. A long text gets a block of its own.
//
// While the document is read, a block's reference count holds a large
// credit instead of one reference per text handed out: the texts are
// counted here, without an atomic operation each, and the count is settled
// when the pool ends (before any record read is handed on). A text dropped
// while reading gives its reference back as any QString does.
//
// A text is given as it stands between its quotes in the document (`raw`,
// escapes and all), which must stay unchanged while the pool is used.
// Empty texts (empty, but not null: a text the answer gave, as opposed to
// "none") and one-character ASCII texts are literals: copies share them
// without touching a reference count.
struct AsciiTexts {
  char16_t units[128][2] = {};
  constexpr AsciiTexts() {
    for (int c = 0; c < 128; ++c) units[c][0] = char16_t(c);
  }
  constexpr const char16_t* operator[](unsigned c) const { return units[c]; }
};
inline constexpr AsciiTexts kAscii{};

class TextPool {
 public:
  // documentSize (the bytes of the text being read) bounds the blocks, so a
  // small answer does not hold a block bigger than itself.
  explicit TextPool(size_t expected = 0, size_t documentSize = 0);
  ~TextPool();
  TextPool(const TextPool&) = delete;
  TextPool& operator=(const TextPool&) = delete;

  // The text when it needs no decoding: empty, one ASCII character, or a
  // text met before in a field whose texts repeat (slot >= 0; -1 = texts
  // unique to their record). False: it is to be decoded.
  [[gnu::always_inline]] bool known(const char* raw, size_t size, int slot, QString& out) {
    if (size == 0) {
      Put(out, QStringPrivate(nullptr, const_cast<char16_t*>(kAscii[0]), 0));
      return true;
    }
    const auto first = static_cast<unsigned char>(raw[0]);
    if (size == 1 && first < 0x80 && first != '\\') {
      Put(out, QStringPrivate(nullptr, const_cast<char16_t*>(kAscii[first]), 1));
      return true;
    }
    if (slot < 0) return false;
    // Records of one performance follow each other: the field's last text
    // is compared before the pool is searched.
    if (size_t(slot) >= last_.size()) last_.resize(size_t(slot) + 1);
    Entry& last = last_[size_t(slot)];
    if (last.size == size && SameBytes(last.data, raw, size)) {
      Share(last, out);
      return true;
    }
    const Entry* entry = Lookup(raw, size);
    if (!entry) return false;
    last = *entry;
    Share(*entry, out);
    return true;
  }
  // Decodes a text that holds no escape (false, nothing done, when it holds
  // one), pooled when its field's texts repeat.
  bool plain(const char* raw, size_t size, int slot, QString& out);
  // A text with escapes, `text` being its bytes with the escapes decoded.
  void escaped(const char* raw, size_t size, std::string_view text, int slot, QString& out);

  static int NewTextSlot();

 private:
  // Sets a text field. Its old value is nearly always null or a literal,
  // which hold nothing to give back; anything else is dropped out of line.
  [[gnu::always_inline]] static void Put(QString& out, QStringPrivate text) {
    out.data_ptr().swap(text);
    if (text.d_ptr()) [[unlikely]] Drop(std::move(text));
  }
  static void Drop(QStringPrivate old);
  using Header = QTypedArrayData<char16_t>;
  // The reference count a block holds while the document is read: more
  // than the texts of any document (each takes four bytes at least).
  static constexpr int kCredit = 1 << 30;
  struct Block {
    Header* header;
    qsizetype handed = 0;  // texts handed out over this block
  };
  // A text decoded: where it stands in the document and in its block.
  // Entries of pooled fields sit in a table with open addressing over a
  // power-of-two size, keyed by a hash of the raw bytes.
  struct Entry {
    uint64_t hash = 0;
    const char* data = nullptr;  // nullptr = a free entry
    size_t size = 0;
    char16_t* units = nullptr;
    qsizetype length = 0;
    size_t block = 0;
  };
  // One more text over the entry's block.
  [[gnu::always_inline]] void Share(const Entry& entry, QString& out) {
    ++blocks_[entry.block].handed;
    Put(out, QStringPrivate(blocks_[entry.block].header, entry.units, entry.length));
  }
  // Whether two runs of bytes in the document are the same. Short ones are
  // compared in words: a word read past the end of a run still lies in the
  // document or in the padding after it.
  [[gnu::always_inline]] static bool SameBytes(const char* a, const char* b, size_t size) {
    if (size > 16 || std::endian::native != std::endian::little) return std::memcmp(a, b, size) == 0;
    uint64_t a0, b0;
    std::memcpy(&a0, a, 8);
    std::memcpy(&b0, b, 8);
    if (size < 8) return ((a0 ^ b0) & ((uint64_t(1) << (8 * size)) - 1)) == 0;
    uint64_t a1, b1;
    std::memcpy(&a1, a + size - 8, 8);
    std::memcpy(&b1, b + size - 8, 8);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  static uint64_t Hash(const char* data, size_t size);
  const Entry* Lookup(const char* raw, size_t size) const;
  void Insert(const char* raw, size_t size, int slot, const Entry& decoded);
  void Grow();
  // Decodes the UTF-8 bytes into the current block when they fit. With
  // stopAtEscape, false (nothing kept) when they hold a backslash.
  bool Decode(const char* data, size_t size, bool stopAtEscape, Entry& out);
  // A block with room for `units`, holding the credit.
  size_t NewBlock(qsizetype units, char16_t*& start, qsizetype& capacity);

  std::vector<Entry> pool_;
  size_t used_ = 0;
  std::vector<Entry> last_;  // the last text of each slot
  std::vector<Block> blocks_;
  size_t current_ = 0;     // the block texts are decoded into (when left_ > 0)
  char16_t* free_ = nullptr;  // where the next text goes
  qsizetype left_ = 0;        // units left in the current block from free_
  qsizetype blockUnits_;
};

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
[[gnu::always_inline]] inline simdjson::error_code KindOf(od::value& value, od::json_type& kind) {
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
    int64_t integer;
    if (!v.get_int64().get(integer)) {  // the common case; anything else is left as it stands
      if (integer < INT32_MIN || integer > INT32_MAX) return Got::WrongKind;
      out = static_cast<qint32>(integer);
      return Got::Ok;
    }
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
  [[gnu::always_inline]] static Got read(QString& out, od::value& v, od::json_type kind, const Where& where) {
    if (kind != od::json_type::string) return WrongKind(v);
    TextPool& texts = *where.texts;
    // The token runs from the opening quote to the next structural
    // character: the text as it stands, its closing quote (the last quote
    // in the token: one inside the text is escaped) and any spaces after it.
    // A text without escapes is taken where it stands (the parser has
    // already checked its bytes); only one with escapes is decoded into the
    // parser's buffer.
    const std::string_view token = v.raw_json_token();
    size_t end = token.size();
    while (end > 1 && token[end - 1] != '"') --end;
    const char* const raw = token.data() + 1;
    const size_t size = end >= 2 ? end - 2 : 0;
    const int slot = end >= 2 ? where.textSlot : -1;
    if (end >= 2 && (texts.known(raw, size, slot, out) || texts.plain(raw, size, slot, out))) {
      od::raw_json_string consumed;
      return v.get_raw_json_string().get(consumed) ? Got::Broken : Got::Ok;
    }
    std::string_view text;
    if (v.get_string().get(text)) return Got::Broken;
    texts.escaped(raw, size, text, slot, out);
    return Got::Ok;
  }
};

template <Record R>
struct Reading<R> {
  static Got read(R& out, od::value& v, od::json_type kind, const Where& where) {
    if (kind != od::json_type::object) return WrongKind(v);
    auto object = v.get_object();
    if (object.error()) return Got::Broken;
    ObjectCursor cursor{object.value_unsafe()};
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
    auto array = v.get_array();
    if (array.error()) return Got::Broken;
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
    for (auto element : array.value_unsafe()) {
      if (element.error()) return Got::Broken;
      od::value& item = element.value_unsafe();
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

// Reads a field's value into `out`: null means "not given" and keeps the
// initial value, as does a value of the wrong kind (reported).
template <class T>
[[gnu::always_inline]] inline Got ReadField(T& out, od::value& value, const Where& where) {
  od::json_type kind;
  if (KindOf(value, kind)) return Got::Broken;
  if (kind == od::json_type::null) {
    bool null = false;
    if (value.is_null().get(null) || !null) return Got::Broken;
    if constexpr (IsList<T>::value) where.issue("null where a list belongs, initial value kept");
    return Got::Ok;
  }
  Got got;
  if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, qint32> || std::is_same_v<T, bool>) {
    got = Reading<T>::read(out, value, kind, where);  // set only when read
  } else {
    T fresh{};
    got = Reading<T>::read(fresh, value, kind, where);
    if (got == Got::Ok) out = std::move(fresh);
  }
  if (got == Got::WrongKind) {
    where.issue("value of the wrong kind, initial value kept");
    return Got::Ok;
  }
  return got;
}

template <auto Member>
Field<typename MemberOf<decltype(Member)>::Owner> MakeField(std::string_view key, bool repeats = false) {
  using R = typename MemberOf<decltype(Member)>::Owner;
  using T = typename MemberOf<decltype(Member)>::Type;
  Field<R> field{key,
                 [](R& record, ValueCursor& cursor, const Where& where) {
                   return ReadField<T>(record.*Member, cursor.value, where);
                 },
                 [](const R& record, Writer& writer) { Codec<T>::write(record.*Member, writer); },
                 repeats ? TextPool::NewTextSlot() : -1};
  if constexpr (std::is_same_v<T, QString>) field.text = Member;
  if constexpr (std::is_same_v<T, qint32>) field.number = Member;
  if constexpr (std::is_same_v<T, bool>) field.flag = Member;
  return field;
}

// The key (as it stands in the text, from after its opening quote) is the
// field's. A key of up to 31 characters is compared in words: the bytes read
// past a shorter key lie in the text or in the padding after it.
[[gnu::always_inline]] inline bool KeyIs(const char* raw, const QuotedKeyWords& words, std::string_view key) {
  if (words.count == 0) return raw[key.size()] == '"' && std::memcmp(raw, key.data(), key.size()) == 0;
  uint64_t diff = 0;
  for (unsigned i = 0; i < words.count; ++i) {
    uint64_t word;
    std::memcpy(&word, raw + 8 * i, 8);
    diff |= (word ^ words.word[i]) & words.mask[i];
  }
  return diff == 0;
}

// Servers send keys in a stable order: the key after the last one found is
// compared first, as it stands in the text; any other goes by its unescaped
// spelling through the index.
template <class R>
Got Table<R>::readInto(R& record, ObjectCursor& cursor, TextPool* texts) const {
  size_t next = 0;
  for (auto member : cursor.object) {
    // Parser values are used where they stand in their results: copying one
    // out, just after it was written piece by piece, stalls the processor.
    if (member.error()) return Got::Broken;
    od::field& field = member.value_unsafe();
    const Field<R>* found = nullptr;
    if (next < fields_.size() && KeyIs(field.key().raw(), keyWords_[next], fields_[next].key)) {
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
    const Where where{name_, found->key, texts, found->textSlot};
    Got got;
    if (found->text) {
      got = ReadField(record.*(found->text), value, where);
    } else if (found->number) {
      got = ReadField(record.*(found->number), value, where);
    } else if (found->flag) {
      got = ReadField(record.*(found->flag), value, where);
    } else {
      ValueCursor at{value};
      got = found->read(record, at, where);
    }
    if (got == Got::Broken) return Got::Broken;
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
