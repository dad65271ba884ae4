#include "net/JsonFields.h"

#include <QString>
#include <QStringDecoder>

#include <atomic>
#include <utility>
#include <vector>

#include "core/ScreenDebugLog.h"
#include "net/JsonReader.h"

namespace Json {
namespace {
IssueSink& Sink() {
  static IssueSink sink;
  return sink;
}

static_assert(ReadPadding >= simdjson::SIMDJSON_PADDING);

// One parser per thread, kept between reads: its buffers grow to the largest
// answer once instead of being allocated again for every read.
struct ThreadParser {
  od::parser parser;
  std::unique_ptr<char[]> copy;  // padded copy of a text without room after it
  size_t copySize = 0;
  bool busy = false;
};

ThreadParser& Parser() {
  thread_local ThreadParser parser;
  return parser;
}

QString Why(simdjson::error_code code) {
  return QString::fromUtf8(simdjson::error_message(code));
}

// One step of walking a value: a container left open, its next member or
// element still to come.
struct Open {
  bool isObject = false;
  bool started = false;
  od::object_iterator member, membersEnd;
  od::array_iterator element, elementsEnd;
};

// Reads a scalar to check it, or opens a container on the stack.
simdjson::error_code Enter(od::value& value, std::vector<Open>& open) {
  od::json_type kind;
  if (auto e = value.type().get(kind)) return e;
  switch (kind) {
    case od::json_type::object: {
      od::object object;
      Open step;
      step.isObject = true;
      if (auto e = value.get_object().get(object)) return e;
      if (auto e = object.begin().get(step.member)) return e;
      if (auto e = object.end().get(step.membersEnd)) return e;
      open.push_back(step);
      return simdjson::SUCCESS;
    }
    case od::json_type::array: {
      od::array array;
      Open step;
      if (auto e = value.get_array().get(array)) return e;
      if (auto e = array.begin().get(step.element)) return e;
      if (auto e = array.end().get(step.elementsEnd)) return e;
      open.push_back(step);
      return simdjson::SUCCESS;
    }
    case od::json_type::string: {
      std::string_view text;
      return value.get_string().get(text);
    }
    case od::json_type::number: {
      od::number number;
      const auto e = value.get_number().get(number);
      return e && IsLongInteger(value.raw_json_token()) ? simdjson::SUCCESS : e;  // left for the parent to pass
    }
    case od::json_type::boolean: {
      bool flag = false;
      return value.get_bool().get(flag);
    }
    case od::json_type::null: {
      bool null = false;
      if (auto e = value.is_null().get(null)) return e;
      return null ? simdjson::SUCCESS : simdjson::N_ATOM_ERROR;
    }
  }
  return simdjson::TAPE_ERROR;
}

}  // namespace

void SetIssueSink(IssueSink sink) {
  Sink() = std::move(sink);
}

namespace {

IssueCapture*& ThreadCapture() {
  thread_local IssueCapture* capture = nullptr;
  return capture;
}

void ReportLine(const QString& line) {
  if (IssueCapture* capture = ThreadCapture()) {
    capture->Keep(line);
  } else if (Sink()) {
    Sink()(line);
  } else {
    ScreenDebugLog::instance().Write(line);
  }
}

}  // namespace

IssueCapture::IssueCapture() : outer_(ThreadCapture()) {
  ThreadCapture() = this;
}

IssueCapture::~IssueCapture() {
  ThreadCapture() = outer_;
}

QStringList IssueCapture::Take() {
  return std::exchange(lines_, {});
}

void ReportIssueLines(const QStringList& lines) {
  for (const QString& line : lines) ReportLine(line);
}

void ReportIssue(std::string_view record, std::string_view key, const char* problem) {
  ReportLine(QStringLiteral("JSON %1.%2: %3")
                 .arg(QLatin1String(record.data(), static_cast<qsizetype>(record.size())),
                      QLatin1String(key.data(), static_cast<qsizetype>(key.size())), QLatin1String(problem)));
}

void TextPool::Drop(QStringPrivate old) {
  QString(std::move(old));
}

bool IsLongInteger(std::string_view token) {
  while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' ||
                            token.back() == '\r'))
    token.remove_suffix(1);
  if (!token.empty() && token.front() == '-') token.remove_prefix(1);
  // Digits only, no leading zero, and short of overflowing a double.
  if (token.empty() || token.size() > 308 || token.front() == '0') return false;
  return std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TextPool::TextPool(size_t expected, size_t documentSize)
    : blockUnits_(qsizetype(std::clamp<size_t>(documentSize / 4, 256, 8192))) {
  size_t entries = 16;
  while (entries < expected) entries *= 2;
  pool_.resize(entries);
  blocks_.reserve(documentSize / size_t(blockUnits_) + 16);
}

uint64_t TextPool::Hash(const char* data, size_t size) {
  // Eight bytes at a time, each step multiplied through; the tail is read
  // as one more (zero-filled) word, and the length goes in too.
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  uint64_t h = size * kMul;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    h = (h ^ word) * kMul;
    h ^= h >> 29;
  }
  if (i < size) {
    uint64_t word = 0;
    std::memcpy(&word, data + i, size - i);
    h = (h ^ word) * kMul;
  }
  h ^= h >> 32;
  h *= kMul;
  return h ^ (h >> 29);
}

const TextPool::Entry* TextPool::Lookup(const char* raw, size_t size) const {
  const uint64_t hash = Hash(raw, size);
  const size_t mask = pool_.size() - 1;
  for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
    const Entry& entry = pool_[i];
    if (!entry.data) return nullptr;
    if (entry.hash == hash && entry.size == size && std::memcmp(entry.data, raw, size) == 0) return &entry;
  }
}

void TextPool::Insert(const char* raw, size_t size, int slot, const Entry& decoded) {
  if ((used_ + 1) * 2 > pool_.size()) Grow();  // kept at most half full
  const uint64_t hash = Hash(raw, size);
  const size_t mask = pool_.size() - 1;
  size_t i = size_t(hash) & mask;
  while (pool_[i].data) i = (i + 1) & mask;
  Entry& entry = pool_[i];
  entry = decoded;
  entry.hash = hash;
  entry.data = raw;
  entry.size = size;
  ++used_;
  if (size_t(slot) >= last_.size()) last_.resize(size_t(slot) + 1);
  last_[size_t(slot)] = entry;
}

void TextPool::Grow() {
  std::vector<Entry> old(pool_.size() * 2);
  old.swap(pool_);
  const size_t mask = pool_.size() - 1;
  for (const Entry& entry : old) {
    if (!entry.data) continue;
    size_t i = size_t(entry.hash) & mask;
    while (pool_[i].data) i = (i + 1) & mask;
    pool_[i] = entry;
  }
}

bool TextPool::plain(const char* raw, size_t size, int slot, QString& out) {
  Entry decoded;
  if (!Decode(raw, size, true, decoded)) return false;
  if (slot >= 0) Insert(raw, size, slot, decoded);
  Share(decoded, out);
  return true;
}

void TextPool::escaped(const char* raw, size_t size, std::string_view text, int slot, QString& out) {
  Entry decoded;
  Decode(text.data(), text.size(), false, decoded);
  if (slot >= 0) Insert(raw, size, slot, decoded);
  Share(decoded, out);
}

TextPool::~TextPool() {
  // Each block now counts the texts that still stand over it.
  for (const Block& block : blocks_) {
    const qsizetype delta = block.handed - kCredit;
    if (block.header->ref_.fetchAndAddOrdered(int(delta)) + delta == 0) Header::deallocate(block.header);
  }
}

size_t TextPool::NewBlock(qsizetype units, char16_t*& start, qsizetype& capacity) {
  auto [header, data] = Header::allocate(units);
  Q_CHECK_PTR(header);
  header->ref_.storeRelaxed(kCredit);
  blocks_.push_back(Block{header});
  start = data;
  capacity = header->allocatedCapacity();
  return blocks_.size() - 1;
}

bool TextPool::Decode(const char* data, size_t size, bool stopAtEscape, Entry& out) {
  // UTF-16 takes no more units than UTF-8 takes bytes; one more for the NUL.
  const qsizetype need = qsizetype(size) + 1;
  const bool own = need > blockUnits_ / 4;  // a long text: a block of its own
  if (own && stopAtEscape && std::memchr(data, '\\', size)) return false;
  if (!own && need > left_) current_ = NewBlock(blockUnits_, free_, left_);
  char16_t* to = free_;
  size_t block = current_;
  if (own) {
    qsizetype capacity = 0;
    block = NewBlock(need, to, capacity);
  }
  // ASCII (most numbers, codes and dates) widens unit by unit; anything
  // else goes through Qt's own decoder, as QString::fromUtf8 does.
  unsigned char high = 0;
  unsigned char escape = 0;
  for (size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(data[i]);
    high |= byte;
    escape |= static_cast<unsigned char>(byte == '\\');
    to[i] = byte;
  }
  if (stopAtEscape && escape) return false;  // (a block of its own was checked before)
  qsizetype units = qsizetype(size);
  if (high & 0x80) {
    // (A byte order mark at the start is dropped, as QString::fromUtf8 drops it.)
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    units = decoder.appendToBuffer(reinterpret_cast<QChar*>(to), QByteArrayView(data, qsizetype(size))) -
            reinterpret_cast<QChar*>(to);
  }
  to[units] = u'\0';
  if (!own) {
    free_ += units + 1;
    left_ -= units + 1;
  }
  out.units = to;
  out.length = units;
  out.block = block;
  return true;
}

int TextPool::NewTextSlot() {
  static std::atomic<int> next{0};
  return next++;
}

simdjson::error_code SkipChecked(od::value& value) {
  std::vector<Open> open;
  if (auto e = Enter(value, open)) return e;
  while (!open.empty()) {
    const size_t top = open.size() - 1;
    if (open[top].isObject) {
      if (open[top].started) ++open[top].member;
      open[top].started = true;
      if (!(open[top].member != open[top].membersEnd)) {
        open.pop_back();
        continue;
      }
      od::field field;
      if (auto e = (*open[top].member).get(field)) return e;
      std::string_view key;
      if (auto e = field.unescaped_key().get(key)) return e;
      if (auto e = Enter(field.value(), open)) return e;
    } else {
      if (open[top].started) ++open[top].element;
      open[top].started = true;
      if (!(open[top].element != open[top].elementsEnd)) {
        open.pop_back();
        continue;
      }
      od::value element;
      if (auto e = (*open[top].element).get(element)) return e;
      if (auto e = Enter(element, open)) return e;
    }
  }
  return simdjson::SUCCESS;
}

QByteArray PaddedBuffer(qsizetype size) {
  QByteArray buffer;
  buffer.reserve(size + ReadPadding);
  return buffer;
}

namespace Detail {

bool ParseText(const char* data, size_t size, size_t capacity, void* record,
               Got (*read)(void*, ObjectCursor&, TextPool*), QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  // A raw NUL can stand nowhere in JSON text, and the parser refuses it
  // wherever it stands (in a text, between tokens, after the root).

  ThreadParser& shared = Parser();
  // A read started from inside another (a report line that reads JSON) gets a parser of its own.
  std::unique_ptr<ThreadParser> own;
  ThreadParser& p = shared.busy ? *(own = std::make_unique<ThreadParser>()) : shared;
  p.busy = true;
  struct Release {
    ThreadParser& p;
    ~Release() { p.busy = false; }
  } release{p};

  const char* text = data;
  size_t room = capacity;
  if (capacity < size + simdjson::SIMDJSON_PADDING) {
    if (p.copySize < size + simdjson::SIMDJSON_PADDING) {
      p.copySize = size + simdjson::SIMDJSON_PADDING;
      p.copy = std::make_unique<char[]>(p.copySize);
    }
    if (size > 0) std::memcpy(p.copy.get(), data, size);
    std::memset(p.copy.get() + size, 0, simdjson::SIMDJSON_PADDING);
    text = p.copy.get();
    room = size + simdjson::SIMDJSON_PADDING;
  }

  od::document doc;
  if (auto e = p.parser.iterate(text, size, room).get(doc)) {
    if (e == simdjson::UTF8_ERROR) {
      // Bytes that are no UTF-8 stand for U+FFFD in the texts that hold
      // them, as they read before; anywhere else the text stays no JSON.
      const QByteArray repaired = QString::fromUtf8(data, static_cast<qsizetype>(size)).toUtf8();
      if (repaired.size() != qsizetype(size) || std::memcmp(repaired.constData(), data, size) != 0) {
        release.p.busy = false;
        return ParseText(repaired.constData(), size_t(repaired.size()), size_t(repaired.size()), record, read,
                         error);
      }
    }
    return fail(Why(e));
  }
  od::object root;
  if (auto e = doc.get_object().get(root)) {
    return fail(e == simdjson::INCORRECT_TYPE ? QStringLiteral("the text is not a JSON object") : Why(e));
  }
  TextPool texts(std::min<size_t>(size / 8192 + 64, 8192), size);
  ObjectCursor cursor{root};
  if (read(record, cursor, &texts) != Got::Ok) return fail(QStringLiteral("the text is not JSON"));
  // Nothing may follow the root object.
  const char* after = nullptr;
  if (doc.current_location().get(after) != simdjson::OUT_OF_BOUNDS)
    return fail(QStringLiteral("text after the root object"));
  return true;
}

}  // namespace Detail
}  // namespace Json
