/*
 * Unpacks a compressed postal-code file into memory and answers exact look-ups from it. Parsing
 * builds two parallel arrays, codes and line starts, so a search compares integers and splits only
 * the matching rows into text. A table replaces the current one only after its whole file has
 * parsed; until a first load succeeds, look-ups find nothing. The background load parses on its
 * own thread and publishes on the application's.
 */
#include "customer/PostalCodeTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <thread>

PostalCodeTable& PostalCodeTable::instance() {
  static PostalCodeTable table;
  return table;
}

namespace {

// The seven digits of a code as a number; -1 when it is not seven ASCII digits.
int64_t CodeValue(const char* p, qsizetype n) {
  if (n != 7) return -1;
  int64_t v = 0;
  for (qsizetype i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return -1;
    // Leading zeros drop out: "0600000" becomes 600000. The largest value, 9999999, fits the
    // table's uint32_t.
    v = v * 10 + (p[i] - '0');
  }
  return v;
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

// Expects a UTF-8 header, a blank line, then qCompress data; returns null if any part or row is
// malformed.
std::shared_ptr<const PostalCodeTable::Data> PostalCodeTable::Parse(const QByteArray& file) {
  const qsizetype headerEnd = file.indexOf("\n\n");
  if (headerEnd < 0) return nullptr;
  auto data = std::make_shared<Data>();
  data->header = QString::fromUtf8(file.first(headerEnd));
  const QByteArray packed = file.sliced(headerEnd + 2);
  // qUncompress reads a four-byte length prefix first.
  if (packed.size() < 4) return nullptr;
  data->rows = qUncompress(packed);
  if (data->rows.isEmpty()) return nullptr;

  const char* base = data->rows.constData();
  const qsizetype size = data->rows.size();
  qsizetype lineStart = 0;
  int64_t previous = -1;
  while (lineStart < size) {
    const char* line = base + lineStart;
    const char* end = static_cast<const char*>(memchr(line, '\n', size_t(size - lineStart)));
    const qsizetype length = end ? end - line : size - lineStart;
    // The length test comes first, so line[7] stays inside the row. An empty line gives -1 and
    // rejects the file.
    const int64_t code = length > 7 && line[7] == ',' ? CodeValue(line, 7) : -1;
    // A row out of order would break the binary search: the file is not a table.
    if (code < 0 || code < previous) return nullptr;
    previous = code;
    data->codes.push_back(uint32_t(code));
    data->starts.push_back(uint32_t(lineStart));
    // Without a final newline this lands one past size, which still ends the loop.
    lineStart += length + 1;
  }
  if (data->codes.empty()) return nullptr;
  return data;
}

// A failed load keeps the table already held.
bool PostalCodeTable::Load(const QString& path) {
  auto data = Parse(ReadFile(path));
  if (!data) return false;
  data_ = std::move(data);
  return true;
}

void PostalCodeTable::LoadInBackground(QObject* context, std::function<void(bool)> done) {
  if (IsLoaded()) {
    if (done) done(true);
    return;
  }
  QPointer<QObject> guard(context);
  std::thread([this, guard, path = QString::fromLatin1(ResourcePath), done = std::move(done)]() mutable {
    std::shared_ptr<const Data> data = Parse(ReadFile(path));
    // The table is handed over on the application's thread, so readers never
    // see it change under them; a context gone by then gets no answer.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [this, guard, data = std::move(data),
                                                              done = std::move(done)]() mutable {
      // A table loaded meanwhile is kept, and done then reports true even if this parse failed.
      if (data && !data_) data_ = std::move(data);
      if (guard && done) done(IsLoaded());
    });
  }).detach();
}

QList<PostalAddress> PostalCodeTable::Lookup(const QString& code) const {
  QList<PostalAddress> found;
  if (!data_) return found;
  const QByteArray digits = code.toLatin1();
  const int64_t value = code.size() == 7 ? CodeValue(digits.constData(), digits.size()) : -1;
  if (value < 0) return found;
  const auto& codes = data_->codes;
  auto [first, last] = std::equal_range(codes.begin(), codes.end(), uint32_t(value));
  // Rows sharing a code are adjacent, so all are returned in file order.
  for (auto it = first; it != last; ++it) {
    const qsizetype start = data_->starts[size_t(it - codes.begin())];
    qsizetype end = data_->rows.indexOf('\n', start);
    if (end < 0) end = data_->rows.size();
    const QList<QByteArray> fields = data_->rows.sliced(start, end - start).split(',');
    if (fields.size() < 4) continue;
    found.append({QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2]), QString::fromUtf8(fields[3])});
  }
  return found;
}
