#include "store/AppInfoFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "core/TimeSource.h"
#include "store/KeyFile.h"
#include "store/StoreFiles.h"

Q_LOGGING_CATEGORY(lcStore, "tessera.store")

AppInfoFiles::AppInfoFiles(QString dataDir, Layout layout)
    : dataDir_(QDir::cleanPath(QDir(dataDir).absolutePath())), layout_(layout) {}

QString AppInfoFiles::DatNoBackupPath() const {
  return QDir::cleanPath(dataDir_ + QStringLiteral("/../local"));
}

QString AppInfoFiles::inD(const char* name) const {
  return dataDir_ + QLatin1Char('/') + QLatin1String(name);
}

QString AppInfoFiles::inN(const char* name) const {
  return DatNoBackupPath() + QLatin1Char('/') + QLatin1String(name);
}

QString AppInfoFiles::KeyPath() const {
  return layout_ == Layout::Ios ? inD(".k2.dat") : inN(".k3.dat");
}

QString AppInfoFiles::DataPath() const {
  return layout_ == Layout::Ios ? inD(".app_data5j.dat") : inN(".app_data6j.dat");
}

void AppInfoFiles::log(const QString& line) {
  if (!log_.isEmpty()) log_ += QLatin1Char('\n');
  log_ += line;
  logOnly(line);
}

void AppInfoFiles::logOnly(const QString& line) {
  qCInfo(lcStore).noquote() << line;
}

void AppInfoFiles::UseKey(const KeyMaterial& material) {
  if (cipher_ && material == current_) return;
  current_ = material;
  cipher_ = StateCipher::derive(material);
}

bool AppInfoFiles::moveNoReplace(const QString& from, const QString& to) {
  if (QFileInfo::exists(to)) {
    qCWarning(lcStore).noquote() << "Error : " << to << "exists already; left" << from << "where it is";
    return false;
  }
  if (!QFile::rename(from, to)) {
    qCWarning(lcStore).noquote() << "Error : could not move" << from << "to" << to;
    return false;
  }
  return true;
}

void AppInfoFiles::Start(const LegacyReader& legacy, const JsonReader& json) {
  log_.clear();
  setAside_.clear();
  StoreFiles::RemoveStaleTemps(KeyPath());
  StoreFiles::RemoveStaleTemps(DataPath());
  readLegacyKey();
  migrateKeyFiles();
  const bool keyReplaced = !ensureKey();
  migrateDataFiles(legacy);
  loadJson(keyReplaced, json);
}

// Step 1: the legacy key file is read once and removed.
void AppInfoFiles::readLegacyKey() {
  const QString path = inD("k.dat");
  if (!QFileInfo::exists(path)) return;
  log(QStringLiteral("OldestKey Exist"));
  QByteArray text;
  if (StoreFiles::ReadAll(path, &text)) legacyKey_ = KeyFile::Parse(QString::fromUtf8(text));
  QFile::remove(path);
  log(QStringLiteral("OldestKey Delete"));
}

// Steps 2-3: the first JSON key file takes its hidden name, then (outside iOS)
// moves to the no-backup folder.
void AppInfoFiles::migrateKeyFiles() {
  if (QFileInfo::exists(inD("k2.dat"))) {
    log(QStringLiteral("OldKey Exist"));
    moveNoReplace(inD("k2.dat"), inD(".k2.dat"));
    log(QStringLiteral("OldKey Rename"));
  }
  if (layout_ == Layout::Ios) return;
  QDir().mkpath(DatNoBackupPath());
  if (QFileInfo::exists(inD(".k2.dat"))) moveNoReplace(inD(".k2.dat"), KeyPath());
}

QString AppInfoFiles::writeKey(const KeyMaterial& material) {
  return StoreFiles::WriteAtomically(KeyPath(), KeyFile::Format(material).toUtf8());
}

// Steps 4-5. A key file that gives back no key and salt is set aside with the
// data file it belongs to, and a new key is made.
bool AppInfoFiles::ensureKey() {
  const QString path = KeyPath();
  bool readable = true;
  if (QFileInfo::exists(path)) {
    log(QStringLiteral("Key Exist"));
    QByteArray text;
    std::optional<KeyMaterial> material;
    if (StoreFiles::ReadAll(path, &text)) material = KeyFile::Parse(QString::fromUtf8(text));
    if (material) {
      ::chmod(QFile::encodeName(path).constData(), 0600);
      UseKey(*material);
      return true;
    }
    log(QStringLiteral("Key Unreadable"));
    setAside(path);
    readable = false;
  }
  logOnly(QStringLiteral("NewKey Create"));
  const KeyMaterial fresh = KeyFile::Generate();
  if (const QString error = writeKey(fresh); !error.isEmpty())
    qCWarning(lcStore).noquote() << "Error : " + error;
  UseKey(fresh);
  return readable;
}

// Steps 6-9: the oldest data file is dropped, the legacy binary one read
// once, the first JSON one renamed and (outside iOS) moved to N.
void AppInfoFiles::migrateDataFiles(const LegacyReader& legacy) {
  if (QFileInfo::exists(inD("app_data.dat"))) {
    log(QStringLiteral("OldestDat Exist"));
    QFile::remove(inD("app_data.dat"));
    log(QStringLiteral("OldestDat Delete"));
  }
  if (QFileInfo::exists(inD("app_data4.dat"))) {
    log(QStringLiteral("OldDatB Exist"));
    loadLegacy(inD("app_data4.dat"), legacy);
    log(QStringLiteral("OldDatB Delete"));
  }
  if (QFileInfo::exists(inD("app_data5j.dat"))) {
    log(QStringLiteral("OldDat Exist"));
    log(QStringLiteral("OldDat Rename"));
    moveNoReplace(inD("app_data5j.dat"), inD(".app_data5j.dat"));
  }
  if (layout_ == Layout::Ios) return;
  if (QFileInfo::exists(inD(".app_data5j.dat"))) {
    log(QStringLiteral("BkDat Exist"));
    log(QStringLiteral("BkDat Rename"));
    QDir().mkpath(DatNoBackupPath());
    moveNoReplace(inD(".app_data5j.dat"), DataPath());
  }
}

// The legacy file is removed once its sign-in is taken; one that cannot be
// read is set aside instead, like every unreadable state file.
void AppInfoFiles::loadLegacy(const QString& path, const LegacyReader& legacy) {
  log(QStringLiteral("OldDat Load Try"));
  QString error;
  std::optional<MsNrbf::LegacyAppData> record;
  QByteArray bytes;
  if (!StoreFiles::ReadAll(path, &bytes)) {
    error = QStringLiteral("IOException: the file cannot be read");
  } else if (!legacyKey_) {
    error = QStringLiteral("CryptographicException: no legacy key material");
  } else if (auto plain =
                 StateCipher::derive(*legacyKey_, StateCipher::SaltEncoding::Ascii).decrypt(bytes, &error)) {
    record = MsNrbf::ReadAppData(*plain, &error);
  }
  if (record) {
    log(QStringLiteral("OldDat Load Deserialized"));
    legacy(*record);
    QFile::remove(path);
  } else {
    log(QStringLiteral("LoadError :") + error);
    setAside(path);
  }
  log(QStringLiteral("OldDat Load Done"));
}

// Step 10.
void AppInfoFiles::loadJson(bool keyReplaced, const JsonReader& json) {
  const QString path = DataPath();
  if (!QFileInfo::exists(path)) return;
  log(QStringLiteral("Dat Exist"));
  QString error;
  bool loaded = false;
  if (keyReplaced) {
    error = QStringLiteral(
        "CryptographicException: the key file was unreadable, so the data file cannot be opened");
  } else {
    QByteArray text;
    if (!StoreFiles::ReadAll(path, &text)) {
      error = QStringLiteral("IOException: the data file cannot be read");
    } else if (auto plain = DecryptText(text, &error)) {
      loaded = json(*plain, &error);
    }
  }
  if (!loaded) {
    log(QStringLiteral("LoadError :") + error);
    setAside(path);
  }
  logOnly(QStringLiteral("DatJ Load"));
}

void AppInfoFiles::setAside(const QString& path) {
  const QString aside = StoreFiles::SetAside(path, TimeSource::instance().now());
  if (aside.isEmpty()) {
    qCWarning(lcStore).noquote() << "Error : could not set aside" << path;
    return;
  }
  setAside_ << aside;
  log(QStringLiteral("SetAside ") + aside);
}

std::optional<QByteArray> AppInfoFiles::EncryptToText(QByteArrayView plaintext) const {
  if (!cipher_) return std::nullopt;
  auto encrypted = cipher_->encrypt(plaintext);
  if (!encrypted) return std::nullopt;
  return StateCipher::toBase64(*encrypted);
}

std::optional<QByteArray> AppInfoFiles::DecryptText(const QByteArray& text, QString* error) const {
  QString ignored;
  QString& why = error ? *error : ignored;
  auto bytes = StateCipher::fromBase64(text);
  if (!bytes) {
    why = QStringLiteral("FormatException: the data file is not valid Base64 text");
    return std::nullopt;
  }
  if (!cipher_) {
    why = QStringLiteral("CryptographicException: no key material");
    return std::nullopt;
  }
  return cipher_->decrypt(*bytes, &why);
}

QString AppInfoFiles::Save(QByteArrayView plaintext) {
  if (!cipher_ || !cipher_->encryptInto(plaintext, cipherBuffer_))
    return QStringLiteral("the state could not be encrypted");
  StateCipher::toBase64Into(cipherBuffer_, textBuffer_);
  if (layout_ != Layout::Ios && !QDir().mkpath(DatNoBackupPath()))
    return QStringLiteral("cannot create ") + DatNoBackupPath();
  return StoreFiles::WriteAtomically(DataPath(), textBuffer_);
}
