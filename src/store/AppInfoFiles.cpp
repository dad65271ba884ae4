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
    : dataDir_(QDir::cleanPath(QDir(dataDir).absolutePath())), layout_(layout) {
  keyPath_ = layout_ == Layout::Ios ? inD(".k2.dat") : inN(".k3.dat");
  dataPath_ = layout_ == Layout::Ios ? inD(".app_data5j.dat") : inN(".app_data6j.dat");
}

AppInfoFiles::FileStamp AppInfoFiles::StampOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
          qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

namespace {

// The file's bytes and the stamp of the version they came from.
bool readStamped(const QString& path, QByteArray* out, AppInfoFiles::FileStamp* stamp) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  *stamp = AppInfoFiles::StampOf(path);
  *out = file.readAll();
  // Replaced while it was read: the start reads it again.
  return file.error() == QFileDevice::NoError && AppInfoFiles::StampOf(path) == *stamp;
}

}  // namespace

std::shared_ptr<const AppInfoFiles::ReadAhead> AppInfoFiles::ReadCurrentFiles(const QString& dataDir,
                                                                              Layout layout) {
  auto ahead = std::make_shared<ReadAhead>();
  const AppInfoFiles paths(dataDir, layout);
  ahead->keyPath = paths.KeyPath();
  ahead->dataPath = paths.DataPath();
  ahead->keyRead = StoreFiles::ReadAll(ahead->keyPath, &ahead->keyText);
  if (!ahead->keyRead) return ahead;
  ahead->material = KeyFile::Parse(QString::fromUtf8(ahead->keyText));
  if (!ahead->material) return ahead;
  ahead->cipher = StateCipher::derive(*ahead->material);
  QByteArray text;
  ahead->dataRead = readStamped(ahead->dataPath, &text, &ahead->dataStamp);
  if (ahead->dataRead) ahead->plaintext = DecryptTextInPlace(*ahead->cipher, std::move(text), &ahead->error);
  return ahead;
}

QString AppInfoFiles::DatNoBackupPath() const {
  return QDir::cleanPath(dataDir_ + QStringLiteral("/../local"));
}

QString AppInfoFiles::inD(const char* name) const {
  return dataDir_ + QLatin1Char('/') + QLatin1String(name);
}

QString AppInfoFiles::inN(const char* name) const {
  return DatNoBackupPath() + QLatin1Char('/') + QLatin1String(name);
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
  if (const QString error = StoreFiles::MoveNoReplace(from, to); !error.isEmpty()) {
    qCWarning(lcStore).noquote() << "Error : could not move" << from << "to" << to << "(" + error + ")";
    return false;
  }
  return true;
}

void AppInfoFiles::Start(const LegacyReader& legacy, const JsonReader& json) {
  log_.clear();
  setAside_.clear();
  keyStored_ = true;
  StoreFiles::RemoveStaleTemps(KeyPath());
  StoreFiles::RemoveStaleTemps(DataPath());
  readLegacyKey();
  migratePairs();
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

// Steps 2-3 and 8-9 on the files: the first JSON generation takes its
// hidden names, then (outside iOS) moves to the no-backup folder. A key file
// and the data file it opens move as a pair: when the second move fails the
// first is undone, and the pair is used where it is for this run, so a fresh
// state is never saved in the new place while the holder's state stays
// behind in the old one. A start cut between the two moves finds the key
// moved and its data file not yet, and moves the data file after it.
void AppInfoFiles::migratePairs() {
  struct Pair {
    QString key, data;
  };
  std::vector<Pair> chain = {{inD("k2.dat"), inD("app_data5j.dat")}, {inD(".k2.dat"), inD(".app_data5j.dat")}};
  if (layout_ != Layout::Ios) chain.push_back({inN(".k3.dat"), inN(".app_data6j.dat")});
  keyPath_ = chain.back().key;
  dataPath_ = chain.back().data;
  if (layout_ != Layout::Ios) QDir().mkpath(DatNoBackupPath());
  oldDatFound_ = QFileInfo::exists(chain[0].data);
  bkDatFound_ = false;

  for (size_t i = 0; i + 1 < chain.size(); ++i) {
    const Pair& from = chain[i];
    const Pair& to = chain[i + 1];
    const bool keyHere = QFileInfo::exists(from.key);
    const bool dataHere = QFileInfo::exists(from.data);
    if (i == 0 && keyHere) log(QStringLiteral("OldKey Exist"));
    if (i == 1 && dataHere) bkDatFound_ = true;
    if (!keyHere && !dataHere) continue;
    // A newer generation is in place already: it wins, the older pair stays.
    if ((keyHere && QFileInfo::exists(to.key)) || (dataHere && QFileInfo::exists(to.data))) {
      qCWarning(lcStore).noquote() << "Error : " << (keyHere ? to.key : to.data) << "exists already; left"
                                   << (keyHere ? from.key : from.data) << "where it is";
      if (i == 0 && keyHere) log(QStringLiteral("OldKey Rename"));
      continue;
    }
    bool keyMoved = false;
    bool keyStuck = false;
    if (keyHere) {
      keyMoved = moveNoReplace(from.key, to.key);
      keyStuck = !keyMoved;
    }
    if (i == 0 && keyHere) log(QStringLiteral("OldKey Rename"));
    bool dataStuck = false;
    if (!keyStuck && dataHere) dataStuck = !moveNoReplace(from.data, to.data);
    if (!keyStuck && !dataStuck) continue;
    // Not at all: undo the half that moved and use the pair where it is.
    dataPath_ = from.data;
    if (keyHere) {
      keyPath_ = from.key;
      if (keyMoved && !moveNoReplace(to.key, from.key)) keyPath_ = to.key;
    } else {
      // The key went ahead at a start that was cut short: it is further on.
      for (size_t j = i + 1; j < chain.size(); ++j)
        if (QFileInfo::exists(chain[j].key)) keyPath_ = chain[j].key;
    }
    log(QStringLiteral("Pair Kept ") + dataPath_);
    break;
  }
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
    // The same key as read ahead: its cipher is derived already.
    const bool readAhead = ahead_ && ahead_->keyRead && ahead_->keyPath == path && ahead_->keyText == text;
    if (material) {
      ::chmod(QFile::encodeName(path).constData(), 0600);
      if (readAhead && ahead_->cipher && !(cipher_ && current_ == *material)) {
        current_ = *material;
        cipher_ = ahead_->cipher;
      } else {
        UseKey(*material);
      }
      return true;
    }
    log(QStringLiteral("Key Unreadable"));
    setAside(path);
    readable = false;
  }
  logOnly(QStringLiteral("NewKey Create"));
  const KeyMaterial fresh = KeyFile::Generate();
  UseKey(fresh);
  // A key that is not on disk must never encrypt a save: the next start could
  // not open that file. The write is tried again here and before every save.
  QString error;
  for (int attempt = 0; attempt < 3; ++attempt) {
    error = writeKey(fresh);
    if (error.isEmpty()) break;
  }
  if (!error.isEmpty()) {
    keyStored_ = false;
    log(QStringLiteral("NewKey Write Error"));
    qCWarning(lcStore).noquote() << "Error : " + error;
  }
  return readable;
}

// Steps 6-9: the oldest data file is dropped, the legacy binary one read
// once, the first JSON one renamed and (outside iOS) moved to N.
void AppInfoFiles::migrateDataFiles(const LegacyReader& legacy) {
  legacyDatFound_ = QFileInfo::exists(inD("app_data.dat")) || QFileInfo::exists(inD("app_data4.dat"));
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
  // The JSON generations moved with their keys (migratePairs); their lines
  // come here, in the order of the start.
  if (oldDatFound_) {
    log(QStringLiteral("OldDat Exist"));
    log(QStringLiteral("OldDat Rename"));
  }
  if (layout_ != Layout::Ios && bkDatFound_) {
    log(QStringLiteral("BkDat Exist"));
    log(QStringLiteral("BkDat Rename"));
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
  } else if (ahead_ && ahead_->dataRead && ahead_->dataPath == path && ahead_->material == current_ &&
             StampOf(path) == ahead_->dataStamp) {
    // Read and decrypted ahead with this run's key.
    if (ahead_->plaintext)
      loaded = json(*ahead_->plaintext, &error);
    else
      error = ahead_->error;
  } else {
    QByteArray text;
    if (!StoreFiles::ReadAll(path, &text)) {
      error = QStringLiteral("IOException: the data file cannot be read");
    } else if (auto plain = DecryptText(text, &error)) {
      loaded = json(*plain, &error);
    }
  }
  ahead_.reset();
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
  return DecryptTextWith(cipher_ ? &*cipher_ : nullptr, text, error);
}

std::optional<QByteArray> AppInfoFiles::DecryptTextInPlace(const StateCipher& cipher, QByteArray text,
                                                           QString* error) {
  auto bytes = StateCipher::fromBase64InPlace(std::move(text));
  if (!bytes) {
    if (error) *error = QStringLiteral("FormatException: the data file is not valid Base64 text");
    return std::nullopt;
  }
  return cipher.decryptInPlace(std::move(*bytes), error);
}

std::optional<QByteArray> AppInfoFiles::DecryptTextWith(const StateCipher* cipher, const QByteArray& text,
                                                        QString* error) {
  QString ignored;
  QString& why = error ? *error : ignored;
  auto bytes = StateCipher::fromBase64(text);
  if (!bytes) {
    why = QStringLiteral("FormatException: the data file is not valid Base64 text");
    return std::nullopt;
  }
  if (!cipher) {
    why = QStringLiteral("CryptographicException: no key material");
    return std::nullopt;
  }
  return cipher->decrypt(*bytes, &why);
}

QString AppInfoFiles::PrepareSave() {
  if (!cipher_) return QStringLiteral("the state could not be encrypted");
  if (!keyStored_) {
    if (const QString error = writeKey(current_); !error.isEmpty())
      return QStringLiteral("the key file cannot be written, so the state was not saved: ") + error;
    keyStored_ = true;
    log(QStringLiteral("NewKey Written"));
  }
  return {};
}

QString AppInfoFiles::EncryptAndWrite(const StateCipher& cipher, const QString& path, QByteArrayView plaintext,
                                      QByteArray& cipherBuffer, QByteArray& textBuffer) {
  if (!cipher.encryptInto(plaintext, cipherBuffer)) return QStringLiteral("the state could not be encrypted");
  StateCipher::toBase64Into(cipherBuffer, textBuffer);
  return WriteText(path, textBuffer);
}

QString AppInfoFiles::WriteText(const QString& path, QByteArrayView text) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) return QStringLiteral("cannot create ") + folder;
  return StoreFiles::WriteAtomically(path, text);
}

QString AppInfoFiles::Save(QByteArrayView plaintext) {
  if (const QString error = PrepareSave(); !error.isEmpty()) return error;
  return EncryptAndWrite(*cipher_, DataPath(), plaintext, cipherBuffer_, textBuffer_);
}
