#pragma once
// The files behind AppInfo: where they live, the key file, the migration of
// the older generations, and reading and writing the encrypted data file.
// AppInfo owns the record; this class owns the bytes on disk.

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "store/MsNrbf.h"
#include "store/StateCipher.h"

Q_DECLARE_LOGGING_CATEGORY(lcStore)

class AppInfoFiles {
 public:
  // iOS keeps the current files in D; every other platform in N, the
  // no-backup folder "local" beside D.
  enum class Layout { Android, Ios };

  AppInfoFiles(QString dataDir, Layout layout = Layout::Android);

  QString DataDir() const { return dataDir_; }
  QString DatNoBackupPath() const;
  QString KeyPath() const;
  QString DataPath() const;

  // Takes the JSON plaintext of the data file; false (with *error) when it is
  // not a readable record.
  using JsonReader = std::function<bool(const QByteArray& plaintext, QString* error)>;
  using LegacyReader = std::function<void(const MsNrbf::LegacyAppData&)>;

  // Steps 1-10 of the start: migrates older generations, reads or makes the
  // key, hands the legacy sign-in to `legacy` and the data file's plaintext
  // to `json`. A data file that cannot be read is set aside, never lost.
  void Start(const LegacyReader& legacy, const JsonReader& json);

  // Encrypts the plaintext and replaces the data file atomically. Returns the
  // failure's message, empty on success.
  QString Save(QByteArrayView plaintext);

  // The encrypted text Save would write for `plaintext` (also for tests).
  std::optional<QByteArray> EncryptToText(QByteArrayView plaintext) const;
  // The plaintext of a data file's text, or nothing with *error.
  std::optional<QByteArray> DecryptText(const QByteArray& text, QString* error) const;

  // One line per key-file and data-file event of this start.
  const QString& LogKeyAndDat() const { return log_; }
  // Where an unreadable data file (and key file) went at this start, if anywhere.
  const QStringList& SetAsidePaths() const { return setAside_; }

  const KeyMaterial& CurrentKey() const { return current_; }
  // Uses `material` for what follows (tests, and the start itself).
  void UseKey(const KeyMaterial& material);

 private:
  QString inD(const char* name) const;
  QString inN(const char* name) const;
  void log(const QString& line);
  void logOnly(const QString& line);
  // Moves `from` to `to` unless `to` exists (then `from` stays and the start goes on).
  bool moveNoReplace(const QString& from, const QString& to);
  void readLegacyKey();
  void migrateKeyFiles();
  bool ensureKey();  // false when the key file was unreadable and replaced
  void migrateDataFiles(const LegacyReader& legacy);
  void loadLegacy(const QString& path, const LegacyReader& legacy);
  void loadJson(bool keyReplaced, const JsonReader& json);
  void setAside(const QString& path);
  QString writeKey(const KeyMaterial& material);

  QString dataDir_;
  Layout layout_;
  QString log_;
  QStringList setAside_;
  KeyMaterial current_;
  std::optional<KeyMaterial> legacyKey_;
  std::optional<StateCipher> cipher_;
  // Kept between saves so a large state is not re-allocated every time.
  QByteArray cipherBuffer_;
  QByteArray textBuffer_;
};
