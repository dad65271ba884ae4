#pragma once
// The packaged table of Japanese postal codes (resource "postalcode"): header
// lines, a blank line, then "code,prefecture,city,town" rows compressed behind
// a 4-byte length (qUncompress). Loading keeps the rows as one UTF-8 block with
// an index sorted by code; a lookup is a binary search that decodes only the
// rows it returns.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct PostalAddress {
  QString prefecture;
  QString city;
  QString town;
};

class PostalCodeTable {
 public:
  static constexpr const char* ResourcePath = ":/res/postalcode";

  static PostalCodeTable& instance();

  // Reads a table file (the packaged one by default); false leaves the table
  // as it was.
  bool Load(const QString& path = QString::fromLatin1(ResourcePath));
  // Reads the table on a worker thread; `done` runs on `context`'s thread with
  // the result. A table already loaded answers at once.
  void LoadInBackground(QObject* context, std::function<void(bool)> done);
  bool IsLoaded() const { return data_ != nullptr; }
  int RowCount() const { return data_ ? int(data_->codes.size()) : 0; }
  // The header lines of the file (source and date).
  QString Header() const { return data_ ? data_->header : QString(); }

  // Every row of a seven-digit code, in table order; empty when the code is
  // not in the table or is not seven digits.
  QList<PostalAddress> Lookup(const QString& code) const;

  // Builds a table from file bytes; null when they are not a table.
  struct Data {
    QString header;
    QByteArray rows;                 // the decompressed UTF-8 rows
    std::vector<uint32_t> codes;     // per row, ascending
    std::vector<uint32_t> starts;    // per row, offset of the line in `rows`
  };
  static std::shared_ptr<const Data> Parse(const QByteArray& file);

 private:
  std::shared_ptr<const Data> data_;
};
