#pragma once
// The files behind AppInfo: where they live, the key file, the migration of
// the older generations, and reading and writing the encrypted data file.
// AppInfo owns the record; this class owns the bytes on disk.

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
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

  Layout layout() const { return layout_; }
  QString DataDir() const { return dataDir_; }
  QString DatNoBackupPath() const;
  // The key file and data file of this run: the current generation's, unless
  // an older pair could not be moved there at this start; it is then used
  // where it is (and the move is tried again at the next start).
  QString KeyPath() const { return keyPath_; }
  QString DataPath() const { return dataPath_; }

  // Takes the JSON plaintext of the data file; false (with *error) when it is
  // not a readable record.
  using JsonReader = std::function<bool(const QByteArray& plaintext, QString* error)>;
  using LegacyReader = std::function<void(const MsNrbf::LegacyAppData&)>;

  // Identifies one version of a file on disk (a file is replaced, never
  // rewritten in place); all zero for a file that is not there.
  struct FileStamp {
    quint64 device = 0, inode = 0;
    qint64 size = 0, modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
  };
  static FileStamp StampOf(const QString& path);

  // The current generation's key and data files of a start, read and the
  // data decrypted ahead (on any thread, while the start does other work).
  // The start takes the derived key while its key file holds the same text,
  // and the plaintext while the data file is still the version that was read
  // (files are replaced, not rewritten); else it reads the file itself.
  struct ReadAhead {
    QString keyPath, dataPath;
    bool keyRead = false;
    QByteArray keyText;
    std::optional<KeyMaterial> material;
    std::optional<StateCipher> cipher;
    bool dataRead = false;
    FileStamp dataStamp;
    std::optional<QByteArray> plaintext;  // or the reason in `error`
    QString error;
  };
  static std::shared_ptr<const ReadAhead> ReadCurrentFiles(const QString& dataDir, Layout layout);
  void UseReadAhead(std::shared_ptr<const ReadAhead> ahead) { ahead_ = std::move(ahead); }

  // Steps 1-10 of the start: migrates older generations, reads or makes the
  // key, hands the legacy sign-in to `legacy` and the data file's plaintext
  // to `json`. A data file that cannot be read is set aside, never lost.
  void Start(const LegacyReader& legacy, const JsonReader& json);

  // Encrypts the plaintext and replaces the data file atomically. Returns the
  // failure's message, empty on success. Nothing is written with a key that
  // is not on disk: a key file that could not be written at the start is
  // written first, and while that fails the data file is left as it is.
  QString Save(QByteArrayView plaintext);
  // The part of Save that stays on the caller's thread: a key file that could
  // not be written at the start is written first. Empty on success; the
  // state may then be written with Cipher() (by EncryptAndWrite, anywhere).
  QString PrepareSave();
  const StateCipher& Cipher() const { return *cipher_; }
  // Encrypts and Base64s the plaintext into the two buffers (reused between
  // calls) and writes the text atomically to `path`; the failure's message,
  // or empty. Touches nothing else, so it may run on the writer thread.
  static QString EncryptAndWrite(const StateCipher& cipher, const QString& path, QByteArrayView plaintext,
                                 QByteArray& cipherBuffer, QByteArray& textBuffer);
  // Writes a data file's text (encrypted, Base64) atomically to `path`, the
  // folder made first; the failure's message, or empty. Any thread.
  static QString WriteText(const QString& path, QByteArrayView text);

  // False while the key of this run is not on disk (its write failed).
  bool KeyStored() const { return keyStored_; }
  // Whether the start found data files of an older generation (moved on,
  // read once, dropped, or left beside a newer file): the state is then
  // written again in the current form.
  bool FoundOlderData() const { return oldDatFound_ || bkDatFound_ || legacyDatFound_; }

  // The encrypted text Save would write for `plaintext` (also for tests).
  std::optional<QByteArray> EncryptToText(QByteArrayView plaintext) const;
  // The plaintext of a data file's text, or nothing with *error.
  std::optional<QByteArray> DecryptText(const QByteArray& text, QString* error) const;
  static std::optional<QByteArray> DecryptTextWith(const StateCipher* cipher, const QByteArray& text,
                                                   QString* error);
  // The same in the text's own buffer (the plaintext keeps its capacity).
  static std::optional<QByteArray> DecryptTextInPlace(const StateCipher& cipher, QByteArray text,
                                                      QString* error);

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
  // Moves the key and data files of the older JSON generations on, each key
  // with its data file: both or neither.
  void migratePairs();
  bool ensureKey();  // false when the key file was unreadable and replaced
  void migrateDataFiles(const LegacyReader& legacy);
  void loadLegacy(const QString& path, const LegacyReader& legacy);
  void loadJson(bool keyReplaced, const JsonReader& json);
  void setAside(const QString& path);
  QString writeKey(const KeyMaterial& material);

  QString dataDir_;
  Layout layout_;
  QString keyPath_;
  QString dataPath_;
  bool keyStored_ = true;
  // Which older data files the start found (their log lines come in order).
  bool oldDatFound_ = false;
  bool bkDatFound_ = false;
  bool legacyDatFound_ = false;
  QString log_;
  QStringList setAside_;
  KeyMaterial current_;
  std::optional<KeyMaterial> legacyKey_;
  std::optional<StateCipher> cipher_;
  std::shared_ptr<const ReadAhead> ahead_;
  // Kept between saves so a large state is not re-allocated every time.
  QByteArray cipherBuffer_;
  QByteArray textBuffer_;
};
