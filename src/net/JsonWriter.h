#pragma once
// The compact JSON writer of the field tables. It writes exactly the bytes
// RapidJSON's compact writer wrote before it (no spaces; texts as UTF-8 with
// the same escapes; a surrogate without its other half becomes '?'), so the
// stored state file never changed, but it keeps no nesting stack: the field
// tables write the separators and keys themselves, each field's key with its
// comma and colon copied in one piece.
//
// A large state is some 180,000 fields; what the writer does per value is
// what a save costs the main thread.

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace Json {

// Told of a text while it is written, a piece at a time (the state is
// encrypted while the rest of it is still being written).
class Progress {
 public:
  virtual ~Progress() = default;
  // The first `size` bytes of the text are final, and stay at `data` until
  // the buffer is cleared or goes, however the buffer grows meanwhile.
  virtual void Written(const char* data, size_t size) = 0;
};

// A growable byte buffer for JSON text. It keeps its room when cleared, so a
// buffer used for one save holds the next one without growing again.
class TextBuffer {
 public:
  TextBuffer() = default;
  ~TextBuffer() {
    clear();
    std::free(data_);
  }
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  const char* data() const { return data_; }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  void clear() {
    size_ = 0;
    for (char* block : retired_) std::free(block);
    retired_.clear();
  }
  void reserve(size_t bytes) {
    if (bytes > capacity_) regrow(bytes);
  }
  std::string_view view() const { return {data_, size_}; }
  QByteArray toByteArray() const { return QByteArray(data_, static_cast<qsizetype>(size_)); }

 private:
  friend class Writer;
  void regrow(size_t bytes) {
    void* grown = std::realloc(data_, bytes);
    if (!grown) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = bytes;
  }
  // The same, but the old block stays where it is (with the first `used`
  // bytes) until clear(): someone told of it may still be reading it.
  void regrowKeeping(size_t bytes, size_t used) {
    char* grown = static_cast<char*>(std::malloc(bytes));
    if (!grown) throw std::bad_alloc();
    if (used) std::memcpy(grown, data_, used);
    if (data_) retired_.push_back(data_);
    data_ = grown;
    capacity_ = bytes;
  }
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  std::vector<char*> retired_;  // blocks left behind by regrowKeeping()
};

class Writer {
 public:
  // Appends to what the buffer holds; the buffer's size is brought up to
  // date by Flush() and when the writer goes.
  explicit Writer(TextBuffer& out) : out_(out), at_(out.data_ + out.size_), end_(out.data_ + out.capacity_) {}
  ~Writer() { Flush(); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void Flush() { out_.size_ = used(); }

  // From now on `progress` is told of the text written so far each time
  // about `every` more bytes are final (the last piece is not reported: the
  // whole text is the buffer once the writer is flushed).
  void Watch(Progress* progress, size_t every) {
    progress_ = progress;
    every_ = every;
    reportAt_ = used() + every;
    limitEnd(0);
  }

  void StartObject() { put('{'); }
  void EndObject() { put('}'); }
  void StartArray() { put('['); }
  void EndArray() { put(']'); }
  // Between two elements of a list.
  void Comma() { put(','); }
  // Bytes that need no escape, as they stand: a key with its quotes and the
  // separators around it.
  void Raw(const char* bytes, size_t size) {
    room(size);
    std::memcpy(at_, bytes, size);
    at_ += size;
  }
  // The same for bytes followed by at least RawBlock readable bytes: a key
  // shorter than that (every key of the field tables) is copied as one block
  // of fixed size, without a call or a branch on its length. What is copied
  // past `size` is overwritten by what follows.
  static constexpr size_t RawBlock = 48;
  void RawPadded(const char* bytes, size_t size) {
    room(size + RawBlock);
    if (size <= RawBlock) [[likely]]
      std::memcpy(at_, bytes, RawBlock);
    else
      std::memcpy(at_, bytes, size);
    at_ += size;
  }
  void Int(std::int32_t value) {
    room(11);
    at_ = std::to_chars(at_, at_ + 11, value).ptr;
  }
  void Bool(bool value) {
    if (value)
      Raw("true", 4);
    else
      Raw("false", 5);
  }
  // A text from its UTF-16 units, quoted and escaped as the UTF-8 of
  // QString::toUtf8() would be.
  void Utf16String(const char16_t* text, size_t length) {
    if (length == 0) {  // most texts of a ticket
      room(2);
      at_[0] = '"';
      at_[1] = '"';
      at_ += 2;
      return;
    }
    utf16Text(text, length);
  }
  // A text of a record, as Utf16String writes it. A long text that is shared
  // (the reader pools the texts that repeat: names, venues, notices) is
  // encoded once per document; where it comes again, the bytes written the
  // first time are copied. The writer holds the texts it remembers, so none
  // of them can go and leave its place to another text meanwhile.
  void Text(const QString& text) {
    const qsizetype length = text.size();
    if (length < RepeatUnits || text.isDetached()) {
      Utf16String(reinterpret_cast<const char16_t*>(text.constData()), static_cast<size_t>(length));
      return;
    }
    repeatedText(text);
  }
  // Texts shorter than this are encoded each time: looking them up would cost
  // about as much.
  static constexpr qsizetype RepeatUnits = 12;

 private:
  void utf16Text(const char16_t* text, size_t length);
  void repeatedText(const QString& text);
  // A text written in this document: where its bytes (quotes included) are.
  struct Written {
    QString text;
    size_t at = 0;
    size_t bytes = 0;
  };
  // Looked up by the text's address.
  std::array<Written, 64> written_;
  void put(char c) {
    room(1);
    *at_++ = c;
  }
  // Makes room for `bytes` more bytes. Also where progress is reported: the
  // writer's end is brought forward to the next report.
  void room(size_t bytes) {
    if (size_t(end_ - at_) < bytes) grow(bytes);
  }
  void grow(size_t bytes);
  size_t used() const { return out_.data_ ? size_t(at_ - out_.data_) : 0; }
  // end_ is never before at_ + bytes (what the caller was given room for) and
  // never past the buffer.
  void limitEnd(size_t bytes) {
    size_t stop = out_.capacity_;
    if (progress_) stop = std::min(stop, std::max(reportAt_, used() + bytes));
    end_ = out_.data_ + stop;
  }

  TextBuffer& out_;
  char* at_;
  char* end_;
  Progress* progress_ = nullptr;
  size_t every_ = 0;
  size_t reportAt_ = 0;
};

}  // namespace Json
