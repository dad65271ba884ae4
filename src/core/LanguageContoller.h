#pragma once
// The text table: every user-visible text of the application, looked up by
// key. Texts ship as Qt resources under I18N/ (resources/I18N/ in the source
// tree): a line table per language, plus long texts (ticket back side,
// licences, terms) that live in files of their own.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <future>
#include <optional>

#include "core/PinoEnums.h"

class LanguageContoller : public QObject {
  Q_OBJECT
 public:
  // Where the packaged resources are compiled in.
  static constexpr const char* PackagedRoot = ":/res/";

  // The process-wide table; the first access activates it in Japanese.
  static LanguageContoller& instance();
  // Starts reading the packaged Japanese line table and long texts on a
  // worker thread, for that first activation to take (start-up: they are
  // read while the window is set up).
  static void ReadAhead();

  // The text for key, or empty text when no table defines it: a missing text
  // shows as an empty label, never as its key.
  static QString Get(const QString& key);
  // The long text of resource I18N/<file>_<language>, or empty text.
  static QString LoadTextFile(const QString& file);

  // A table reading from resourceRoot + "I18N/…" (tests point it at fixture
  // folders); it is empty until activated.
  explicit LanguageContoller(QString resourceRoot = QString::fromLatin1(PackagedRoot),
                             QObject* parent = nullptr);

  // Loads the tables of a language: the line table (the English one when the
  // language has none), the ticket back side and the licences.
  void Activate(PinoEnums::Lang language = PinoEnums::Lang::ja);
  // The resource name of a language: "ja", "en".
  static QString LanguageName(PinoEnums::Lang language);

  QString text(const QString& key) const { return table_.value(key); }
  bool contains(const QString& key) const { return table_.contains(key); }
  QString loadText(const QString& file) const;
  PinoEnums::Lang language() const { return language_; }
  qsizetype size() const { return table_.size(); }

  struct LineTable {
    QHash<QString, QString> values;
    // Keys that occurred again after their first line, in file order.
    QStringList repeatedKeys;
  };
  // Reads the line-table format: one "key=value" per line ("\n" or "\r\n"),
  // the key up to the first "=", untrimmed; lines starting with "#" and lines
  // without "=" are skipped; a backslash followed by "n" in a value becomes a
  // line break. A repeated key keeps its FIRST value: later lines cannot
  // silently replace a text that earlier lines defined, and the rest of the
  // table still loads.
  static LineTable ParseLineTable(QStringView text);

 Q_SIGNALS:
  // The table was (re)loaded, so bound texts must be read again.
  void tableChanged();

 private:
  bool readResource(const QString& name, QString* text) const;
  static bool readResourceAt(const QString& root, const QString& name, QString* text);
  // The packaged Japanese texts read ahead of the first activation.
  struct PackagedTexts {
    std::optional<LineTable> table;
    std::optional<QString> backside, license;
  };
  static std::future<PackagedTexts>& textsReadAhead();
  // `ahead` (may be null) holds what was read ahead for this activation.
  void loadLineTable(std::optional<LineTable>* ahead);
  void takeLineTable(LineTable parsed);
  void addLongText(const QString& resourceName, const QString& key, std::optional<QString>* ahead);

  QString root_;
  PinoEnums::Lang language_ = PinoEnums::Lang::ja;
  QHash<QString, QString> table_;
};
