/*
 * Fills one hash of texts from resource files and answers lookups by key from it. Activate drives
 * the loading: the line table first, then two long texts under fixed keys, then tableChanged.
 * ReadAhead can do the reading and parsing on a worker thread beforehand; its result waits in a
 * static future until an activation of the packaged Japanese texts takes it. Whatever was not read
 * ahead is read directly.
 */
#include "core/LanguageContoller.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMetaEnum>

#include <future>
#include <optional>

namespace {

Q_LOGGING_CATEGORY(lcTexts, "tessera.texts")

const QString kFolder = QStringLiteral("I18N/");
const QString kSuffix = QStringLiteral(".txt");
const QString kBacksidePrefix = QStringLiteral("backside_");
const QString kLicense = QStringLiteral("license");
const QString kBacksideKey = QStringLiteral("BacksideBody");
const QString kLicenseKey = QStringLiteral("LicenseBody");

// The file holds a backslash and an "n" as two characters; each such pair becomes one line feed,
// so a value cannot show the pair itself.
QString withLineBreaks(QStringView value) {
  QString out = value.toString();
  out.replace(QLatin1String("\\n"), QLatin1String("\n"));
  return out;
}

}  // namespace

// The packaged Japanese texts, read ahead (ReadAhead), for the first
// activation of the process-wide table.
std::future<LanguageContoller::PackagedTexts>& LanguageContoller::textsReadAhead() {
  static std::future<PackagedTexts> ahead;
  return ahead;
}

void LanguageContoller::ReadAhead() {
  auto& ahead = textsReadAhead();
  // The future stays valid until Activate takes its result, so a repeated call meanwhile starts no
  // second worker.
  if (ahead.valid()) return;
  ahead = std::async(std::launch::async, [] {
    const QString root = QString::fromLatin1(PackagedRoot);
    const auto read = [&root](const QString& name) -> std::optional<QString> {
      QString text;
      if (!readResourceAt(root, name, &text)) return std::nullopt;
      return text;
    };
    PackagedTexts texts;
    // A file that cannot be opened leaves its optional empty, and the activation then tries that
    // file again itself.
    if (std::optional<QString> lines = read(LanguageName(PinoEnums::Lang::ja))) texts.table = ParseLineTable(*lines);
    texts.backside = read(kBacksidePrefix + LanguageName(PinoEnums::Lang::ja));
    texts.license = read(kLicense);
    return texts;
  });
}

LanguageContoller& LanguageContoller::instance() {
  // Activate runs inside this initialiser, so nothing it calls may come back to instance(). The
  // object is never deleted, which keeps lookups valid during static destruction.
  static LanguageContoller* table = [] {
    auto* created = new LanguageContoller();
    created->Activate();
    return created;
  }();
  return *table;
}

QString LanguageContoller::Get(const QString& key) {
  return instance().text(key);
}

QString LanguageContoller::LoadTextFile(const QString& file) {
  return instance().loadText(file);
}

LanguageContoller::LanguageContoller(QString resourceRoot, QObject* parent)
    : QObject(parent), root_(std::move(resourceRoot)) {}

// The enumerator's own name becomes part of the file name, so renaming one means renaming its
// files.
QString LanguageContoller::LanguageName(PinoEnums::Lang language) {
  return QString::fromLatin1(QMetaEnum::fromType<PinoEnums::Lang>().valueToKey(int(language)));
}

void LanguageContoller::Activate(PinoEnums::Lang language) {
  language_ = language;
  std::optional<PackagedTexts> ahead;
  // Another root or language leaves the result pending. get() waits for the worker and empties the
  // future, so a later activation reads the files again.
  if (auto& pending = textsReadAhead();
      pending.valid() && root_ == QLatin1String(PackagedRoot) && language_ == PinoEnums::Lang::ja)
    ahead = pending.get();
  // Must precede the long texts, because it clears the whole table.
  loadLineTable(ahead ? &ahead->table : nullptr);
  addLongText(kBacksidePrefix + LanguageName(language_), kBacksideKey, ahead ? &ahead->backside : nullptr);
  addLongText(kLicense, kLicenseKey, ahead ? &ahead->license : nullptr);
  Q_EMIT tableChanged();
}

// Reads the file at every call and, unlike the line table, has no English fallback.
QString LanguageContoller::loadText(const QString& file) const {
  QString text;
  if (!readResource(file + QLatin1Char('_') + LanguageName(language_), &text)) {
    qCInfo(lcTexts).noquote() << QStringLiteral("Error: load ") + file;
    return {};
  }
  return text;
}

LanguageContoller::LineTable LanguageContoller::ParseLineTable(QStringView text) {
  LineTable table;
  for (QStringView line : text.split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);  // "\r\n" files
    if (line.startsWith(u'#')) continue;
    // Only the first "=" separates: "A=x=y" gives key "A" with value "x=y".
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    const QString key = line.left(eq).toString();
    // Checked before inserting, since QHash::insert would replace the first value.
    if (table.values.contains(key)) {
      table.repeatedKeys << key;
      continue;
    }
    table.values.insert(key, withLineBreaks(line.mid(eq + 1)));
  }
  return table;
}

bool LanguageContoller::readResource(const QString& name, QString* text) const {
  return readResourceAt(root_, name, text);
}

bool LanguageContoller::readResourceAt(const QString& root, const QString& name, QString* text) {
  QFile file(root + kFolder + name + kSuffix);
  if (!file.open(QIODevice::ReadOnly)) return false;
  *text = QString::fromUtf8(file.readAll());
  // Left in place, the mark would join the first key or hide a leading "#".
  if (text->startsWith(QChar(0xFEFF))) text->remove(0, 1);  // editors may add a BOM
  return true;
}

void LanguageContoller::loadLineTable(std::optional<LineTable>* ahead) {
  table_.clear();
  if (ahead && *ahead) {
    takeLineTable(std::move(**ahead));
    return;
  }
  QString text;
  const QString own = LanguageName(language_);
  const QString fallBack = LanguageName(PinoEnums::Lang::en);
  if (!readResource(own, &text)) {
    qCInfo(lcTexts).noquote() << QStringLiteral("Error: load ") + own;
    // When English itself failed there is nothing else to try, and the table stays empty.
    if (own == fallBack || !readResource(fallBack, &text)) {
      qCInfo(lcTexts).noquote() << QStringLiteral("Error: load ") + fallBack;
      return;
    }
  }
  takeLineTable(ParseLineTable(text));
}

void LanguageContoller::takeLineTable(LineTable parsed) {
  for (const QString& key : parsed.repeatedKeys) {
    qCWarning(lcTexts).noquote()
        << QStringLiteral("Text table repeats key %1; its first value is kept").arg(key);
  }
  table_ = std::move(parsed.values);
}

// Replaces a line-table entry of the same key; without the file, such an entry stays.
void LanguageContoller::addLongText(const QString& resourceName, const QString& key,
                                    std::optional<QString>* ahead) {
  if (ahead && *ahead) {
    table_.insert(key, std::move(**ahead));
    return;
  }
  QString text;
  if (!readResource(resourceName, &text)) {
    qCInfo(lcTexts).noquote() << QStringLiteral("Error: load ") + resourceName;
    return;
  }
  table_.insert(key, text);
}
